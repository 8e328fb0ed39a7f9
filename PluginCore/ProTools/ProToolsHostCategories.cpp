#include "PluginCore/ProTools/ProToolsHostCategories.h"

#include <algorithm>
#include <set>

namespace qel {

std::vector<Plugin> ProToolsHostCategories::aaxPlugins(const Library& library) {
    std::vector<Plugin> result;
    for (const Plugin& plugin : library.plugins) {
        auto formats = plugin.formats();
        if (std::find(formats.begin(), formats.end(), PluginFormat::aax) != formats.end())
            result.push_back(plugin);
    }
    return result;
}

ProToolsHostCategories::Found ProToolsHostCategories::lookUp(const std::vector<Plugin>& plugins,
                                                             const ProToolsPlugInCache::Map& cache) {
    Found found;
    if (cache.empty())
        return found;
    for (const Plugin& plugin : plugins) {
        auto categories = ProToolsPlugInCache::categories(ProToolsPlugInCache::categoryMask(plugin, cache));
        if (!categories.empty())
            found[plugin.id] = std::move(categories);
    }
    return found;
}

bool ProToolsHostCategories::waitForScan(const std::function<bool()>& scanning, platform::Clock& clock,
                                         std::stop_token stop) {
    for (int check = 0; check < scanChecks && scanning(); ++check) {
        // A wait cut short is passed over: the checks go on.
        clock.sleep(scanCheckInterval, stop);
    }
    return !scanning();
}

int ProToolsHostCategories::merge(Library& library, const Found& found) {
    int changed = 0;
    for (const auto& [id, categories] : found) {
        bool present = std::any_of(library.plugins.begin(), library.plugins.end(),
                                   [&](const Plugin& plugin) { return plugin.id == id; });
        if (!present)
            continue; // removed while the cache was read

        auto stored = library.details.find(id);
        PluginDetails details = stored == library.details.end() ? PluginDetails{} : stored->second;
        std::set<std::string> wanted(categories.begin(), categories.end());
        if (details.proToolsCategories)
            wanted.insert(details.proToolsCategories->begin(), details.proToolsCategories->end());
        std::vector<std::string> merged;
        for (PluginCategory category : category::allCases)
            if (wanted.contains(rawValue(category)))
                merged.push_back(rawValue(category));

        if (details.proToolsCategories && *details.proToolsCategories == merged)
            continue;
        details.proToolsCategories = std::move(merged);
        library.details[id] = std::move(details);
        ++changed;
    }
    return changed;
}

int ProToolsHostCategories::store(StoreAccess& store, const Found& found) {
    if (!store.maySave())
        return 0;
    Library previous = store.library();
    Library working = previous;
    int changed = merge(working, found);
    if (changed == 0)
        return 0;

    store.dropSearchCaches();
    store.setLibrary(std::move(working));
    if (!store.save()) {
        store.setLibrary(std::move(previous));
        store.dropSearchCaches();
        return 0;
    }
    return changed;
}

int ProToolsHostCategories::apply(StoreAccess& store, const std::filesystem::path& directory,
                                  platform::Clock& clock, std::stop_token stop) {
    return apply(store, directory, clock, std::move(stop),
                 [](const std::filesystem::path& folder) { return ProToolsPlugInCache::current(folder); });
}

int ProToolsHostCategories::apply(StoreAccess& store, const std::filesystem::path& directory,
                                  platform::Clock& clock, std::stop_token stop,
                                  const CacheReader& readCache) {
    std::vector<Plugin> plugins = aaxPlugins(store.library());
    if (plugins.empty())
        return 0;
    Found found = lookUp(plugins, readCache(directory));
    if (found.empty())
        return 0;
    if (!waitForScan([&] { return store.scanning(); }, clock, std::move(stop)))
        return 0;
    return ProToolsHostCategories::store(store, found);
}

} // namespace qel
