#include "Orrelin/Insert/ApplicationInsertController.h"

#include "Orrelin/Bridges/Bitwig/BitwigConnection.h"
#include "Orrelin/Bridges/DigitalPerformer/DigitalPerformerInsertBridge.h"
#include "Orrelin/Bridges/FLStudio/FLStudioConnection.h"
#include "Orrelin/Bridges/Live/AbletonConnection.h"
#include "Orrelin/Bridges/Logic/LogicInsertBridge.h"
#include "Orrelin/Bridges/Mixbus/MixbusInsertBridge.h"
#include "Orrelin/Bridges/Reaper/ReaperConnection.h"
#include "Orrelin/Bridges/Reaper/ReaperInsertBridge.h"
#include "Orrelin/Insert/DAWApplicationWatch.h"
#include "Orrelin/Insert/DAWHostInsertBridge.h"
#include "Orrelin/Store/StoreLocations.h"
#include "Orrelin/Support/ResourceBundle.h"
#include "PluginCore/Support/Files.h"

namespace qel {

namespace {

// The one bridge or connection of each DAW, in the user's folders and this program's resources.
DAWHostInsertBridge::Connections applicationConnections(const platform::Platform& platform) {
    const std::filesystem::path home = files::homeFolder();
    const std::filesystem::path dataHome = StoreLocations::dataHome();
    const std::filesystem::path resources = ResourceBundle::module().toStdString();
    DAWHostInsertBridge::Connections connections;
    connections.reaper =
        std::make_shared<ReaperInsertBridge>(ReaperConnection::bridgeDirectory(), platform.clock);
    // The folders are looked up here, on the UI thread; the connection runs on REAPER's queue.
    connections.connectReaper = [&workspace = platform.workspace, &processes = platform.processes,
                                 &clock = platform.clock, directory = ReaperConnection::bridgeDirectory(),
                                 script = ReaperConnection::scriptTemplate()](std::stop_token stop) {
        ReaperConnection::connect({workspace, processes, clock, directory, script}, stop);
    };
    connections.live =
        std::make_shared<AbletonConnection>(platform.clock, platform.workspace, platform.applicationLocator,
                                            AbletonConnection::Locations::standard());
    connections.bitwig = std::make_shared<BitwigConnection>(
        platform.clock, platform.runningApplications, BitwigConnection::Locations{home, dataHome, resources});
    connections.mixbus = std::make_shared<MixbusInsertBridge>(
        MixbusInsertBridge::Services{platform.clock, platform.runningApplications, platform.uiScene,
                                     platform.permissions},
        MixbusInsertBridge::Locations{home, dataHome, resources});
    connections.logic = std::make_shared<LogicInsertBridge>(
        LogicInsertBridge::Services{platform.clock, platform.uiScene, platform.workspace, platform.permissions});
    // Its Mixing Board diagnostics go into the library folder.
    DigitalPerformerInsertBridge::Options dpOptions;
    dpOptions.libraryFolder = StoreLocations::testFolder().value_or(StoreLocations::defaultFolder());
    connections.digitalPerformer = std::make_shared<DigitalPerformerInsertBridge>(
        DigitalPerformerInsertBridge::Services{platform.clock, platform.workspace, platform.uiScene,
                                               platform.permissions, platform.textRecognizer},
        std::move(dpOptions));
    connections.flStudio = std::make_shared<FLStudioConnection>(
        FLStudioConnection::Services{platform.clock, platform.workspace, platform.uiScene, platform.permissions,
                                     platform.textRecognizer, platform.midiPorts},
        FLStudioConnection::Locations::standard());
    return connections;
}

} // namespace

std::unique_ptr<DAWInsertController> makeApplicationInsertController(const platform::Platform& platform,
                                                                     Scheduler& scheduler,
                                                                     DAWInsertFeedback& feedback) {
    DAWInsertController::Context context{platform.workspace, platform.clock, scheduler, feedback};
    // Asked at each request: a permission granted meanwhile counts at once.
    platform::Permissions* permissions = &platform.permissions;
    context.accessibilityTrusted = [permissions] { return permissions->accessibilityTrusted(); };
    context.screenCapturePreflight = [permissions] { return permissions->screenCapturePreflight(); };
    auto connections = applicationConnections(platform);
    const std::weak_ptr<FLStudioConnection> flStudio = connections.flStudio;
    auto driver = std::make_shared<DAWHostInsertBridge>(std::move(connections));
    context.connectReaper = [bridge = std::weak_ptr<DAWHostInsertBridge>(driver)]() -> QCoro::Task<> {
        if (auto held = bridge.lock()) {
            auto connection = held->connectReaper();
            co_await std::move(connection);
        }
    };
    auto controller = std::make_unique<DAWInsertController>(std::move(context), driver);
    // A request still running keeps the driver; the controller's end (the quit) stops its calls.
    controller->onEnd([bridge = std::weak_ptr<DAWHostInsertBridge>(driver)] {
        if (auto held = bridge.lock())
            held->stop();
    });
    DAWInsertController* published = controller.get();
    DAWApplicationWatch::Hooks hooks;
    hooks.publish = [published](const DAWInsertAvailability& availability) {
        published->setAvailability(availability);
    };
    // No Cubase or Nuendo MIDI connection is built yet, so a quitting one has nothing to stop.
    hooks.stopConnection = [](DAWTarget) {};
    // A starting FL Studio finds its port open when the bridge was used before.
    hooks.prepareFLStudio = [flStudio] {
        if (auto connection = flStudio.lock())
            connection->prepareIfUsedBefore();
    };
    controller->keepApplicationWatch(
        std::make_unique<DAWApplicationWatch>(platform.workspace, scheduler, std::move(hooks)));
    return controller;
}

} // namespace qel
