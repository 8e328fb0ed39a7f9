#pragma once
// The launch step that learns which DAWs are installed and, on the first launch that finds one,
// shows the formats those DAWs load in the sidebar and selects them.

#include "Orrelin/MainWindow/Content/ContentViewSettings.h"
#include "Orrelin/MainWindow/Content/ContentViewState.h"
#include "PluginCore/Model/DAWTarget.h"

#include <functional>
#include <set>

namespace qel {

class Store;

// What the launch step asks of the DAW bridges; an unset member does nothing (detect: none).
struct InstalledDAWServices {
    std::function<std::set<DAWTarget>()> detect;
    std::function<void()> refreshCubaseScripts;
    std::function<void()> prepareFLStudioIfUsedBefore;
};

// Sets the store's installed DAWs. Once, flagged by "initialDAWSelectionConfigured" in the
// store's preferences: unless "sidebarPluginFormats" holds a value already, stores the installed
// DAWs' preferred formats there and selects "myDAWs". Without a supported DAW the flag stays
// unset, so a later launch tries again.
void configureInstalledDAWs(ContentViewState& state, ContentViewSettings& settings, Store& store,
                            const InstalledDAWServices& services);

} // namespace qel
