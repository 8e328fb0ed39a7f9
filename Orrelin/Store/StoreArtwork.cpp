#include "Orrelin/Store/StoreArtwork.h"

namespace qel {

PluginDetails StoreArtwork::details(const std::string& pluginID) const {
    return store_.details(pluginID);
}

std::vector<std::string> StoreArtwork::categories(const Plugin& plugin) const {
    return store_.categories(plugin);
}

QImage StoreArtwork::cachedImage(const std::string& file, int maxPixelSize, bool trim) const {
    return store_.imageCache().object(Store::imageKey(file, maxPixelSize, trim));
}

QCoro::Task<QImage> StoreArtwork::loadImage(PluginImage image, int maxPixelSize) {
    return store_.loadImage(std::move(image), maxPixelSize);
}

QImage StoreArtwork::displayedArtwork(const PluginDetails& details, int maxPixelSize) {
    for (const auto& image : details.gallery()) {
        if (image.reviewWarning)
            continue;
        if (QImage found = store_.image(image.file, maxPixelSize, Store::trimsWindowPadding(image));
            !found.isNull())
            return found;
    }
    return {};
}

} // namespace qel
