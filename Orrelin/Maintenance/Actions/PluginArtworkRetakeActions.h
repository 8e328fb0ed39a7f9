#pragma once
// Retaking the interface pictures of plug-ins: by a capture helper for AU and VST3, through Pro
// Tools for AAX audio effects. The caller decides what a retake opens (the main window: the scan
// setup preset to the mode and limited to the plug-ins).

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Scanning/ScanMode.h"

#include <functional>
#include <string>
#include <vector>

class QMenu;

namespace qel {

class Store;

struct PluginArtworkRetakeActions {
    using Retake = std::function<void(ScanMode, const std::vector<std::string>& pluginIDs)>;

    static constexpr const char* pluginsTitle = "Bild neu aufnehmen (AU/VST3) …";
    static constexpr const char* proToolsTitle = "Bild neu aufnehmen (Pro Tools) …";

    // In list order: neither system components nor shells, with an AU or VST3 installation.
    static std::vector<std::string> pluginsSet(const std::vector<Plugin>& plugins);
    // In list order: neither system components nor shells, with an AAX installation, and audio
    // effects by their categories in force.
    static std::vector<std::string> proToolsSet(Store& store, const std::vector<Plugin>& plugins);

    // Nothing when both sets are empty. `enabled` false greys the items out.
    static void fill(QMenu& menu, Store& store, const std::vector<Plugin>& plugins, Retake retake,
                     bool enabled = true);
};

} // namespace qel
