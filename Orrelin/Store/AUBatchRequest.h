#pragma once
// What a scan hands to the capture batch that follows its inventory.

#include "PluginCore/ProTools/ProToolsCaptureScratch.h"
#include "PluginCore/Scanning/ScanOptions.h"

#include <memory>
#include <optional>

namespace qel {

// The Pro Tools bridge that pinned the selected track of the open session; the store only passes
// it on.
class ProToolsInsertBridge;

struct AUBatchRequest {
    bool automatic = false;
    bool replacingWebArtwork = true;
    // Seconds between the batch's saves of what it has captured.
    double flushInterval = 20;
    ScanOptions options;
    std::optional<ProToolsCaptureScratch> proToolsScratch;
    std::shared_ptr<ProToolsInsertBridge> selectedTrack;
};

} // namespace qel
