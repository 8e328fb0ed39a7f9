// A card insert into Digital Performer through the application as `main` assembles it: a fake DP
// serving OSC on a local port the test picks, its Mixing Board on the platform's scene.

#include "../Bridges/DAWChildClock.h"
#include "AppInsertTesting.h"
#include "support/ScopedEnvironment.h"

// The fake's tracks have `slots`; Qt's keyword macro of that name is not used here.
#undef slots
#include "support/dp/FakeDigitalPerformer.h"

namespace qel::test {
namespace {

using Names = std::vector<std::string>;

class DigitalPerformerInsertTest : public AppInsertTest {
protected:
    DigitalPerformerInsertTest() {
        plugin.name = "Echo";
        plugin.manufacturer = "Acme";
        plugin.id = Plugin::identity(plugin.name, plugin.manufacturer);
        plugin.installations.push_back(
            Installation("/au/Echo.component", PluginFormat::au, "1", "com.acme", {}));
        pid = env.simulated.workspace.start(std::string(FakeDigitalPerformer::bundleID), "Digital Performer",
                                            true);
        env.simulated.permissions.setAccessibility(true);
        env.simulated.permissions.setScreenCapture(true);
        env.simulated.uiScene.setDisplays({{1, platform::Rect{0, 0, 1920, 1080}, 1.0}});
        dp.change([](auto& m) {
            m.tracks = {{"Drums", false, {"Kick", "", "", ""}}, {"Bass", true, {"Comp", "", "", ""}}};
            m.entries = {"AU: Delay (stereo)", "AU: Echo (stereo)"};
        });
        dp.buildScene(env.simulated.uiScene, pid);
    }
    ~DigitalPerformerInsertTest() override { stopApp(); }
    void SetUp() override {
        // The product talks to Digital Performer's own port only; the seam to the fake's port is
        // built into test-identifier builds alone.
        if (!std::string_view(QEL_APP_IDENTIFIER).ends_with(".qa"))
            GTEST_SKIP() << "needs a build with the test identifier (the port of the fake Digital Performer)";
    }

    DAWChildClock clock{std::chrono::system_clock::now()};
    FakeDigitalPerformer dp;
    ScopedEnvironment port{"QELTestingDigitalPerformerPort", std::to_string(dp.port())};
    platform::Pid pid = 0;
    Plugin plugin;
};

TEST_F(DigitalPerformerInsertTest, ACardInsertLandsBehindTheLastInsertOfTheSelectedTrack) {
    startApp(clock);
    insertFromCard(plugin, {"Delay"});
    EXPECT_TRUE(controller().succeeded()) << controller().message();
    EXPECT_EQ(dp.slots(1), (Names{"Comp", "Echo", "", ""}));
}

TEST_F(DigitalPerformerInsertTest, AFullTrackIsRefusedWithItsText) {
    dp.change([](auto& m) { m.tracks[1].slots = {"Comp", "EQ", "Gate", "Verb"}; });
    startApp(clock);
    insertFromCard(plugin, {"Delay"});
    EXPECT_FALSE(controller().succeeded());
    EXPECT_EQ(controller().message(), "«Bass» hat keinen freien Insert-Platz. Zeige im Mixing Board mehr "
                                      "Insert-Zeilen an oder entferne einen Effekt.");
    EXPECT_EQ(dp.slots(1), (Names{"Comp", "EQ", "Gate", "Verb"}));
}

} // namespace
} // namespace qel::test
