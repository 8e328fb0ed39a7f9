#pragma once
// One plug-in of a capture batch: its interface through the helpers (Audio Unit first, then VST3,
// with the run's choice about other makers' dialogs, the usability check and the image review).
// When that fails the batch asks the store's fallback search (Store::findFallbackArtwork) for a
// picture found elsewhere. UI thread only.

#include "Orrelin/Capture/AUCaptureSession.h"
#include "Orrelin/Store/AUBatchRequest.h"
#include "PluginCore/Capture/AUCaptureRequest.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginFormat.h"
#include "PluginCore/Model/PluginImage.h"
#include "PluginCore/Scanning/LicenseInteraction.h"

#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>
#include <stop_token>
#include <string>

namespace qel {

class Store;

// A picture found elsewhere, already stored in "Images", or none.
using BatchFallback =
    std::function<QCoro::Task<std::optional<PluginImage>>(Plugin plugin, std::stop_token stop)>;

struct BatchArtworkCapture {
    struct Result {
        std::string picture;
        PluginFormat format = PluginFormat::au;
    };

    // Throws the error of the last attempt: AUCaptureError, or CancellationError once `stop` is
    // requested. Sets the store's capturing plug-in while a helper runs and counts the attempts
    // in the batch report.
    static QCoro::Task<Result> capture(Store& store, Plugin plugin, AUCaptureSession& session,
                                       BatchReview review, BatchCapture capture,
                                       LicenseInteraction interaction,
                                       std::optional<std::set<PluginFormat>> allowedFormats,
                                       std::stop_token stop = {});

    // The capture of the session itself, then the categories the helper reported given to the
    // plug-in, also when the capture failed.
    static BatchCapture sessionCapture(Store& store);

    // The status line's suffix while the helper runs.
    static const char* openingSuffix(LicenseInteraction interaction);
};

} // namespace qel
