#pragma once
// What the scan setup asks of Pro Tools for an AAX capture: pinning the track selected in the open
// session, and opening a copy of a test session. The main window hands in the real bridge and
// session copy; left unset, no Pro Tools is there to ask.

#include "PluginCore/Insert/DAWChannel.h"
#include "PluginCore/ProTools/ProToolsCaptureScratch.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <string>

namespace qel {

class ProToolsInsertBridge;

// A track a fresh bridge read and remembered for the following capture run.
struct PinnedProToolsTrack {
    std::shared_ptr<ProToolsInsertBridge> bridge;
    std::string trackName;
    DAWChannel channel;
};

struct ProToolsScanSetup {
    // Creates a new bridge and pins the selected track. Throws the bridge's error (its `what()` is
    // the German text shown).
    std::function<QCoro::Task<PinnedProToolsTrack>()> pinSelectedTrack;
    // Copies the chosen session file and opens the copy in Pro Tools, on the calling thread.
    // Throws ProToolsCaptureStop, or a file error.
    std::function<ProToolsCaptureScratch(const std::filesystem::path& session)> prepareScratch;

    // The stand-ins used where nothing is set: there is never a Pro Tools session to use.
    static ProToolsScanSetup unavailable();
};

} // namespace qel
