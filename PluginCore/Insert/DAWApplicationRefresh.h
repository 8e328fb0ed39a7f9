#pragma once
// One refresh of the running DAWs after a launch, quit or activation: the new availability, and
// what the long-lived DAW connections must do because a DAW came or went.

#include "Platform/Workspace.h"
#include "PluginCore/Insert/DAWInsertAvailability.h"

#include <optional>
#include <string>
#include <vector>

namespace qel {

struct DAWApplicationRefresh {
    DAWInsertAvailability availability;
    // The running set or the preferred DAW changed.
    bool changed = false;
    // Cubase or Nuendo quit: their MIDI connections stop.
    std::vector<DAWTarget> stoppedConnections;
    // FL Studio started: its connection is prepared.
    bool prepareFLStudio = false;
};

// `activatedBundleID` is the application just activated, when the refresh follows an activation;
// otherwise the frontmost application decides the preferred DAW. An application without a bundle
// identifier, or one that has terminated though still listed, never counts.
DAWApplicationRefresh refreshDAWApplications(const DAWInsertAvailability& previous,
                                             const std::vector<platform::RunningApp>& running,
                                             const std::optional<std::string>& activatedBundleID,
                                             const std::optional<std::string>& frontmostBundleID);

} // namespace qel
