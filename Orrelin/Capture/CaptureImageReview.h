#pragma once
// The image review of a captured picture within a time limit: the recognition runs on the
// thread pool, the limit on the scheduler, and whichever ends first answers the caller once. A
// recognition that comes late is cancelled and its answer dropped.

#include "Platform/Image.h"

#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stop_token>
#include <string>

namespace qel {

class Scheduler;

namespace platform {
class TextRecognizer;
}

struct CaptureImageReview {
    // The warning text when the picture shows a sign-in, activation, update or welcome screen;
    // none when it is clean, undecodable or unreadable. Throws AUCaptureError::failed with the
    // time-out text when the limit passes first, CancellationError once `stop` is requested.
    static QCoro::Task<std::optional<std::string>> check(std::string picture,
                                                         std::chrono::nanoseconds timeout,
                                                         platform::TextRecognizer& recognizer,
                                                         Scheduler& scheduler, std::stop_token stop = {});
    // The picture at most 1024 pixels on its longer side, turned as it is stored; null when the
    // bytes are no image.
    static platform::Image thumbnail(const std::string& picture);
};

} // namespace qel
