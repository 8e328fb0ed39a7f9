#pragma once
// The lists of the library window, derived from its state and the store's library: the visible
// plug-ins, those of the current scope, the filtered results, the maker groups and the categories
// present. Each list is memoised in the store under a key that holds everything it depends on, so
// reading it again with unchanged state costs one lookup. UI thread only.

#include "Orrelin/MainWindow/Content/ContentViewSettings.h"
#include "Orrelin/MainWindow/Content/ContentViewState.h"
#include "PluginCore/Classification/ManufacturerCatalog.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginFormat.h"
#include "PluginCore/Model/PluginSearchCriteria.h"
#include "PluginCore/Search/PluginSortOrder.h"
#include "PluginCore/Search/PluginUsage.h"
#include "PluginCore/Support/Date.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace qel {

class Store;

// The Finder-order sort keys of names and makers, kept by the window across queries: making a
// key is the costly part of sorting a long list, and a text always has the same key.
class SortKeyCache {
public:
    // Stays valid until the next trim() or clear(); the map's nodes never move.
    const std::string& key(const std::string& text);
    // Between sorts: forgets every key once the cache has grown past its limit.
    void trim() {
        if (keys_.size() >= limit)
            keys_.clear();
    }
    void clear() { keys_.clear(); }

private:
    static constexpr std::size_t limit = 200'000;
    std::unordered_map<std::string, std::string> keys_;
};

// What the queries take from outside the store. Unset members fall back to the install dates
// the store has already looked up, to a revision computed over the store's usage table, and to
// sort keys made afresh for each sort.
struct LibraryQuerySources {
    std::function<std::optional<Date>(const Plugin&)> installDate;
    std::function<std::int64_t()> usageRevision;
    SortKeyCache* sortKeys = nullptr;
};

// The plug-ins of one list, in list order. They point into the store's library and, like every
// memoised list, hold only until the library changes.
using PluginRefs = std::vector<const Plugin*>;

// One maker with its visible plug-ins.
struct MakerGroup {
    std::string name;
    PluginRefs plugins;
};

// The plug-ins under their makers' catalogue names, the makers in the order of their names' sort
// keys (stable), the plug-ins in their own order within a maker.
std::vector<MakerGroup> groupByMaker(const PluginRefs& plugins, const ManufacturerCatalog& catalog,
                                     const ManufacturerAliases& aliases,
                                     const std::function<std::string(const std::string& name)>& sortKey);

// Changes with every new entry, insert and use (to the second) of the table.
std::int64_t usageRevision(const std::map<std::string, PluginUsage>& usage);

class LibraryQuery {
public:
    using Plugins = std::shared_ptr<const PluginRefs>;
    using Makers = std::shared_ptr<const std::vector<MakerGroup>>;
    using Categories = std::shared_ptr<const std::vector<std::string>>;

    // The matching caches of the three filter stages.
    static constexpr const char* scopeCacheKey = "browser.scope";
    static constexpr const char* filteredCacheKey = "browser.filtered";
    static constexpr const char* subtypesCacheKey = "browser.subtypes";

    LibraryQuery(const ContentViewState& state, const ContentViewSettings& settings, Store& store,
                 LibraryQuerySources sources = {});

    // The state's criteria for the given search text.
    PluginSearchCriteria criteria(const std::string& query) const;
    // The formats the sidebar selection restricts to; absent for no restriction.
    std::optional<std::vector<PluginFormat>> compatibleViewFormats() const;
    // The order `sort` names; the maker order for any other text.
    PluginSortOrder sortOrder() const;

    std::string scopeKey() const;
    std::string resultsScope() const;

    Plugins visiblePlugins() const;
    Plugins scoped() const;
    Plugins filtered() const;
    Makers makers() const;
    // The maker groups matching the sidebar's maker filter, favourite makers first. Not memoised.
    std::vector<MakerGroup> matchingMakers() const;
    // The canonical category names that plug-ins of the scope carry, in category order.
    Categories categoriesInScope() const;

    const ContentViewState& state() const { return state_; }
    Store& store() const { return store_; }

private:
    PluginRefs sortedForView(const PluginRefs& plugins) const;
    // The store's category names of a plug-in, without copying them where the index has them.
    template <typename Use> void withCategories(const Plugin& plugin, Use&& use) const;
    std::int64_t currentUsageRevision() const;

    const ContentViewState& state_;
    const ContentViewSettings& settings_;
    Store& store_;
    LibraryQuerySources sources_;
};

} // namespace qel
