#pragma once
// The real store as the gallery's artwork source, for the tests over a library folder: details,
// categories, the store's cache and decoding, and the walk to the first usable gallery picture.

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/PluginArtworkStore.h"

namespace qel::test {

class GalleryStoreArtwork final : public PluginArtworkStore {
public:
    explicit GalleryStoreArtwork(Store& store) : store_(store) {}

    PluginDetails details(const std::string& pluginID) const override {
        return store_.document().details(pluginID);
    }
    std::vector<std::string> categories(const Plugin& plugin) const override {
        return store_.queries().categories(plugin);
    }
    QImage cachedImage(const std::string& file, int maxPixelSize, bool trim) const override {
        PluginImage picture(file);
        if (trim)
            picture.source = std::string(Images::automaticAAXCaptureSource);
        return store_.images().cachedImage(picture, maxPixelSize);
    }
    QCoro::Task<QImage> loadImage(PluginImage image, int maxPixelSize) override {
        return store_.images().loadImage(std::move(image), maxPixelSize);
    }
    QImage displayedArtwork(const PluginDetails& details, int maxPixelSize) override {
        for (const auto& picture : details.gallery()) {
            if (picture.reviewWarning)
                continue;
            if (QImage shown =
                    store_.images().image(picture.file, maxPixelSize, Images::trimsWindowPadding(picture));
                !shown.isNull())
                return shown;
        }
        return {};
    }

private:
    Store& store_;
};

} // namespace qel::test
