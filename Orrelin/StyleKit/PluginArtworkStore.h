#pragma once
// What the artwork views use of the store: a plug-in's details and categories, and its picture cache
// and decoding. The store answers these; tests answer them with files of their own.

#include "Orrelin/Support/Lifetime.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginDetails.h"
#include "PluginCore/Model/PluginImage.h"

#include <QImage>
#include <qcoro/qcorotask.h>
#include <string>
#include <vector>

namespace qel {

class PluginArtworkStore {
public:
    virtual ~PluginArtworkStore() = default;

    // Empty details for a plug-in the library has none for.
    virtual PluginDetails details(const std::string& pluginID) const = 0;
    // Category raw values as the search index knows them; may be empty.
    virtual std::vector<std::string> categories(const Plugin& plugin) const = 0;
    // The cache entry for (file, size, trim flag), read synchronously on the UI thread; null when absent.
    virtual QImage cachedImage(const std::string& file, int maxPixelSize, bool trim) const = 0;
    // From the cache, else decoded off the UI thread and cached; null when missing or undecodable.
    virtual QCoro::Task<QImage> loadImage(PluginImage image, int maxPixelSize) = 0;
    // The first gallery picture without a review warning that can be had, decoded on the UI thread.
    virtual QImage displayedArtwork(const PluginDetails& details, int maxPixelSize) = 0;

    // Stopped with this object: a load that waits on a decode checks it before it uses the store
    // again, since the view that owns the store may have gone meanwhile.
    std::stop_token lifetime() const { return lifetime_.token(); }

private:
    Lifetime lifetime_;
};

} // namespace qel
