// The LUNA bridge's input and waits on their own, against the simulated LUNA: what reaches LUNA as
// keys, which windows the waits accept, and how long they wait before giving up.

#include "LunaHarness.h"

namespace qel::test::luna {
namespace {

using Kind = DAWInsertError::Kind;

class LunaPrimitives : public ::testing::Test {
protected:
    LunaPrimitives() { h.luna.addTrack("Gesang"); }
    LunaHarness h;
};

TEST_F(LunaPrimitives, TypingSendsOneKeyPairPerScalarWithItsUtf16Text) {
    h.run([&] {
        h.bridge.type("a\U0001F600", h.luna.pid());
        return true;
    });
    EXPECT_EQ(h.count("key 0 down"), 2u);
    EXPECT_EQ(h.count("key 0 up"), 2u);
    // The transcript decodes the surrogate pair back into the one scalar.
    EXPECT_EQ(h.count("key 0 down \"\U0001F600\" to " + std::to_string(h.luna.pid())), 1u);
    EXPECT_NEAR(h.sim.time.seconds(), 0.024, 1e-6);
}

TEST_F(LunaPrimitives, AMenuWindowTitledOtherwiseIsNotTakenAndEndsInEscape) {
    h.luna.menuTitle = "Menu";
    const auto app = h.luna.app();
    try {
        h.run([&] { return h.bridge.contextMenu(h.luna.slotFrame(0), h.luna.pid(), app); });
        ADD_FAILURE() << "a menu was read";
    } catch (const DAWInsertError& error) {
        EXPECT_EQ(error.kind(), Kind::unconfirmed);
    }
    EXPECT_FALSE(h.luna.menuOpen());
    // The click's 0.19 seconds and fifteen checks 0.08 seconds apart.
    EXPECT_NEAR(h.sim.time.seconds(), 0.19 + 15 * 0.08, 1e-6);
}

TEST_F(LunaPrimitives, TheWaitsTakeOnlyTheirOwnWindowsAndGiveUpInTime) {
    const auto window = h.luna.projectWindow();
    const auto app = h.luna.app();
    // An editor of another track with the same insert number does not count.
    h.luna.addTrack("Bass");
    h.luna.load(1, 2, "Neve 1073");
    h.luna.openEditor(1, 2);
    EXPECT_FALSE(h.run([&] { return h.bridge.waitForEditor(app, "Gesang", 3).has_value(); }));
    EXPECT_NEAR(h.sim.time.seconds(), 25 * 0.12, 1e-6);
    EXPECT_TRUE(h.run([&] { return h.bridge.waitForEditor(app, "Bass", 3).has_value(); }));

    // No hits: false after 0.35 seconds and five more checks.
    const double start = h.sim.time.seconds();
    h.luna.offer("Pro-Q 3");
    h.luna.openBrowser(0, 0);
    EXPECT_FALSE(h.run([&] { return h.bridge.waitForHits(window); }));
    EXPECT_NEAR(h.sim.time.seconds() - start, 0.95, 1e-6);

    // A browser button in lower case still is the browser of that insert.
    h.sim.uiScene.builder(window).button("gesang: insert 4").frame({200, 20, 300, 24});
    EXPECT_TRUE(h.run([&] { return h.bridge.waitForBrowser(window, "Gesang", 4); }));
    EXPECT_FALSE(h.run([&] { return h.bridge.waitForBrowser(window, "Gesang", 5); }));
}

TEST_F(LunaPrimitives, MenusAreSearchedThroughMenusOnlyAndCloseNeedsAnOpenBrowser) {
    const auto app = h.luna.app();
    const auto window = h.luna.projectWindow();
    EXPECT_EQ(h.run([&] {
        return h.bridge.menuItem(app, {"View", "Section", "Focus Channel"});
    }),
              std::optional<platform::Element>(platform::Element{h.luna.focusCommandId()}));
    // "Focus Channel" lies below the menu item "Section", not below a menu of "View".
    EXPECT_FALSE(h.run([&] { return h.bridge.menuItem(app, {"View", "Focus Channel"}); }));

    int presses = 0;
    h.sim.uiScene.builder(window)
        .button("CLOSE")
        .frame({510, 20, 60, 24})
        .action("AXPress", [&](sim::SimulatedUiScene&, platform::Element) {
            ++presses;
            return platform::AXError::success;
        });
    h.run([&] {
        h.bridge.closeBrowser(window);
        return true;
    });
    EXPECT_EQ(presses, 0);
}

TEST_F(LunaPrimitives, ADragWithShiftHeldPostsNothing) {
    h.sim.uiScene.holdModifiers(platform::ModifierFlag::shift);
    try {
        h.run([&] {
            h.bridge.drag(h.luna.slotFrame(0).center(), {120, 400}, h.luna.pid());
            return true;
        });
        ADD_FAILURE() << "the drag started";
    } catch (const DAWInsertError& error) {
        EXPECT_EQ(error.kind(), Kind::changed);
    }
    EXPECT_EQ(h.count("mouse "), 0u);
}

} // namespace
} // namespace qel::test::luna
