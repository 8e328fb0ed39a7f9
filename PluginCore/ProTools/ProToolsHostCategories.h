#pragma once
// Copies Pro Tools' plug-in menu categories from the AAX plug-in cache into the library's
// Pro Tools categories. Touches nothing but `proToolsCategories` of AAX plug-ins; every refusal is
// silent and leaves the library as it was.

#include "Platform/Clock.h"
#include "PluginCore/Model/Library.h"
#include "PluginCore/ProTools/ProToolsPlugInCache.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <stop_token>
#include <string>
#include <vector>

namespace qel {

struct ProToolsHostCategories {
    // What the operation asks of the central store, on the store's own thread.
    class StoreAccess {
    public:
        virtual ~StoreAccess() = default;
        virtual Library library() const = 0;
        // Replaces the published library; the store's change observer runs as for every replacement.
        virtual void setLibrary(Library library) = 0;
        virtual bool scanning() const = 0;
        virtual bool maySave() const = 0;
        // Drops the search index and the cached search result.
        virtual void dropSearchCaches() = 0;
        // False when the store refused to save.
        virtual bool save() = 0;
    };

    // Plug-in id -> raw values of the categories found for it.
    using Found = std::map<std::string, std::vector<std::string>>;
    using CacheReader = std::function<ProToolsPlugInCache::Map(const std::filesystem::path&)>;

    static constexpr int scanChecks = 240;
    static constexpr std::chrono::milliseconds scanCheckInterval{500};

    // The library's plug-ins with an AAX format, in library order.
    static std::vector<Plugin> aaxPlugins(const Library& library);
    // The plug-ins with at least one category from the cache. Pure; any thread.
    static Found lookUp(const std::vector<Plugin>& plugins, const ProToolsPlugInCache::Map& cache);
    // Waits while a scan runs; false when one still runs after all checks.
    static bool waitForScan(const std::function<bool()>& scanning, platform::Clock& clock,
                            std::stop_token stop = {});
    // Adds the found categories to the working copy; the number of plug-ins changed.
    static int merge(Library& library, const Found& found);
    // Writes the found categories into the store's library and saves it; the number changed, 0 on any
    // refusal.
    static int store(StoreAccess& store, const Found& found);

    // The whole operation, with the memoised cache of the folder (entries of plug-in type 1).
    // Blocks the caller while the cache is read and while a scan is waited for.
    static int apply(StoreAccess& store, const std::filesystem::path& directory, platform::Clock& clock,
                     std::stop_token stop = {});
    static int apply(StoreAccess& store, const std::filesystem::path& directory, platform::Clock& clock,
                     std::stop_token stop, const CacheReader& readCache);
};

} // namespace qel
