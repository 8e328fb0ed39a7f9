#include "support/sim/SimulatedUiScene.h"

#include <gtest/gtest.h>

namespace qel::test::sim {
namespace {

using platform::AXArray;
using platform::MouseEvent;

constexpr Pid daw = 4242;

// A Pro Tools-like edit window: one insert button, a menu it opens with a submenu, and a name field.
struct EditWindow {
    VirtualTime time;
    SimulatedUiScene scene{time};
    Element window, inserts, slot, field, menu, submenu, plugin;
    std::vector<std::string> picked;

    EditWindow() {
        auto app = scene.app(daw, "com.avid.ProTools", "Pro Tools");
        auto sub = app.menu({420, 220, 200, 60});
        auto pluginItem = sub.menuItem("EQ3 7-Band")
                              .frame({420, 220, 200, 20})
                              .action("AXPick", [this](SimulatedUiScene& s, Element e) {
                                  picked.push_back(std::get<std::string>(s.valueOf(e, "AXTitle")->storage));
                                  return AXError::success;
                              });
        auto top = app.menu({220, 200, 200, 80});
        auto eqItem = top.menuItem("EQ").frame({220, 200, 200, 20}).submenu(sub.windowNumber());
        auto w = app.window("Edit: S", {0, 0, 800, 600});
        auto group = w.group("Inserts A–E").frame({10, 150, 200, 100});
        auto button = group.button("Insert selector A")
                          .value("unassigned")
                          .frame({20, 180, 150, 20})
                          .opensMenu(top.windowNumber());
        auto name = w.textField("Name").frame({300, 20, 200, 20});
        window = w;
        inserts = group;
        slot = button;
        field = name;
        menu = top;
        submenu = sub;
        plugin = pluginItem;
        (void)eqItem;
    }
};

TEST(SimulatedUiScene, AnswersReadsWithTheTreeAndTheCodesOfMissingThings) {
    EditWindow f;
    auto& s = f.scene;
    Element app = s.application(daw);
    EXPECT_EQ(*s.attribute(f.slot, "AXTitle"), AXValue("Insert selector A"));
    EXPECT_EQ(*s.attribute(f.slot, "AXRole"), AXValue("AXButton"));
    EXPECT_EQ(*s.attribute(f.slot, "AXPosition"), AXValue(Point{20, 180}));
    EXPECT_EQ(*s.attribute(f.slot, "AXParent"), AXValue(f.inserts));
    EXPECT_EQ(*s.attribute(f.window, "AXParent"), AXValue(app));
    EXPECT_EQ(*s.attribute(app, "AXWindows"), AXValue(AXArray{f.window}));
    EXPECT_EQ(*s.attribute(f.inserts, "AXChildren"), AXValue(AXArray{f.slot}));
    EXPECT_EQ(*s.pid(f.slot), daw);

    struct Case {
        Element element;
        std::string attribute;
        AXError code;
    };
    std::vector<Case> cases{
        {f.slot, "AXNoSuchThing", AXError::attributeUnsupported},
        {s.application(999), "AXWindows", AXError::cannotComplete}, // no app answers for that process
        {s.systemWide(), "AXFocusedUIElement", AXError::noValue},   // nothing focused yet
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.attribute(c.element, c.attribute).error(), c.code) << c.attribute;

    s.setValue(f.slot, "AXDescription", AXValue());
    EXPECT_EQ(s.attribute(f.slot, "AXDescription").error(), AXError::noValue);

    s.remove(f.inserts);
    EXPECT_EQ(s.attribute(f.slot, "AXTitle").error(), AXError::invalidElement);
    EXPECT_EQ(s.pid(f.slot).error(), AXError::invalidElement);
    EXPECT_EQ(*s.attribute(f.window, "AXChildren"), AXValue(AXArray{f.field}));

    s.setTrusted(false);
    EXPECT_EQ(s.attribute(f.window, "AXTitle").error(), AXError::apiDisabled);
    EXPECT_EQ(s.perform(f.window, "AXRaise"), AXError::apiDisabled);
}

TEST(SimulatedUiScene, BatchReadsBoxPerItemErrorsAndCanBeRefusedWhole) {
    EditWindow f;
    auto& s = f.scene;
    std::vector<std::string> names{"AXRole", "AXTitle", "AXIdentifier", "AXChildren"};
    s.fail(Call::attribute, AXError::cannotComplete, 1, f.slot, "AXTitle");
    auto values = s.attributes(f.slot, names);
    ASSERT_TRUE(values);
    ASSERT_EQ(values->size(), 4u);
    EXPECT_EQ((*values)[0], AXValue("AXButton"));
    EXPECT_EQ((*values)[1], AXValue(AXError::cannotComplete));
    EXPECT_EQ((*values)[2], AXValue(AXError::attributeUnsupported));
    EXPECT_EQ((*values)[3], AXValue(AXArray{}));
    // The fault was for one call only.
    EXPECT_EQ((*s.attributes(f.slot, names))[1], AXValue("Insert selector A"));

    s.appFor(daw).noBatchReads();
    EXPECT_EQ(s.attributes(f.slot, names).error(), AXError::notImplemented);
    EXPECT_EQ(*s.attribute(f.slot, "AXTitle"), AXValue("Insert selector A"));

    s.fail(Call::attributes, AXError::apiDisabled, 2);
    EXPECT_EQ(s.attributes(f.window, names).error(), AXError::apiDisabled);
    EXPECT_EQ(s.attributes(f.window, names).error(), AXError::apiDisabled);
    EXPECT_EQ(s.attributes(f.window, names).error(), AXError::notImplemented);
}

TEST(SimulatedUiScene, ActionsRunTheirHandlersAndOpenMenus) {
    EditWindow f;
    auto& s = f.scene;
    EXPECT_EQ(*s.actionNames(f.slot), std::vector<std::string>{"AXPress"});
    EXPECT_EQ(s.perform(f.field, "AXPress"), AXError::actionUnsupported);
    EXPECT_EQ(s.perform(f.slot, "AXPress"), AXError::success);
    auto menuWindow = f.scene.builder(f.menu).windowNumber();
    EXPECT_EQ(s.topMenu(), menuWindow);
    EXPECT_EQ(s.windowOrder().front(), menuWindow);
    EXPECT_EQ(s.perform(f.menu, "AXCancel"), AXError::success);
    EXPECT_EQ(s.topMenu(), std::nullopt);

    EXPECT_EQ(s.perform(f.plugin, "AXPick"), AXError::success);
    EXPECT_EQ(f.picked, std::vector<std::string>{"EQ3 7-Band"});

    // A handler may answer a code of its own; a vanishing element answers "invalid" after its last call.
    s.builder(f.field).action("AXConfirm",
                              [](SimulatedUiScene&, Element) { return AXError::cannotComplete; });
    EXPECT_EQ(s.perform(f.field, "AXConfirm"), AXError::cannotComplete);
    s.vanishAfter(f.field, 1);
    EXPECT_EQ(s.perform(f.field, "AXConfirm"), AXError::cannotComplete);
    EXPECT_EQ(s.perform(f.field, "AXConfirm"), AXError::invalidElement);
}

TEST(SimulatedUiScene, SettingValuesMovesWindowsAndRefusesWhatCannotBeSet) {
    EditWindow f;
    auto& s = f.scene;
    EXPECT_EQ(s.setAttribute(f.field, "AXValue", AXValue("Bass")), AXError::success);
    EXPECT_EQ(*s.attribute(f.field, "AXValue"), AXValue("Bass"));
    EXPECT_EQ(s.setAttribute(f.slot, "AXValue", AXValue("x")), AXError::illegalArgument);
    EXPECT_EQ(s.setAttribute(f.slot, "AXBogus", AXValue("x")), AXError::attributeUnsupported);
    EXPECT_EQ(s.setAttribute(f.window, "AXPosition", AXValue(Point{100, 50})), AXError::success);
    EXPECT_EQ(*s.attribute(f.slot, "AXPosition"), AXValue(Point{120, 230}));
    auto list = s.onScreenWindows();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->front().bounds, (Rect{100, 50, 800, 600}));
}

TEST(SimulatedUiScene, ElementAtHitsTheDeepestVisibleElementOfTheTopmostWindow) {
    EditWindow f;
    auto& s = f.scene;
    auto other = s.app(77, "com.example.Other", "Other");
    auto cover = other.window("Cover", {0, 0, 100, 100});
    EXPECT_EQ(*s.elementAt(s.systemWide(), {25, 185}), f.slot);
    EXPECT_EQ(*s.elementAt(s.systemWide(), {15, 155}), f.inserts);
    EXPECT_EQ(*s.elementAt(s.systemWide(), {50, 50}), Element(cover));
    EXPECT_EQ(*s.pid(*s.elementAt(s.systemWide(), {50, 50})), 77);
    EXPECT_EQ(s.elementAt(s.systemWide(), {1500, 900}).error(), AXError::noValue);
    EXPECT_EQ(s.elementAt(f.window, {25, 185}).error(), AXError::illegalArgument);
    s.setHidden(f.slot, true);
    EXPECT_EQ(*s.elementAt(s.systemWide(), {25, 185}), f.inserts);
}

TEST(SimulatedUiScene, InputClicksHoversTypesDragsAndEscapes) {
    EditWindow f;
    auto& s = f.scene;
    auto click = [&](Point p) {
        s.post({MouseEvent::Kind::down, platform::MouseButton::left, p});
        EXPECT_TRUE(s.buttonDown(platform::MouseButton::left));
        s.post({MouseEvent::Kind::up, platform::MouseButton::left, p});
        EXPECT_FALSE(s.buttonDown(platform::MouseButton::left));
    };
    click({25, 185});
    EXPECT_EQ(s.topMenu(), s.builder(f.menu).windowNumber());
    s.post({MouseEvent::Kind::moved, platform::MouseButton::left, {230, 205}});
    EXPECT_EQ(s.topMenu(), s.builder(f.submenu).windowNumber());
    EXPECT_EQ(s.pointer(), (Point{230, 205}));
    click({430, 225});
    EXPECT_EQ(f.picked, std::vector<std::string>{"EQ3 7-Band"});
    EXPECT_EQ(s.topMenu(), std::nullopt);

    // Escape closes the open menus one at a time.
    s.perform(f.slot, "AXPress");
    s.postKey({platform::VirtualKey::escape, true, 0, {}}, daw);
    EXPECT_EQ(s.topMenu(), std::nullopt);

    // Typing goes to the focused element; delete takes the last character back.
    s.setFocus(f.field);
    s.postKey({0, true, 0, u"Bäss"}, daw);
    s.postKey({platform::VirtualKey::deleteKey, true, 0, {}}, daw);
    EXPECT_EQ(*s.attribute(f.field, "AXValue"), AXValue("Bäs"));

    s.postKey({platform::VirtualKey::shift, true, 0, {}}, std::nullopt);
    EXPECT_EQ(s.modifierFlags(), platform::ModifierFlag::shift);
    std::optional<DragEvent> dragged;
    s.onDrag([&](SimulatedUiScene&, const DragEvent& d) { dragged = d; });
    s.post({MouseEvent::Kind::down, platform::MouseButton::left, {25, 185}});
    s.post({MouseEvent::Kind::dragged, platform::MouseButton::left, {200, 100}});
    s.post({MouseEvent::Kind::up, platform::MouseButton::left, {320, 25}});
    ASSERT_TRUE(dragged);
    EXPECT_EQ(dragged->source, f.slot);
    EXPECT_EQ(dragged->target, f.field);
    EXPECT_EQ(dragged->flags, platform::ModifierFlag::shift);
    EXPECT_EQ(s.topMenu(), std::nullopt); // a drag is no click
}

TEST(SimulatedUiScene, LatencyPastTheMessagingTimeOutCannotComplete) {
    EditWindow f;
    auto& s = f.scene;
    s.appFor(daw).latency(0.8);
    ASSERT_EQ(s.setMessagingTimeout(s.application(daw), 0.5), AXError::success);
    auto before = f.time.now();
    EXPECT_EQ(s.attribute(f.slot, "AXTitle").error(), AXError::cannotComplete);
    EXPECT_EQ(f.time.now() - before, std::chrono::milliseconds(500));
    ASSERT_EQ(s.setMessagingTimeout(s.application(daw), 1.0), AXError::success);
    EXPECT_EQ(*s.attribute(f.slot, "AXTitle"), AXValue("Insert selector A"));
    EXPECT_EQ(s.setMessagingTimeout(s.application(daw), -1), AXError::illegalArgument);
}

TEST(SimulatedUiScene, TheWindowListIsFrontToBackAndCanFail) {
    EditWindow f;
    auto& s = f.scene;
    auto other = s.app(77, "com.example.Other", "Other");
    auto front = other.window("Front", {50, 50, 100, 100});
    auto list = s.onScreenWindows();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u); // the closed menus are not on screen
    EXPECT_EQ((*list)[0].number, front.windowNumber());
    EXPECT_EQ((*list)[0].ownerName, "Other");
    EXPECT_EQ((*list)[1].name, std::optional<std::string>("Edit: S"));
    EXPECT_EQ((*list)[1].owner, daw);

    s.bringToFront(daw);
    EXPECT_EQ(s.onScreenWindows()->front().owner, daw);
    EXPECT_EQ(*s.attribute(s.application(daw), "AXFrontmost"), AXValue(true));

    s.failWindowList(1);
    EXPECT_EQ(s.onScreenWindows(), std::nullopt);
    EXPECT_TRUE(s.onScreenWindows());

    s.quit(77);
    EXPECT_EQ(s.onScreenWindows()->size(), 1u);
    EXPECT_EQ(s.attribute(front, "AXTitle").error(), AXError::invalidElement);
}

} // namespace
} // namespace qel::test::sim
