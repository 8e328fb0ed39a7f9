#include "Orrelin/MainWindow/Cards/PluginListRows.h"

#include "Orrelin/Store/Store.h"

namespace qel {

namespace {

PluginListEntry plainEntry(const Plugin& plugin, bool member) {
    PluginListEntry entry;
    entry.kind = PluginListEntry::Kind::plain;
    entry.rowID = plugin.id;
    entry.plugin = plugin;
    entry.member = member;
    return entry;
}

} // namespace

std::vector<PluginListEntry> plainListRows(const std::vector<Plugin>& plugins) {
    std::vector<PluginListEntry> rows;
    rows.reserve(plugins.size());
    for (const auto& plugin : plugins)
        rows.push_back(plainEntry(plugin, false));
    return rows;
}

std::vector<PluginListEntry> listRows(Store& store, const std::vector<Plugin>& plugins, bool flatGrouping,
                                      const std::set<std::string>& expandedFamilies) {
    if (flatGrouping)
        return plainListRows(plugins);
    const PluginFamily::Split& split = store.queries().families(plugins);
    std::vector<PluginListEntry> rows;
    for (const auto& family : split.families) {
        PluginListEntry entry;
        entry.kind = PluginListEntry::Kind::family;
        entry.rowID = family.id;
        entry.family = family;
        entry.expanded = expandedFamilies.count(family.id) != 0;
        rows.push_back(entry);
        if (entry.expanded)
            for (const auto& member : family.members)
                rows.push_back(plainEntry(member, true));
    }
    for (std::size_t at : split.singles)
        rows.push_back(plainEntry(plugins[at], false));
    return rows;
}

} // namespace qel
