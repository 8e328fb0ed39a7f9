// A card insert into REAPER through the application as `main` assembles it: the real bridge script
// in lua5.4 inside a stand-in for REAPER that keeps the true FX chains. The stand-in beats in real
// time, so the application runs on the system clock; every wait is on a condition.

#include "PluginCore/Insert/DAWInsertError.h"
#include "ReaperAppTesting.h"

namespace qel::test {
namespace {

namespace fs = std::filesystem;

TEST_F(ReaperInsertTest, ACardInsertAndAPresetLandInTheSelectedTrack) {
    openReaper();
    connect();
    startApp(clock);
    insertFromCard(effect("Delay Z"), {"Delay"});
    EXPECT_TRUE(controller().succeeded()) << controller().message();
    EXPECT_FALSE(controller().needsPermission());
    EXPECT_EQ(chain(), (std::vector<std::string>{"VST3: Comp X (Maker)", "VST3: Delay Z (Maker)"}));

    DAWInsertController::Options withPreset;
    withPreset.preset = "Slapback";
    insertInto(effect("Delay Z"), withPreset);
    EXPECT_TRUE(controller().succeeded()) << controller().message();
    EXPECT_EQ(chain(), (std::vector<std::string>{"VST3: Comp X (Maker)", "VST3: Delay Z (Maker)",
                                                 "VST3: Delay Z (Maker) / Slapback"}));
}

TEST_F(ReaperInsertTest, AChainOfTheAssembledDriverIsPlacedInOrder) {
    openReaper();
    connect();
    startApp(clock);
    insertChainInto(DAWTarget::reaper, 0, {{effect("Delay Z"), {"Delay"}}, {effect("Comp X"), {"Dynamics"}}});
    EXPECT_EQ(chain(), (std::vector<std::string>{"VST3: Comp X (Maker)", "VST3: Delay Z (Maker)",
                                                 "VST3: Comp X (Maker)"}));
}

TEST_F(ReaperInsertTest, APlugInWindowOfTheSelectedTrackInFocusKeepsTheStatusFresh) {
    // The editor of the track's first effect has the focus: GetFocusedFX2 names it.
    openReaper("state.focused = { flags = 1, track_number = 1, fx = 0 }\n");
    connect();
    const fs::path status = ReaperConnection::bridgeDirectory() / "status.txt";
    auto heartbeat = [&]() -> std::string {
        try {
            return ReaperProtocol::decode(files::readBounded(status, {1 << 20, true, true}), 1 << 20)
                .at("heartbeat");
        } catch (const std::exception&) {
            return "";
        }
    };
    std::string first;
    ASSERT_TRUE(waitUntil([&] { return !(first = heartbeat()).empty(); }));
    ASSERT_TRUE(waitUntil([&] { return !heartbeat().empty() && heartbeat() != first; }))
        << reaper->standardError();
    startApp(clock);
    insertFromCard(effect("Delay Z"), {"Delay"});
    EXPECT_TRUE(controller().succeeded()) << controller().message();
    EXPECT_EQ(chain(), (std::vector<std::string>{"VST3: Comp X (Maker)", "VST3: Delay Z (Maker)"}));
}

TEST_F(ReaperInsertTest, AReaperWithoutTheScriptOffersTheConnection) {
    // Listed in the workspace, but the script never ran: no status in the bridge folder.
    platform::RunningApp reaperApp;
    reaperApp.pid = 4242;
    reaperApp.bundleID = daw::bundleID(DAWTarget::reaper);
    reaperApp.name = "REAPER";
    env.simulated.workspace.start(reaperApp);
    startApp(clock);
    insertFromCard(effect("Delay Z"), {"Delay"});
    EXPECT_FALSE(controller().succeeded());
    EXPECT_TRUE(controller().needsReaperSetup());
    EXPECT_EQ(controller().message(), DAWInsertError(DAWInsertError::Kind::reaperSetup).what());

    // The banner's connection reaches the REAPER connection, which needs the program to start.
    controller().connectReaper();
    ASSERT_TRUE(waitUntil([&] {
        env.scheduler.advance(std::chrono::milliseconds(10));
        return !controller().busy();
    }));
    EXPECT_EQ(controller().message(), "Öffne genau eine REAPER-Instanz und verbinde sie erneut.");
}

} // namespace
} // namespace qel::test
