#include "Orrelin/Insert/ApplicationInsertController.h"

#include "Orrelin/Insert/DAWHostInsertBridge.h"

namespace qel {

std::unique_ptr<DAWInsertController> makeApplicationInsertController(const platform::Platform& platform,
                                                                     Scheduler& scheduler,
                                                                     DAWInsertFeedback& feedback) {
    DAWInsertController::Context context{platform.workspace, platform.clock, scheduler, feedback};
    // No DAW of these runs here and nothing can be granted: the permission texts show.
    context.accessibilityTrusted = [] { return false; };
    context.screenCapturePreflight = [] { return false; };
    return std::make_unique<DAWInsertController>(std::move(context), std::make_shared<DAWHostInsertBridge>());
}

} // namespace qel
