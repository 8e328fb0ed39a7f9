#pragma once
// What the image-sources panel may ask of the main window: show a plug-in in the library (on its
// picture tab), and capture the interfaces of the plug-ins it found without a picture.

#include "Orrelin/MainWindow/Content/ContentViewState.h"
#include "PluginCore/Model/Plugin.h"

#include <functional>
#include <string>
#include <vector>

namespace qel {

struct ArtworkSourcesActions {
    // Sets the section to "all", then opens the plug-in on tab 1 through `open`.
    static void openPlugin(ContentViewState& state, const Plugin& plugin,
                           const std::function<void(const Plugin&, int tab)>& open);
    // Nothing for no ids; otherwise asks for the scan setup with exactly these plug-ins, fixed,
    // to load them and capture their interfaces, waiting for licence dialogs.
    static void retryMissing(ContentViewState& state, const std::vector<std::string>& ids);
};

} // namespace qel
