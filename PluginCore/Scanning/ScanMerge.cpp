#include "PluginCore/Scanning/ScanMerge.h"

#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <map>
#include <utility>

namespace qel::scanMerge {

std::vector<Plugin> unitedByID(const std::vector<Plugin>& plugins) {
    std::vector<Plugin> united;
    std::unordered_map<std::string, std::size_t> index;
    for (const Plugin& plugin : plugins) {
        auto [found, inserted] = index.try_emplace(plugin.id, united.size());
        if (inserted) {
            united.push_back(plugin);
            continue;
        }
        auto& installations = united[found->second].installations;
        installations.insert(installations.end(), plugin.installations.begin(), plugin.installations.end());
    }
    return united;
}

std::set<std::string> installationPaths(const std::vector<Plugin>& plugins) {
    std::set<std::string> paths;
    for (const Plugin& plugin : plugins)
        for (const Installation& installation : plugin.installations)
            paths.insert(installation.path);
    return paths;
}

std::string aliased(const Aliases& aliases, const std::string& id) {
    auto found = aliases.find(id);
    return found == aliases.end() ? id : found->second;
}

std::vector<std::string> remapped(const std::vector<std::string>& ids, const Aliases& aliases) {
    std::set<std::string> unique;
    for (const std::string& id : ids)
        unique.insert(aliased(aliases, id));
    return {unique.begin(), unique.end()};
}

std::optional<Plugin> retaining(const Plugin& plugin, const std::set<std::string>& paths) {
    Plugin kept = plugin;
    std::erase_if(kept.installations,
                  [&](const Installation& installation) { return !paths.contains(installation.path); });
    if (kept.installations.empty())
        return std::nullopt;
    return kept;
}

Library base(const Library& library, const Library& snapshot) {
    Library result = library;
    std::vector<Plugin> known = snapshot.plugins;
    if (snapshot.disabledPlugins)
        known.insert(known.end(), snapshot.disabledPlugins->begin(), snapshot.disabledPlugins->end());
    result.plugins = unitedByID(known);
    return result;
}

Library merged(Library library, const PluginGrouping::InventoryReplacement& replacement,
               const std::set<std::string>& activePaths, const std::set<std::string>& deactivatedPaths,
               Date scanned) {
    library.plugins.clear();
    std::vector<Plugin> disabledPlugins;
    for (const Plugin& entry : replacement.plugins) {
        if (auto kept = retaining(entry, activePaths))
            library.plugins.push_back(std::move(*kept));
        if (auto kept = retaining(entry, deactivatedPaths))
            disabledPlugins.push_back(std::move(*kept));
    }
    library.disabledPlugins = std::move(disabledPlugins);
    if (library.pendingArtworkRetakes) {
        std::map<std::string, std::vector<PluginFormat>> retakes;
        for (const auto& [id, formats] : *library.pendingArtworkRetakes) {
            auto& united = retakes[aliased(replacement.aliases, id)];
            for (PluginFormat format : formats)
                if (std::find(united.begin(), united.end(), format) == united.end())
                    united.push_back(format);
        }
        library.pendingArtworkRetakes = std::move(retakes);
    }
    for (Purchase& purchase : library.purchases)
        purchase.productIDs = remapped(purchase.productIDs, replacement.aliases);
    if (library.pluginGroups)
        for (PluginGroup& group : *library.pluginGroups)
            group.pluginIDs = remapped(group.pluginIDs, replacement.aliases);
    library.lastScan = scanned;
    return library;
}

std::vector<DeferredPlugin> remappedDeferred(std::vector<DeferredPlugin> deferred, const Aliases& aliases) {
    for (DeferredPlugin& entry : deferred)
        entry.id = aliased(aliases, entry.id);
    return deferred;
}

std::vector<Plugin> withPartial(const std::vector<Plugin>& listed, const std::vector<Plugin>& partial) {
    std::vector<Plugin> table;
    std::unordered_map<std::string, std::size_t> index;
    for (const Plugin& plugin : listed)
        if (index.try_emplace(plugin.id, table.size()).second)
            table.push_back(plugin);
    for (const Plugin& plugin : partial) {
        auto [found, inserted] = index.try_emplace(plugin.id, table.size());
        if (inserted)
            table.push_back(plugin);
        else
            table[found->second] = plugin;
    }
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(table.size());
    for (std::size_t i = 0; i < table.size(); ++i)
        keys.emplace_back(text::finderSortKey(table[i].name), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Plugin> ordered;
    ordered.reserve(table.size());
    for (const auto& [key, i] : keys)
        ordered.push_back(std::move(table[i]));
    return ordered;
}

} // namespace qel::scanMerge
