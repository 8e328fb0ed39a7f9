// The Logic bridge's building blocks against the scene: the Accessibility primitives and their
// bounds, the focused editor's name bar, the inspector destination, the chain anchor, and the drag
// gesture's own guards.

#include "LogicHarness.h"

namespace qel::test::logic {
namespace {

using Kind = DAWInsertError::Kind;
using platform::Point;

class LogicPrimitives : public ::testing::Test {
protected:
    LogicHarness h;
    sim::SimulatedUiScene& scene = h.sim.uiScene;

    // Every line of the transcript that posts input.
    std::vector<std::string> input() {
        std::vector<std::string> out;
        for (const auto& line : scene.transcript().lines())
            if (line.find("] mouse ") != std::string::npos || line.find("] key ") != std::string::npos)
                out.push_back(line.substr(line.find("] ") + 2));
        return out;
    }
};

TEST_F(LogicPrimitives, ReadingsNeverFailLoudly) {
    auto window = scene.appFor(h.logic.pid()).window("Probe", {900, 700, 100, 100});
    auto rich = window.staticText("x");
    rich.attr("AXValue", platform::AttributedText{"Channel EQ"});
    auto number = window.staticText("x");
    number.attr("AXValue", 7);
    EXPECT_EQ(h.bridge.string(rich, "AXValue"), "Channel EQ");
    EXPECT_EQ(h.bridge.string(number, "AXValue"), "");
    EXPECT_EQ(h.bridge.element(number, "AXValue"), std::nullopt);
    EXPECT_TRUE(h.bridge.children(number, "AXValue").empty());
    EXPECT_EQ(h.bridge.frame(number), std::nullopt);
}

TEST_F(LogicPrimitives, DescendantsAreDepthFirstLastChildFirstWithinTheirLimit) {
    auto window = scene.appFor(h.logic.pid()).window("Probe", {900, 700, 100, 100});
    auto root = window.group("root");
    auto a = root.group("A");
    a.group("A1");
    root.group("B");
    root.child("AXMenu", "M").menuItem("hidden");
    std::vector<std::string> titles;
    for (auto e : h.bridge.descendants(root, 3, false))
        titles.push_back(h.bridge.string(e, "AXTitle"));
    EXPECT_EQ(titles, (std::vector<std::string>{"B", "A", "A1"})); // the menu is left out and not counted
    EXPECT_THROW(h.bridge.descendants(root, 2, false), DAWInsertError);
    EXPECT_EQ(h.bridge.descendants(root, 5, true).size(), 5u);
    EXPECT_THROW(h.bridge.descendants(root, 4, true), DAWInsertError);
}

TEST_F(LogicPrimitives, AHitBelongsToTheTwelfthAncestorButNotTheThirteenth) {
    auto window = scene.appFor(h.logic.pid()).window("Probe", {900, 700, 100, 100});
    std::vector<Element> chain;
    auto at = window.group().frame({900, 700, 100, 100});
    chain.push_back(at);
    for (int i = 0; i < 13; ++i) {
        at = at.group().frame({900, 700, 100, 100});
        chain.push_back(at);
    }
    Point inside{950, 750};
    // The deepest is hit; 11 steps up is its 12th element, 12 steps up the 13th.
    EXPECT_TRUE(h.bridge.hitBelongs(inside, chain[chain.size() - 12]));
    EXPECT_FALSE(h.bridge.hitBelongs(inside, chain[chain.size() - 13]));
}

TEST_F(LogicPrimitives, ClicksLandOnlyWhereTheElementReallyShows) {
    h.logic.addChannel("Audio 1", "Stereo");
    auto free = *h.logic.inspectorFreeSlot();
    // Mail is in front and covers nothing of the strip, but it is not Logic.
    EXPECT_THROW(h.bridge.clickAtLiveFrame(free), DAWInsertError);
    // A floating window of another application over the strip, with Logic in front.
    auto notes = scene.app(901, "com.example.Notes", "Notes").window("Notiz", {0, 0, 300, 800}, 3);
    scene.bringToFront(h.logic.pid());
    scene.raise(notes.windowNumber());
    try {
        h.bridge.clickAtLiveFrame(free);
        FAIL();
    } catch (const DAWInsertError& error) {
        EXPECT_EQ(error.kind(), Kind::changed);
    }
    EXPECT_TRUE(input().empty());
    EXPECT_FALSE(h.logic.menuOpen());
}

TEST_F(LogicPrimitives, PressPicksWhereAPickIsOffered) {
    auto window = scene.appFor(h.logic.pid()).window("Probe", {900, 700, 100, 100});
    std::vector<std::string> done;
    auto item = window.menuItem("Stereo");
    item.action("AXPick", [&](auto&, auto) { return done.push_back("pick"), AXError::success; });
    item.action("AXPress", [&](auto&, auto) { return done.push_back("press"), AXError::success; });
    h.bridge.press(item);
    EXPECT_EQ(done, (std::vector<std::string>{"pick"}));
    auto broken = window.menuItem("Mono");
    broken.action("AXPress", [](auto&, auto) { return AXError::failure; });
    try {
        h.bridge.press(broken);
        FAIL();
    } catch (const DAWInsertError& error) {
        EXPECT_STREQ(
            error.what(),
            "Logic hat den Menübefehl nicht bestätigt. Prüfe das offene Menü und versuche es erneut.");
    }
}

TEST_F(LogicPrimitives, TheFocusedEditorIsTheDialogWithOneNameBar) {
    h.logic.addChannel("Audio 1", "Stereo");
    h.logic.load(0, "Channel EQ");
    EXPECT_EQ(h.bridge.focusedEffect(h.logic.pid()), std::nullopt); // the project window has the focus
    h.logic.openEditor(0, 0);
    auto editor = h.bridge.focusedEffect(h.logic.pid());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->channel, "Audio 1");
    EXPECT_EQ(editor->product, "Channel EQ");
    EXPECT_EQ(editor->project, h.logic.mainWindow());

    // A second text in the name bar's place makes the editor unreadable; 12 points above the bottom
    // still counts as the bar.
    auto second = scene.appFor(h.logic.pid()).window("Audio 1", {450, 650, 400, 220});
    second.attr("AXSubrole", "AXDialog");
    second.checkBox().description("Link").frame({460, 660, 20, 20});
    second.staticText("Channel EQ").frame({470, 842, 360, 16});
    EXPECT_EQ(h.bridge.focusedEffect(h.logic.pid())->product, "Channel EQ");
    second.staticText("Audio 1").frame({470, 850, 360, 16});
    EXPECT_EQ(h.bridge.focusedEffect(h.logic.pid()), std::nullopt);
}

TEST(LogicInspectorDestination, OnlyTheSlotRightAfterTheLastEffectsEditor) {
    auto snapshot = [](std::vector<DAWSlotState> slots) {
        return DAWTrackSnapshot{"s", "Spur 1", "Audio 1", 1, DAWChannel::stereo(), std::move(slots)};
    };
    auto on = [](std::string n) { return DAWSlotState::occupied(std::move(n)); };
    auto off = DAWSlotState::empty();
    EXPECT_EQ(LogicInsertBridge::inspectorDestination("Channel EQ", snapshot({on("Channel EQ"), off, off})),
              1);
    auto message = [&](std::vector<DAWSlotState> slots) {
        try {
            LogicInsertBridge::inspectorDestination("Channel EQ", snapshot(std::move(slots)));
        } catch (const DAWInsertError& error) {
            return std::string(error.what());
        }
        return std::string("accepted");
    };
    const std::string hint = "Öffne den Mixer (X) und wähle „Audio 1“, um hinter „Channel EQ“ einzusetzen.";
    EXPECT_EQ(message({on("Channel EQ"), on("Compressor"), off}),
              "Hinter „Channel EQ“ stehen weitere Effekte. " + hint);
    EXPECT_EQ(message({off, on("Channel EQ"), off}), hint);
    EXPECT_EQ(message({on("Compressor"), off}),
              "Logic kann den geöffneten Effekt keinem eindeutigen Insert zuordnen. " + hint);
}

TEST(LogicChainAnchor, ExpectsTheOriginalStripWithTheConfirmedEffectsAfterTheAnchor) {
    auto on = [](std::string n) { return DAWSlotState::occupied(std::move(n)); };
    auto off = DAWSlotState::empty();
    DAWTrackSnapshot original{"s", "mixer:1:0",          "Audio 1",
                              1,   DAWChannel::stereo(), {on("A"), on("E"), on("B"), on("C"), off, off}};
    LogicInsertBridge::ChainAnchor anchor(original, "E", true);
    EXPECT_EQ(anchor.slot, 1);
    EXPECT_EQ(anchor.next(original, {}), 2);
    auto withX = original;
    withX.slots = {on("A"), on("E"), on("X"), on("B"), on("C"), off};
    EXPECT_EQ(anchor.next(withX, {on("X")}), 3);
    EXPECT_THROW(anchor.next(withX, {off}), DAWInsertError);
    auto gap = withX;
    gap.slots = {on("A"), on("E"), off, on("X"), on("B"), on("C")};
    try {
        anchor.next(gap, {on("X")});
        FAIL();
    } catch (const DAWInsertError& error) {
        EXPECT_EQ(error.kind(), Kind::changed);
    }
    // An unreadable slot anywhere leaves the editor's slot undecided.
    auto unknownTail = original;
    unknownTail.slots.push_back(DAWSlotState::unknown());
    EXPECT_THROW(LogicInsertBridge::ChainAnchor(unknownTail, "E", true), DAWInsertError);
    auto inspector = original;
    inspector.trackID = "Spur 1";
    EXPECT_THROW(LogicInsertBridge::ChainAnchor(inspector, "E", true), DAWInsertError);
    EXPECT_THROW(LogicInsertBridge::ChainAnchor(original, "E", false), DAWInsertError);
}

TEST_F(LogicPrimitives, ADragOnANarrowHandlePostsNothingAndARefusedStartOnlyLetsGo) {
    Plugin proQ = audioUnit("Pro-Q 3", "FabFilter", proQUnit);
    scene.bringToFront(h.logic.pid());
    auto yes = [] { return true; };
    auto narrow = [&] {
        return h.run([&] {
            try {
                h.bridge.moveEffect({106, 210}, {106, 180}, {100, 200, 12, 20}, h.logic.pid(), proQ, 3, yes,
                                    yes);
            } catch (const DAWInsertError& error) {
                return error.kind();
            }
            return Kind::unavailable;
        });
    };
    EXPECT_EQ(narrow(), Kind::changed);
    EXPECT_TRUE(input().empty());

    int calls = 0;
    auto onlyOnce = [&] { return ++calls == 1; };
    EXPECT_EQ(h.run([&] {
        try {
            h.bridge.moveEffect({120, 210}, {120, 180}, {100, 200, 40, 20}, h.logic.pid(), proQ, 3, onlyOnce,
                                yes);
        } catch (const DAWInsertError& error) {
            return error.kind();
        }
        return Kind::unavailable;
    }),
              Kind::changed);
    EXPECT_EQ(input(), (std::vector<std::string>{"mouse moved (120, 210)", "mouse down (120, 210)",
                                                 "key 53 down to 700", "key 53 up to 700",
                                                 "mouse up (120, 210) to 700"}));
}

} // namespace
} // namespace qel::test::logic

namespace qel::test::logic {
namespace {

// Logic takes "AXFrontmost" without coming forward; the user brings it forward at `at` seconds.
std::pair<bool, double> activationWith(std::optional<double> at,
                                       platform::AXError answer = AXError::success) {
    LogicHarness h;
    h.logic.addChannel("Audio 1", "Stereo");
    h.sim.uiScene.builder(h.logic.app()).onSet("AXFrontmost", [answer](auto&, auto, auto&) {
        return answer;
    });
    if (at)
        h.user.bringToFront(*at, h.logic.pid());
    bool ok = h.run([&] {
        try {
            h.bridge.activate(h.logic.pid());
            return true;
        } catch (const DAWInsertError& error) {
            EXPECT_STREQ(error.what(), answer == AXError::success
                                           ? "Logic ist nicht im Vordergrund. Öffne das Projektfenster und "
                                             "versuche es erneut."
                                           : "Logic konnte nicht in den Vordergrund wechseln. Öffne das "
                                             "Logic-Projektfenster und versuche es erneut.");
            return false;
        }
    });
    return {ok, h.sim.time.seconds()};
}

TEST(LogicActivation, LogicHasTwoSecondsToComeForward) {
    auto inTime = activationWith(1.85);
    EXPECT_TRUE(inTime.first);
    EXPECT_NEAR(inTime.second, 1.9, 1e-6);
    auto late = activationWith(1.95);
    EXPECT_FALSE(late.first);
    EXPECT_NEAR(late.second, 2.0, 1e-6);
    auto refused = activationWith(std::nullopt, AXError::cannotComplete);
    EXPECT_FALSE(refused.first);
    EXPECT_EQ(refused.second, 0.0);
}

TEST(LogicActivation, AlreadyInFrontItOnlyRaisesTheProjectWindow) {
    LogicHarness h;
    h.logic.addChannel("Audio 1", "Stereo");
    h.sim.uiScene.bringToFront(h.logic.pid());
    h.run([&] { return h.bridge.activate(h.logic.pid()), true; });
    auto lines = h.sim.uiScene.transcript().lines();
    auto has = [&](const std::string& part) {
        return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.find(part) != l.npos; });
    };
    EXPECT_FALSE(has("AXFrontmost"));
    EXPECT_TRUE(has("AXRaise"));
    EXPECT_EQ(h.sim.time.seconds(), 0.0);
}

TEST(LogicInspection, AnInspectorShowingAnotherTrackThanTheSelectedStackRowIsRefused) {
    LogicHarness h;
    h.logic.addChannel("Bass 2", "Stereo");
    h.sim.uiScene.setValue(h.logic.row(0), "AXDescription", "Spur 3 \u201EBass\u201C");
    EXPECT_EQ(
        h.failure([&] { return h.bridge.inspect(h.logic.pid()).snapshot; }).second,
        "Logic zeigt im linken Inspector eine andere Spur als die gewählte Stack-Hauptspur. Wähle im Mixer "
        "den gewünschten Kanal und erzeuge mit Ctrl-T eine eigene Spur dafür.");
    h.sim.uiScene.setValue(h.logic.row(0), "AXDescription", "Spur 3");
    EXPECT_EQ(h.run([&] { return h.bridge.inspect(h.logic.pid()).snapshot; }).trackName, "Bass 2");
}

} // namespace
} // namespace qel::test::logic

namespace qel::test::logic {
namespace {

// A plug-in menu built by hand under a window of Logic's.
class LogicMenuWalk : public ::testing::Test {
protected:
    LogicHarness h;
    sim::ElementBuilder menu =
        h.sim.uiScene.appFor(h.logic.pid()).window("Menü", {900, 0, 100, 100}).child("AXMenu");
    DAWInsertPlan plan(const std::string& name, const std::string& maker,
                       const std::string& channel = "Stereo") {
        DAWInsertPlan p;
        p.target = DAWTarget::logic;
        p.menuName = name;
        p.manufacturer = maker;
        p.snapshot.channel = DAWChannel{channel};
        return p;
    }
    // A product row with its channel rows.
    static void product(sim::ElementBuilder parent, const std::string& name,
                        std::vector<std::string> channels) {
        auto rows = parent.menuItem(name).child("AXMenu");
        for (const auto& c : channels)
            rows.menuItem(c);
    }
    std::vector<std::string> titles(const std::vector<Element>& path) {
        std::vector<std::string> out;
        for (auto e : path)
            out.push_back(h.bridge.string(e, "AXTitle"));
        return out;
    }
    Kind kindOf(const Plugin& plugin, const DAWInsertPlan& p, std::vector<DAWInsertVariant> variants) {
        try {
            h.bridge.pluginPath(menu, plugin, p, variants);
        } catch (const DAWInsertError& error) {
            return error.kind();
        }
        return Kind::unavailable;
    }
};

TEST_F(LogicMenuWalk, AnAudioUnitIsLookedForOnlyUnderItsMaker) {
    auto units = menu.menuItem("Audio Units").child("AXMenu");
    product(units.menuItem("Soundtoys").child("AXMenu"), "Pro-Q 3", {"Stereo"}); // another maker's row
    product(units.menuItem("FabFilter").child("AXMenu"), "Pro-Q 3", {"Stereo", "Dual Mono"});
    product(menu.menuItem("EQ").child("AXMenu"), "Pro-Q 3", {"Stereo"}); // never for an Audio Unit
    Plugin proQ = audioUnit("Pro-Q 3", "FabFilter", proQUnit);
    auto [path, variant] =
        h.bridge.pluginPath(menu, proQ, plan("Pro-Q 3", "FabFilter"), {DAWInsertVariant::native});
    EXPECT_EQ(titles(path), (std::vector<std::string>{"Audio Units", "FabFilter", "Pro-Q 3", "Stereo"}));
    EXPECT_EQ(variant, DAWInsertVariant::native);

    // Only the less preferred variant is offered: that one is taken.
    auto dual = h.bridge.pluginPath(menu, proQ, plan("Pro-Q 3", "FabFilter"),
                                    {DAWInsertVariant::monoToStereo, DAWInsertVariant::multiMono});
    EXPECT_EQ(titles(dual.first).back(), "Dual Mono");
    EXPECT_EQ(dual.second, DAWInsertVariant::multiMono);
}

TEST_F(LogicMenuWalk, TwoRowsOfTheSameAudioUnitAreAmbiguousAndNoneIsChosen) {
    auto maker = menu.menuItem("Audio Units").child("AXMenu").menuItem("FabFilter").child("AXMenu");
    product(maker, "Pro-Q 3", {"Stereo"});
    product(maker, "Pro-Q 3", {"Stereo", "Dual Mono"});
    Plugin proQ = audioUnit("Pro-Q 3", "FabFilter", proQUnit);
    // Ambiguous for the preferred variant although the other one has a single row.
    EXPECT_EQ(
        kindOf(proQ, plan("Pro-Q 3", "FabFilter"), {DAWInsertVariant::native, DAWInsertVariant::multiMono}),
        Kind::ambiguous);
    EXPECT_EQ(kindOf(proQ, plan("Pro-Q 3", "FabFilter"), {DAWInsertVariant::monoToStereo}),
              Kind::pluginNotFound);
}

TEST_F(LogicMenuWalk, ALogicEffectTakesItsShortestPathOutsideTheAudioUnits) {
    product(menu.menuItem("Audio Units").child("AXMenu"), "Channel EQ", {"Stereo"});
    auto favourites = menu.menuItem("Favoriten").child("AXMenu").menuItem("Alle").child("AXMenu");
    product(favourites, "Channel EQ", {"Stereo"});
    product(menu.menuItem("EQ").child("AXMenu"), "Channel EQ", {"Stereo"});
    auto [path, variant] = h.bridge.pluginPath(menu, logicEffect("Channel EQ"), plan("Channel EQ", "Apple"),
                                               {DAWInsertVariant::native});
    EXPECT_EQ(titles(path), (std::vector<std::string>{"EQ", "Channel EQ", "Stereo"}));
}

TEST_F(LogicMenuWalk, AnOversizedMenuIsNotWalkedToTheEnd) {
    auto units = menu.menuItem("Audio Units").child("AXMenu");
    for (int i = 0; i < 2500; ++i)
        units.child("AXGroup");
    try {
        h.bridge.pluginPath(menu, audioUnit("Pro-Q 3", "FabFilter", proQUnit), plan("Pro-Q 3", "FabFilter"),
                            {DAWInsertVariant::native});
        FAIL();
    } catch (const DAWInsertError& error) {
        EXPECT_STREQ(error.what(), "Logic-Menü konnte nicht vollständig geprüft werden.");
    }
}

TEST_F(LogicMenuWalk, TheOpenPluginMenuIsTheOneWithTheAudioUnitsRow) {
    auto window = h.logic.mainWindow();
    h.sim.uiScene.builder(window).child("AXMenu").menuItem("Kopieren");
    auto plugins = h.sim.uiScene.builder(window).child("AXMenu");
    plugins.menuItem("Audio Units");
    EXPECT_EQ(h.bridge.activeMenu(window), plugins.element());
    h.sim.uiScene.builder(window).child("AXMenu").menuItem("Audio Units");
    try {
        h.bridge.activeMenu(window);
        FAIL();
    } catch (const DAWInsertError& error) {
        EXPECT_EQ(error.kind(), Kind::ambiguous);
    }
}

} // namespace
} // namespace qel::test::logic
