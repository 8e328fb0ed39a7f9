#pragma once
// How a scan's walk goes into the library: the walked plug-ins merged by product key with the
// known ones, parted into the active and the deactivated lists by where their files lie, and the
// ids the merge replaced carried into pending retakes, purchases, plug-in groups and deferred
// plug-ins. Plain values in, plain values out; the store runs the merge on a worker thread and
// assigns the result.

#include "PluginCore/Classification/PluginGrouping.h"
#include "PluginCore/Model/Library.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Scanning/DeferredPlugin.h"
#include "PluginCore/Support/Date.h"

#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace qel::scanMerge {

using Aliases = std::unordered_map<std::string, std::string>;

// One plug-in per id: the fields of the first, the installations of all of them in order.
std::vector<Plugin> unitedByID(const std::vector<Plugin>& plugins);
std::set<std::string> installationPaths(const std::vector<Plugin>& plugins);
// The id that stands for `id` after the merge.
std::string aliased(const Aliases& aliases, const std::string& id);
// The ids through the aliases, each once, in ascending code-point order.
std::vector<std::string> remapped(const std::vector<std::string>& ids, const Aliases& aliases);
// The plug-in with only the installations at those paths; absent when none remains.
std::optional<Plugin> retaining(const Plugin& plugin, const std::set<std::string>& paths);

// What the merge starts from: the library with its known plug-ins, active and deactivated, as one
// entry per id.
Library base(const Library& library, const Library& snapshot);

// The library after the merge: the replacement's entries parted by the active and deactivated
// installation paths, the renamed ids followed everywhere they are kept, and the scan's date.
Library merged(Library library, const PluginGrouping::InventoryReplacement& replacement,
               const std::set<std::string>& activePaths, const std::set<std::string>& deactivatedPaths,
               Date scanned);

// The deferred plug-ins under the ids that stand for them after the merge.
std::vector<DeferredPlugin> remappedDeferred(std::vector<DeferredPlugin> deferred, const Aliases& aliases);

// A partial result in the listed plug-ins: one entry per id (a partial entry replaces the listed
// one), in the Finder order of the names, entries of one name in their order of arrival.
std::vector<Plugin> withPartial(const std::vector<Plugin>& listed, const std::vector<Plugin>& partial);

} // namespace qel::scanMerge
