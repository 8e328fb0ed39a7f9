#include "Orrelin/Updates/DirectUpdateCommand.h"

namespace qel {

void DirectUpdateCommand::press() {
    if (isEnabled())
        updater.checkForUpdates();
}

} // namespace qel
