#pragma once
// What a scan or the automatic captures hand to the capture batch they start.

#include "Orrelin/Capture/AUCaptureSession.h"
#include "PluginCore/Capture/AUCaptureRequest.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/ProTools/ProToolsCaptureScratch.h"
#include "PluginCore/Scanning/ScanOptions.h"

#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stop_token>
#include <string>

namespace qel {

// The image review of a picture: a warning text, or none. Throws like CaptureImageReview::check.
using BatchReview =
    std::function<QCoro::Task<std::optional<std::string>>(std::string picture, std::stop_token stop)>;
// One helper capture of the plug-in for the request in the session: the picture's bytes.
using BatchCapture = std::function<QCoro::Task<std::string>(Plugin plugin, AUCaptureRequest request,
                                                            AUCaptureSession& session, std::stop_token stop)>;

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
    // In place of the batch's own image review and helper capture; unset, the batch's own.
    BatchReview review;
    BatchCapture capture;
};

} // namespace qel
