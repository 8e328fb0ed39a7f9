// A card insert into LUNA through the application as `main` assembles it: the simulated LUNA on the
// platform's UI-automation scene, whose frontmost application the workspace reports.

#include "../Bridges/DAWChildClock.h"
#include "../Bridges/Luna/LunaHarness.h"
#include "AppInsertTesting.h"

namespace qel::test {
namespace {

using Inserts = std::vector<std::string>;

class LunaInsertTest : public AppInsertTest {
protected:
    LunaInsertTest() {
        luna.offer("Pro-Q 3");
        platform::RunningApp lunaApp;
        lunaApp.pid = luna.pid();
        lunaApp.bundleID = daw::bundleID(DAWTarget::luna);
        lunaApp.name = "LUNA";
        env.simulated.workspace.start(lunaApp);
        env.simulated.permissions.setAccessibility(true);
    }
    ~LunaInsertTest() override { stopApp(); }

    DAWChildClock clock{std::chrono::system_clock::now()};
    logic::SceneWorkspace workspace{env.simulated.workspace, env.simulated.uiScene};
    luna::SimulatedLuna luna{env.simulated.uiScene};
    Plugin proQ = luna::audioUnit("Pro-Q 3", "FabFilter");
};

TEST_F(LunaInsertTest, ACardInsertLandsBehindTheLastEffectOfTheSelectedTrack) {
    const int track = luna.addTrack("Gesang");
    luna.load(track, 0, "Neve 1073");
    startApp(clock, {.workspace = &workspace});
    insertFromCard(proQ, {"EQ"});
    EXPECT_TRUE(controller().succeeded()) << controller().message();
    Inserts expected{"Neve 1073", "Pro-Q 3"};
    expected.resize(8);
    EXPECT_EQ(luna.inserts(track), expected);
}

TEST_F(LunaInsertTest, TheAssembledDriverRoutesAChainToLuna) {
    luna.offer("Neve 1073");
    const int track = luna.addTrack("Gesang");
    startApp(clock, {.workspace = &workspace});
    const auto plan = insertChainInto(DAWTarget::luna, luna.pid(),
                                      {{proQ, {"EQ"}}, {luna::audioUnit("Neve 1073"), {"EQ"}}});
    EXPECT_EQ(plan.slotIndex, 1);
    Inserts expected{"Pro-Q 3", "Neve 1073"};
    expected.resize(8);
    EXPECT_EQ(luna.inserts(track), expected);
}

TEST_F(LunaInsertTest, AFullTrackIsRefusedWithItsText) {
    const int track = luna.addTrack("Gesang");
    for (int i = 0; i < 8; ++i)
        luna.load(track, i, "Neve 1073");
    startApp(clock, {.workspace = &workspace});
    insertFromCard(proQ, {"EQ"});
    EXPECT_FALSE(controller().succeeded());
    EXPECT_EQ(controller().message(),
              "«Gesang» hat keinen freien Insert-Platz mehr. LUNA bietet bis zu acht Inserts pro Spur.");
    EXPECT_EQ(luna.inserts(track), Inserts(8, "Neve 1073"));
}

} // namespace
} // namespace qel::test
