#include "Orrelin/Capture/AUCaptureSession.h"

#include "PluginCore/Capture/AUCaptureError.h"

namespace qel {

QCoro::Task<std::string> AUCaptureSession::run(AUCaptureRequest request, RunOptions options,
                                               std::stop_token stop) {
    (void)request;
    (void)options;
    (void)stop;
    // A session without helpers has none to start.
    throw AUCaptureError(AUCaptureError::Kind::missingHelper);
    co_return std::string();
}

} // namespace qel
