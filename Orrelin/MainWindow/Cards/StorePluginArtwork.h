#pragma once
// The artwork views' side of the store: details, categories and the store's picture cache.

#include "Orrelin/StyleKit/PluginArtworkStore.h"

namespace qel {

class Store;

class StorePluginArtwork final : public PluginArtworkStore {
public:
    explicit StorePluginArtwork(Store& store) : store_(store) {}

    PluginDetails details(const std::string& pluginID) const override;
    std::vector<std::string> categories(const Plugin& plugin) const override;
    QImage cachedImage(const std::string& file, int maxPixelSize, bool trim) const override;
    QCoro::Task<QImage> loadImage(PluginImage image, int maxPixelSize) override;
    QImage displayedArtwork(const PluginDetails& details, int maxPixelSize) override;

    // Whether the details hold a picture without a review warning whose file is in the "Images"
    // folder.
    static bool hasArtwork(const Store& store, const PluginDetails& details);

    Store& store() const { return store_; }

private:
    Store& store_;
};

} // namespace qel
