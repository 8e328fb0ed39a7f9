#pragma once
// The store as the artwork views see it: details, categories and the store's picture cache and
// decoding. Lives no longer than the store it reads.

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/PluginArtworkStore.h"

namespace qel {

class StoreArtwork final : public PluginArtworkStore {
public:
    explicit StoreArtwork(Store& store) : store_(store) {}

    PluginDetails details(const std::string& pluginID) const override;
    std::vector<std::string> categories(const Plugin& plugin) const override;
    QImage cachedImage(const std::string& file, int maxPixelSize, bool trim) const override;
    QCoro::Task<QImage> loadImage(PluginImage image, int maxPixelSize) override;
    // Walks the gallery, skips pictures with a review warning, and takes the first one that is
    // cached or decodes (decoded here, on the calling thread, and cached).
    QImage displayedArtwork(const PluginDetails& details, int maxPixelSize) override;

    Store& store() const { return store_; }

private:
    Store& store_;
};

} // namespace qel
