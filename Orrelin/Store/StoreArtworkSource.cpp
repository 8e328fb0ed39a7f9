#include "Orrelin/Store/StoreArtworkSource.h"

#include "Orrelin/Store/Store.h"

namespace qel {

PluginDetails StoreArtworkSource::details(const std::string& pluginID) const {
    return store_.document().details(pluginID);
}

std::vector<std::string> StoreArtworkSource::categories(const Plugin& plugin) const {
    return store_.queries().categories(plugin);
}

QImage StoreArtworkSource::cachedImage(const std::string& file, int maxPixelSize, bool trim) const {
    PluginImage picture(file);
    if (trim)
        picture.source = std::string(Images::automaticAAXCaptureSource);
    return store_.images().cachedImage(picture, maxPixelSize);
}

QCoro::Task<QImage> StoreArtworkSource::loadImage(PluginImage image, int maxPixelSize) {
    return store_.images().loadImage(std::move(image), maxPixelSize);
}

QImage StoreArtworkSource::displayedArtwork(const PluginDetails& details, int maxPixelSize) {
    return store_.images().displayedArtwork(details, maxPixelSize);
}

} // namespace qel
