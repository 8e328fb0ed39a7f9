// Which picture stands for a plug-in in lists and labels.

#include "Orrelin/Store/Store.h"

namespace qel {

QImage Store::displayedArtwork(const PluginDetails& details, int maxPixelSize) {
    for (const auto& picture : details.gallery()) {
        if (picture.reviewWarning)
            continue;
        if (QImage shown = image(picture.file, maxPixelSize, trimsWindowPadding(picture)); !shown.isNull())
            return shown;
    }
    return {};
}

bool Store::hasArtwork(const PluginDetails& details) const {
    for (const auto& picture : details.gallery()) {
        if (picture.reviewWarning)
            continue;
        if (storedImageExists(picture.file))
            return true;
    }
    return false;
}

} // namespace qel
