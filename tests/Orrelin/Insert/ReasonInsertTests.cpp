// A card insert into Reason through the application as `main` assembles it: the simulated Reason on
// the platform's UI-automation scene, whose frontmost application the workspace reports.

#include "../Bridges/DAWChildClock.h"
#include "AppInsertTesting.h"
#include "support/TempDir.h"
#include "support/logic/SceneWorkspace.h"
#include "support/reason/SimulatedReason.h"

namespace qel::test {
namespace {

using Names = std::vector<std::string>;

class ReasonInsertTest : public AppInsertTest {
protected:
    ReasonInsertTest() {
        bundle.write("Reason.app/Contents/Info.plist",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                     "<key>CFBundleIdentifier</key><string>se.propellerheads.reason</string>"
                     "<key>CFBundleShortVersionString</key><string>14.1d100 build 20457</string>"
                     "</dict></plist>\n");
        platform::RunningApp running;
        running.pid = reason.pid();
        running.bundleID = daw::bundleID(DAWTarget::reason);
        running.bundlePath = (bundle / "Reason.app").string();
        running.name = "Reason";
        running.finishedLaunching = true;
        env.simulated.workspace.start(running);
        env.simulated.uiScene.bringToFront(reason.pid());
        env.simulated.permissions.setAccessibility(true);
        env.simulated.permissions.setScreenCapture(true);
        reason.offer("FabFilter", "Pro-Q 3");
        plugin.name = "Pro-Q 3";
        plugin.manufacturer = "FabFilter";
        plugin.id = Plugin::identity(plugin.name, plugin.manufacturer);
        plugin.installations.push_back(
            Installation("/vst3/Pro-Q 3.vst3", PluginFormat::vst3, "3", "com.fabfilter.Pro-Q.3", {}));
    }
    ~ReasonInsertTest() override { stopApp(); }

    DAWChildClock clock{std::chrono::system_clock::now()};
    TempDir bundle;
    reason::SimulatedReason reason{env.simulated.uiScene, 5150};
    logic::SceneWorkspace workspace{env.simulated.workspace, env.simulated.uiScene};
    Plugin plugin;
};

TEST_F(ReasonInsertTest, ACardInsertLandsAtTheEndOfTheSelectedChannel) {
    const int drums = reason.addChannel("Drums", {{"Comp", "Acme", true, {90, 60, 120, 255}}});
    startApp(clock, {.workspace = &workspace});
    insertFromCard(plugin, {"EQ"});
    EXPECT_TRUE(controller().succeeded()) << controller().message();
    EXPECT_EQ(reason.devices(drums), (Names{"Comp", "Pro-Q 3"}));
}

TEST_F(ReasonInsertTest, AnOpenDialogIsRefusedWithItsText) {
    const int drums = reason.addChannel("Drums");
    reason.showDialog("Song Settings");
    startApp(clock, {.workspace = &workspace});
    insertFromCard(plugin, {"EQ"});
    EXPECT_FALSE(controller().succeeded());
    EXPECT_EQ(controller().message(),
              "Reason zeigt ein Dialogfenster. Schliesse es zuerst und klicke dann erneut.");
    EXPECT_TRUE(reason.devices(drums).empty());
}

} // namespace
} // namespace qel::test
