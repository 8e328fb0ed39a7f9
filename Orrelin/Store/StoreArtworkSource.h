#pragma once
// The store as the artwork views see it: details, categories and the store's picture cache.

#include "Orrelin/StyleKit/PluginArtworkStore.h"

namespace qel {

class Store;

class StoreArtworkSource final : public PluginArtworkStore {
public:
    explicit StoreArtworkSource(Store& store) : store_(store) {}

    PluginDetails details(const std::string& pluginID) const override;
    std::vector<std::string> categories(const Plugin& plugin) const override;
    QImage cachedImage(const std::string& file, int maxPixelSize, bool trim) const override;
    QCoro::Task<QImage> loadImage(PluginImage image, int maxPixelSize) override;
    QImage displayedArtwork(const PluginDetails& details, int maxPixelSize) override;

private:
    Store& store_;
};

} // namespace qel
