#pragma once
// The views of the panel sections that other features build: the image sources with the two
// actions they may ask of the window, purchases, backup and cleanup. A factory left unset leaves
// its section's panel empty.

#include "PluginCore/Model/Plugin.h"

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace qel {

struct ArtworkSourcesPanelActions {
    // Shows the plug-in in "all" on its picture tab.
    std::function<void(const Plugin& plugin)> openPlugin;
    // Asks for the scan setup of exactly these plug-ins; nothing for none.
    std::function<void(const std::vector<std::string>& pluginIDs)> retryMissing;
};

struct WorkspacePanelFactories {
    std::function<QWidget*(ArtworkSourcesPanelActions actions)> artworkSources;
    std::function<QWidget*()> purchases;
    std::function<QWidget*()> backup;
    std::function<QWidget*()> cleanup;
};

} // namespace qel
