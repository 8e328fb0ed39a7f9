#pragma once
// One interface capture after another through a capture helper: the store's single capture and
// the capture batch each own one. At most one run at a time; `cancel` ends the running helper.

#include "PluginCore/Capture/AUCaptureRequest.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stop_token>
#include <string>
#include <vector>

namespace qel {

class AUCaptureSession {
public:
    struct RunOptions {
        // Replaces the helper inside the application bundle.
        std::optional<std::filesystem::path> helper;
        // Replaces the deadline the request gives.
        std::optional<std::chrono::nanoseconds> timeout;
    };

    AUCaptureSession() = default;
    AUCaptureSession(const AUCaptureSession&) = delete;
    AUCaptureSession& operator=(const AUCaptureSession&) = delete;
    virtual ~AUCaptureSession() = default;

    // The bytes of the helper's "capture.png". Throws AUCaptureError, CancellationError when
    // `stop` was requested before the start, or the error that kept the run from starting.
    // A stop requested during the run ends it as `cancel` does. UI thread only.
    virtual QCoro::Task<std::string> run(AUCaptureRequest request, RunOptions options = {},
                                         std::stop_token stop = {});
    // Ends the running helper; the run then throws AUCaptureError(cancelled). Nothing otherwise.
    virtual void cancel() = 0;
    // What the last run's helper reported and noticed; emptied when a run starts.
    virtual std::vector<std::string> capturedCategories() const { return {}; }
    virtual std::optional<std::string> completionWarning() const { return std::nullopt; }
};

} // namespace qel
