#pragma once
// The submenu "Bilder & Recherche" of the library's context menu, for any selection: retaking
// interface pictures, a scan of a chosen mode for the selection, and reloading web pictures.

#include "Orrelin/Maintenance/Actions/PluginArtworkRetakeActions.h"

#include <functional>
#include <string>
#include <vector>

class QMenu;

namespace qel {

class Store;

struct PluginResearchActions {
    using Chosen = std::function<void(ScanMode, const std::vector<std::string>& pluginIDs)>;

    static constexpr const char* title = "Bilder & Recherche";
    static constexpr const char* reloadTitle = "Web-Bilder neu laden";
    // While no research engine is installed, the reload says so instead of starting nothing.
    static constexpr const char* unavailableTitle = "Web-Recherche nicht verfügbar";
    static constexpr const char* unavailableMessage =
        "Die Web-Recherche ist in dieser Version noch nicht verfügbar. Es wurden keine Bilder geladen.";

    // Disabled as a whole while library work runs or without plug-ins.
    static bool enabled(Store& store, const std::vector<Plugin>& plugins);
    // The store's look-up of all the plug-ins, saving their pictures, without prices, refreshing
    // the web pictures.
    static void reloadWebPictures(Store& store, const std::vector<Plugin>& plugins);

    static void fill(QMenu& menu, Store& store, const std::vector<Plugin>& plugins, Chosen configureScan,
                     PluginArtworkRetakeActions::Retake retakeArtwork);
};

} // namespace qel
