#include "Orrelin/Insert/ApplicationInsertController.h"

#include "Orrelin/Bridges/Live/AbletonConnection.h"
#include "Orrelin/Insert/DAWApplicationWatch.h"
#include "Orrelin/Insert/DAWHostInsertBridge.h"

namespace qel {

std::unique_ptr<DAWInsertController> makeApplicationInsertController(const platform::Platform& platform,
                                                                     Scheduler& scheduler,
                                                                     DAWInsertFeedback& feedback) {
    DAWInsertController::Context context{platform.workspace, platform.clock, scheduler, feedback};
    // Asked at each request: a permission granted meanwhile counts at once.
    platform::Permissions* permissions = &platform.permissions;
    context.accessibilityTrusted = [permissions] { return permissions->accessibilityTrusted(); };
    context.screenCapturePreflight = [permissions] { return permissions->screenCapturePreflight(); };
    DAWHostInsertBridge::Connections connections;
    connections.live =
        std::make_shared<AbletonConnection>(platform.clock, platform.workspace, platform.applicationLocator,
                                            AbletonConnection::Locations::standard());
    auto controller = std::make_unique<DAWInsertController>(
        std::move(context), std::make_shared<DAWHostInsertBridge>(std::move(connections)));
    DAWInsertController* published = controller.get();
    DAWApplicationWatch::Hooks hooks;
    hooks.publish = [published](const DAWInsertAvailability& availability) {
        published->setAvailability(availability);
    };
    // No Cubase or Nuendo MIDI connection is built yet, so a quitting one has nothing to stop.
    hooks.stopConnection = [](DAWTarget) {};
    // No FL Studio connection is built yet, so a starting FL Studio has nothing to prepare.
    hooks.prepareFLStudio = [] {};
    controller->keepApplicationWatch(
        std::make_unique<DAWApplicationWatch>(platform.workspace, scheduler, std::move(hooks)));
    return controller;
}

} // namespace qel
