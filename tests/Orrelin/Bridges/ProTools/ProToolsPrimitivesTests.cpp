// The bridge's Accessibility primitives on a small scene of their own: dialogs that block, the
// pointer moves that may be posted, the press it chooses and the bounded tree walk.

#include "ProToolsHarness.h"

namespace qel::test::protools {
namespace {

using Kind = DAWInsertError::Kind;

class ProToolsPrimitivesTest : public ::testing::Test {
protected:
    ProToolsPrimitivesTest() {
        h.proTools.addTrack("Kick", "Mono");
        h.proTools.build();
        h.sim.uiScene.bringToFront(h.proTools.pid());
    }
    SimulatedProTools& app() { return h.proTools; }
    Element appElement() { return h.sim.uiScene.application(h.proTools.pid()); }
    ProToolsHarness h;
};

TEST_F(ProToolsPrimitivesTest, BlockingDialogs) {
    EXPECT_EQ(h.bridge.blockingDialog(appElement()), std::nullopt);
    app().window("Plug-in: Kick").attr("AXModal", true);
    EXPECT_EQ(h.bridge.blockingDialog(appElement()), std::nullopt);
    app().window("Save").attr("AXSubrole", "AXSystemDialog");
    EXPECT_EQ(h.bridge.blockingDialog(appElement()), std::optional<std::string>("Save"));
    app().window("").attr("AXModal", true);
    EXPECT_EQ(h.bridge.blockingDialog(appElement()), std::optional<std::string>("ohne Titel"));
}

TEST_F(ProToolsPrimitivesTest, HoverPostsOnlyOntoTheElementItHits) {
    auto window = app().window("Floating", {0, 0, 300, 300});
    Element wide = window.button("Wide").frame({10, 10, 100, 20});
    Element thin = window.button("Thin").frame({10, 40, 4, 20});
    EXPECT_NO_THROW(h.bridge.hover(wide, h.proTools.pid()));
    EXPECT_EQ(h.sim.uiScene.pointer(), (platform::Point{60, 20}));
    auto kind = [&](Element e) -> std::optional<Kind> {
        try {
            h.bridge.hover(e, h.proTools.pid());
        } catch (const DAWInsertError& error) {
            return error.kind();
        }
        return std::nullopt;
    };
    EXPECT_EQ(kind(thin), Kind::changed);
    // Another window on top of the element.
    app().window("Cover", {0, 0, 200, 200});
    EXPECT_EQ(kind(wide), Kind::changed);
    h.sim.uiScene.bringToFront(900);
    EXPECT_EQ(kind(wide), Kind::changed);
}

TEST_F(ProToolsPrimitivesTest, PressPrefersPickAndTakesCannotCompleteAsDone) {
    auto window = app().window("Floating");
    std::vector<std::string> done;
    Element both = window.button("Both")
                       .action("AXPress",
                               [&](sim::SimulatedUiScene&, Element) {
                                   done.push_back("press");
                                   return AXError::success;
                               })
                       .action("AXPick", [&](sim::SimulatedUiScene&, Element) {
                           done.push_back("pick");
                           return AXError::cannotComplete;
                       });
    h.bridge.perform(both);
    EXPECT_EQ(done, (std::vector<std::string>{"pick"}));
    Element refusing = window.button("Refusing").action("AXPress", [](sim::SimulatedUiScene&, Element) {
        return AXError::failure;
    });
    try {
        h.bridge.perform(refusing);
        ADD_FAILURE();
    } catch (const DAWInsertError& error) {
        EXPECT_STREQ(error.what(),
                     "Pro Tools hat den Menübefehl nicht angenommen. Prüfe das geöffnete Insert-Menü.");
    }
}

TEST_F(ProToolsPrimitivesTest, DescendStopsAtItsLimit) {
    auto window = app().window("Tree");
    auto group = window.group("G");
    group.button("A");
    group.button("B");
    EXPECT_EQ(h.bridge.descend(window, 3).size(), 3u);
    EXPECT_THROW(h.bridge.descend(window, 2), DAWInsertError);
    EXPECT_TRUE(h.bridge.descend(group.button("Leaf"), 0).empty());
}

TEST_F(ProToolsPrimitivesTest, ThePointShowsTheEditWindowOnlyWhenNothingElseLiesOnTop) {
    const Element edit = h.proTools.editWindow();
    const Pid pid = h.proTools.pid();
    const platform::Point inside{700, 450};
    EXPECT_EQ(h.bridge.editWindowExposure({1450, 10}, edit, pid), false);
    EXPECT_EQ(h.bridge.editWindowExposure(inside, edit, pid), true);
    h.sim.uiScene.failWindowList(1);
    EXPECT_EQ(h.bridge.editWindowExposure(inside, edit, pid), std::nullopt);
    // A Pro Tools window of nearly the Edit window's bounds counts as it; one 4 points off does not.
    app().window("Edit twin", {3, 3, 1394, 894});
    EXPECT_EQ(h.bridge.editWindowExposure(inside, edit, pid), true);
    app().window("Shifted", {4, 0, 1396, 900});
    EXPECT_EQ(h.bridge.editWindowExposure(inside, edit, pid), false);
    EXPECT_EQ(h.bridge.topWindows(inside),
              "Pro Tools L0 a1.0 (4.0, 0.0, 1396.0, 900.0) / Pro Tools L0 a1.0 (3.0, 3.0, "
              "1394.0, 894.0) / Pro Tools L0 a1.0 (0.0, 0.0, 1400.0, 900.0)");
    EXPECT_EQ(h.bridge.topWindows(std::nullopt), "-");
    EXPECT_EQ(h.bridge.ancestry(edit, edit), "AXWindow«Edit: Song» Optional((0.0, 0.0, 1400.0, 900.0))");
}

} // namespace
} // namespace qel::test::protools
