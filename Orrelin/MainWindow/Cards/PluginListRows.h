#pragma once
// The rows of the library list: one row per family with its expand control and, while expanded,
// its members below it; one plain row per single plug-in. Without grouping every plug-in is a
// plain row.

#include "PluginCore/Classification/PluginFamily.h"
#include "PluginCore/Model/Plugin.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qel {

class Store;

struct PluginListEntry {
    enum class Kind { family, plain };
    Kind kind = Kind::plain;
    std::string rowID; // the family id or the plug-in id
    std::optional<PluginFamily> family;
    std::optional<Plugin> plugin;
    bool member = false; // a plain row under an expanded family
    bool expanded = false;
};

// The families first, in the store's family order, then the singles; members of expanded families
// follow their family row.
std::vector<PluginListEntry> listRows(Store& store, const std::vector<Plugin>& plugins, bool flatGrouping,
                                      const std::set<std::string>& expandedFamilies);
std::vector<PluginListEntry> plainListRows(const std::vector<Plugin>& plugins);

} // namespace qel
