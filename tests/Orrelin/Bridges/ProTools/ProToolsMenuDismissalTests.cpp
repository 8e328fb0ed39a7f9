// Closing an insert menu that is not to be used: the cancel, the one guarded Escape for a menu that
// ignores it, the bounded wait and the final check that the track reads as before; and the rows of
// a closed menu, which are gone as a real menu's elements are.

#include "ProToolsHarness.h"

#include <cstdlib>

namespace qel::test::protools {
namespace {

using Session = ProToolsInsertBridge::Session;

class ProToolsMenuDismissalTest : public ::testing::Test {
public:
    ProToolsMenuDismissalTest() {
        track = h.proTools.addTrack("Lead Vox", "Stereo");
        h.proTools.load(track, 0, "Comp X");
        h.proTools.build();
        h.sim.uiScene.bringToFront(h.proTools.pid());
    }

    Element app() { return h.sim.uiScene.application(h.proTools.pid()); }

    // The slot's insert menu, opened as a click on its selector opens it.
    Element openMenu(int slot) {
        EXPECT_EQ(h.sim.uiScene.perform(h.proTools.selector(track, slot), "AXPress"), AXError::success);
        return h.proTools.insertMenu().value();
    }

    Session session() {
        return h.run([&] { return h.bridge.readSession(app()); });
    }

    bool dismiss(Element menu, const Session& baseline) {
        return h.run([&] { return h.bridge.dismissInsertMenu(menu, app(), h.proTools.pid(), baseline, {}); });
    }

    // The virtual times at which an Escape key-down reached Pro Tools.
    std::vector<double> escapeTimes() {
        std::vector<double> times;
        const std::string escape = "] key 53 down to " + std::to_string(h.proTools.pid());
        for (const auto& line : h.sim.uiScene.transcript().lines())
            if (line.find(escape) != std::string::npos)
                times.push_back(std::strtod(line.c_str() + 1, nullptr));
        return times;
    }

    ProToolsHarness h;
    int track = 0;
};

struct DismissalCase {
    const char* name;
    bool ignoresCancel = false;
    bool ignoresEscape = false;
    // Between the baseline reading and the call.
    std::function<void(ProToolsMenuDismissalTest&, ProToolsHarness&, Element menu)> meanwhile;
    bool answer = true;
    bool openAfter = false;
    // Seconds after the call's start at which the Escape was posted.
    std::vector<double> escapes;
    double duration = 0;
};

void nothing(ProToolsMenuDismissalTest&, ProToolsHarness&, Element) {}

std::vector<DismissalCase> dismissalCases() {
    return {
        {"ACancelledMenuNeedsNoEscape", false, false, nothing, true, false, {}, 0},
        {"AMenuIgnoringTheCancelGetsOneEscapeAfterTheSecondLook",
         true,
         false,
         nothing,
         true,
         false,
         {0.25},
         0.375},
        {"AMenuThatStaysOpenIsGivenUpAfterEightLooks", true, true, nothing, false, true, {0.25}, 1.0},
        {"AHeldMouseButtonKeepsTheEscapeBack",
         true,
         false,
         [](ProToolsMenuDismissalTest&, ProToolsHarness& h, Element) {
             platform::MouseEvent press;
             press.kind = platform::MouseEvent::Kind::down;
             press.button = platform::MouseButton::right;
             press.at = {1600, 50};
             h.sim.uiScene.post(press);
         },
         false,
         true,
         {},
         0.25},
        {"AnotherMenuOpenAtTheEscapeIsLeftAlone",
         true,
         false,
         [](ProToolsMenuDismissalTest& t, ProToolsHarness& h, Element) {
             h.sim.uiScene.after(0.2, "the user opens slot D's menu", [&t, &h](sim::SimulatedUiScene& scene) {
                 scene.perform(h.proTools.selector(t.track, 3), "AXPress");
             });
         },
         false,
         true,
         {},
         0.25},
        {"ATrackThatGainsAnInsertMeanwhileIsNotConfirmed",
         false,
         false,
         [](ProToolsMenuDismissalTest& t, ProToolsHarness& h, Element menu) {
             h.sim.uiScene.builder(menu).action("AXCancel", [&t, &h](sim::SimulatedUiScene&, Element) {
                 h.proTools.load(t.track, 4, "Pro-Q 3");
                 return AXError::success;
             });
         },
         false,
         false,
         {},
         0},
    };
}

class ProToolsDismissalCases : public ProToolsMenuDismissalTest, public ::testing::WithParamInterface<int> {};

TEST_P(ProToolsDismissalCases, TheAnswerIsTrueOnlyWhenTheMenuIsClosedAndTheTrackReadsAsBefore) {
    const auto c = dismissalCases().at(std::size_t(GetParam()));
    h.proTools.menuIgnoresCancel = c.ignoresCancel;
    h.proTools.menuIgnoresEscape = c.ignoresEscape;
    const Element menu = openMenu(1);
    const Session baseline = session();
    c.meanwhile(*this, h, menu);
    const double start = h.sim.time.seconds();
    EXPECT_EQ(dismiss(menu, baseline), c.answer);
    EXPECT_NEAR(h.sim.time.seconds() - start, c.duration, 1e-6);
    EXPECT_EQ(h.proTools.menuOpen(), c.openAfter);
    auto escapes = escapeTimes();
    ASSERT_EQ(escapes.size(), c.escapes.size());
    for (std::size_t i = 0; i < escapes.size(); ++i)
        EXPECT_NEAR(escapes[i] - start, c.escapes[i], 1e-3);
    EXPECT_EQ(h.proTools.pressedRows(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, ProToolsDismissalCases, ::testing::Range(0, int(dismissalCases().size())),
                         [](const ::testing::TestParamInfo<int>& tested) {
                             return std::string(dismissalCases()[std::size_t(tested.param)].name);
                         });

TEST_F(ProToolsMenuDismissalTest, ATrackChangedSinceTheBaselineLeavesTheMenuUntouched) {
    const Element menu = openMenu(1);
    const Session baseline = session();
    h.proTools.load(track, 5, "Pro-Q 3");
    EXPECT_FALSE(dismiss(menu, baseline));
    EXPECT_TRUE(h.proTools.menuOpen());
    const std::string cancel = "perform #" + std::to_string(menu.id) + " AXCancel";
    for (const auto& line : h.sim.uiScene.transcript().lines())
        EXPECT_EQ(line.find(cancel), std::string::npos) << line;
    // Pro Tools behind another application: the same.
    const Session changed = session();
    h.sim.uiScene.bringToFront(900);
    EXPECT_FALSE(dismiss(menu, changed));
    EXPECT_TRUE(h.proTools.menuOpen());
}

TEST_F(ProToolsMenuDismissalTest, TheRowsOfAClosedMenuAreGoneAndPressNothing) {
    const Element menu = openMenu(1);
    const auto row = h.sim.uiScene.find(h.proTools.pid(), "AXMenuItem", "Pro-Q 3 (stereo)");
    ASSERT_TRUE(row);
    EXPECT_EQ(h.sim.uiScene.perform(menu, "AXCancel"), AXError::success);
    EXPECT_FALSE(h.sim.uiScene.isAlive(menu));
    EXPECT_EQ(h.sim.uiScene.perform(*row, "AXPress"), AXError::invalidElement);
    // The menu of another slot does not bring the old rows back to life.
    openMenu(2);
    EXPECT_EQ(h.sim.uiScene.perform(*row, "AXPress"), AXError::invalidElement);
    EXPECT_EQ(h.proTools.slotNames(track)[1], "");
    EXPECT_EQ(h.proTools.slotNames(track)[2], "");
    EXPECT_TRUE(h.proTools.pressedRows().empty());
}

} // namespace
} // namespace qel::test::protools
