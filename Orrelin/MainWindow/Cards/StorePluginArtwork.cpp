#include "Orrelin/MainWindow/Cards/StorePluginArtwork.h"

#include "Orrelin/Store/Store.h"

#include <filesystem>
#include <system_error>

namespace qel {

namespace {

// The store keys trimmed pictures by their source; a stand-in image carries the flag the same way.
PluginImage keyed(const std::string& file, bool trim) {
    PluginImage image(file);
    if (trim)
        image.source = std::string(Store::automaticAAXCaptureSource);
    return image;
}

} // namespace

PluginDetails StorePluginArtwork::details(const std::string& pluginID) const {
    return store_.details(pluginID);
}

std::vector<std::string> StorePluginArtwork::categories(const Plugin& plugin) const {
    return store_.categories(plugin);
}

QImage StorePluginArtwork::cachedImage(const std::string& file, int maxPixelSize, bool trim) const {
    return store_.cachedImage(keyed(file, trim), maxPixelSize);
}

QCoro::Task<QImage> StorePluginArtwork::loadImage(PluginImage image, int maxPixelSize) {
    return store_.loadImage(std::move(image), maxPixelSize);
}

QImage StorePluginArtwork::displayedArtwork(const PluginDetails& details, int maxPixelSize) {
    for (const auto& image : details.gallery()) {
        if (image.reviewWarning)
            continue;
        QImage decoded = store_.image(image.file, maxPixelSize, Store::trimsWindowPadding(image));
        if (!decoded.isNull())
            return decoded;
    }
    return {};
}

bool StorePluginArtwork::hasArtwork(const Store& store, const PluginDetails& details) {
    for (const auto& image : details.gallery()) {
        if (image.reviewWarning)
            continue;
        std::error_code error;
        if (std::filesystem::exists(store.imageURL(image.file), error))
            return true;
    }
    return false;
}

} // namespace qel
