#include "Orrelin/Updates/DirectUpdateSettings.h"

namespace qel {

std::optional<std::string> DirectUpdateSettings::note() const {
    if (!updater.waitingForWork())
        return std::nullopt;
    return waitingNote;
}

} // namespace qel
