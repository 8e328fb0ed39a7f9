#pragma once
// The capture batch: photographs the interfaces of many plug-ins in one cancellable run owned by
// the store. It shares the pictures the library already has within each product, fixes its plan
// and candidates, captures each candidate through the helpers (AAX through Pro Tools), falls back
// to pictures found elsewhere, commits what it got every flush interval and once at its end, and
// keeps its report up to date in the store and in "last-au-capture.json". UI thread only.

#include "Orrelin/CaptureBatch/BatchArtworkCapture.h"
#include "Orrelin/CaptureBatch/ProToolsBatchCapture.h"
#include "Orrelin/Store/AUBatchRequest.h"
#include "Orrelin/Store/ArtworkFallbackSession.h"

#include <functional>
#include <memory>
#include <optional>

namespace qel {

class Scheduler;
class Store;

namespace platform {
class Clock;
class TextRecognizer;
} // namespace platform

struct AUCaptureBatchContext {
    Scheduler& scheduler;
    platform::Clock& clock;
    // Reads the pictures for the image review; none lets every picture pass.
    platform::TextRecognizer* recognizer = nullptr;
    // Whether windows may be captured now; part of the automatic captures' fingerprints.
    std::function<bool()> windowCapture;
    // One run's AAX captures; unset: through the store's insert driver.
    std::function<std::shared_ptr<ProToolsBatchCapture>(Store&, const AUBatchRequest&)> proTools;
    // The download session of one run's fallback pictures; unset, one over the public web.
    std::function<std::shared_ptr<ArtworkFallbackSession>()> makeFallbackSession;
};

struct AUCaptureBatch {
    // What a caller may put in place of the run's own review, capture and fallback.
    struct Operations {
        BatchReview review;
        BatchCapture capture;
        BatchFallback fallback;
    };

    // Refuses silently while the store is busy and with the store's problem while saving is
    // locked; otherwise publishes the running state and starts the run.
    static void start(Store& store, const AUCaptureBatchContext& context, const AUBatchRequest& request,
                      Operations operations = {});
};

} // namespace qel
