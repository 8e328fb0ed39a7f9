#pragma once
// The format files of plug-ins that can be moved aside into their " (Unused)" folder or back.
// Choosing one never moves it: it records the confirmation the main window then asks for.

#include "PluginCore/Maintenance/PluginPlacementRequest.h"
#include "PluginCore/Model/Plugin.h"

#include <string>
#include <vector>

class QMenu;

namespace qel {

class Store;

struct PluginPlacementActions {
    // One placement per file, in Finder order of the source paths; none for shells.
    static std::vector<PluginFilePlacement> offered(const Store& store, const std::vector<Plugin>& plugins);
    // "VST3 · Echo.vst3 · System" (or "Benutzer" outside "/Library/").
    static std::string entryTitle(const PluginFilePlacement& placement);
    // Disabled while a scan, a move, a capture, a lookup, an import or an insert runs.
    static bool enabled(Store& store);
    // The request for the file, recorded as the store's pending confirmation.
    static PluginPlacementRequest request(const Store& store, const PluginFilePlacement& placement);
    static void confirm(Store& store, const PluginFilePlacement& placement);

    // Adds the actions to a menu: nothing without files, an entry "<label> …" for one file, a
    // submenu titled `label` for several.
    static void fill(QMenu& menu, Store& store, const std::vector<Plugin>& plugins, const std::string& label);
    // One entry per file, for a menu that carries the label itself.
    static void fillEntries(QMenu& menu, Store& store, const std::vector<Plugin>& plugins);
};

} // namespace qel
