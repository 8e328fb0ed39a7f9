// A card insert into Logic Pro through the application as `main` assembles it: the simulated Logic
// on the platform's UI-automation scene, whose frontmost application the workspace reports.

#include "../Bridges/DAWChildClock.h"
#include "../Bridges/Logic/LogicHarness.h"
#include "AppInsertTesting.h"

namespace qel::test {
namespace {

using Names = std::vector<std::string>;

class LogicInsertTest : public AppInsertTest {
protected:
    LogicInsertTest() {
        logic.offer({"Pro-Q 3", "FabFilter", false, logic::proQUnit, {}});
        logic.offer({"Channel EQ", "EQ", true, {}, {}});
        platform::RunningApp logicApp;
        logicApp.pid = logic.pid();
        logicApp.bundleID = daw::bundleID(DAWTarget::logic);
        logicApp.name = "Logic Pro";
        env.simulated.workspace.start(logicApp);
        env.simulated.permissions.setAccessibility(true);
    }
    ~LogicInsertTest() override { stopApp(); }

    DAWChildClock clock{std::chrono::system_clock::now()};
    logic::SceneWorkspace workspace{env.simulated.workspace, env.simulated.uiScene};
    logic::SimulatedLogic logic{env.simulated.uiScene};
    Plugin proQ = logic::audioUnit("Pro-Q 3", "FabFilter", logic::proQUnit);
};

TEST_F(LogicInsertTest, ACardInsertLandsInTheFirstFreeSlotOfTheSelectedStrip) {
    const int track = logic.addChannel("Audio 1", "Stereo");
    logic.load(track, "Channel EQ");
    startApp(clock, {.workspace = &workspace});
    insertFromCard(proQ, {"EQ"});
    EXPECT_TRUE(controller().succeeded()) << controller().message();
    EXPECT_EQ(logic.effects(track), (Names{"Channel EQ", "Pro-Q 3"}));
    EXPECT_EQ(logic.insertCount(), 1);
}

TEST_F(LogicInsertTest, AFullStripIsRefusedWithItsText) {
    const int track = logic.addChannel("Audio 1", "Stereo");
    for (int i = 0; i < logic::SimulatedLogic::maxSlots; ++i)
        logic.load(track, "Channel EQ");
    startApp(clock, {.workspace = &workspace});
    insertFromCard(proQ, {"EQ"});
    EXPECT_FALSE(controller().succeeded());
    EXPECT_EQ(controller().message(),
              "Dieser Logic-Channel-Strip zeigt keinen freien Audioeffekt-Slot. Ordner-Stacks, VCA und "
              "Master-Lautstärkeregler haben keine eigene Audioeffekt-Kette.");
    EXPECT_EQ(logic.effects(track).size(), std::size_t(logic::SimulatedLogic::maxSlots));
}

} // namespace
} // namespace qel::test
