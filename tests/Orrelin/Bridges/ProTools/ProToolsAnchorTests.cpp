// The anchor on a simulated Pro Tools: the marked insert button, an open plug-in editor and a Mix
// window's strip, read before and after Pro Tools comes forward, as the variant listing reads them.

#include "PluginCore/Insert/InsertLog.h"
#include "ProToolsHarness.h"

#include <fstream>
#include <sstream>

namespace qel::test::protools {
namespace {

using Kind = DAWInsertError::Kind;
using Slot = ProToolsInsertSlot;
using Bridge = ProToolsInsertBridge;

class ProToolsAnchorTest : public ::testing::Test {
protected:
    ProToolsAnchorTest() {
        InsertLog::setDirectory(logs.path());
        InsertLog::setClock(h.sim.clock);
        InsertLog::setEnabled(true);
        h.proTools.offer("Verb W", "Reverb");
        bass = h.proTools.addTrack("Bass", "Stereo");
        vox = h.proTools.addTrack("Lead Vox", "Stereo");
        h.proTools.select(vox);
        h.proTools.load(vox, 0, "Pro-Q 3");
        h.proTools.load(vox, 1, "Comp X");
        h.proTools.load(vox, 2, "Pro-R");
        h.proTools.load(vox, 4, "Pro-Q 3");
        h.proTools.build();
    }
    ~ProToolsAnchorTest() override { InsertLog::setEnabled(false); }

    // The listing without a menu look-up: the anchor and the placements behind it.
    // Another application is in front, so the anchor is read before and after the activation.
    ProToolsVariantChoice offer() {
        h.sim.uiScene.bringToFront(900);
        return h.run([&] {
            return h.bridge.availableVariants(verb, {"Reverb"}, h.proTools.pid(), true, std::nullopt,
                                              installed);
        });
    }
    std::pair<Kind, std::string> refusal() {
        try {
            offer();
        } catch (const DAWInsertError& error) {
            return {error.kind(), error.what()};
        }
        ADD_FAILURE() << "the listing succeeded";
        return {Kind::unavailable, ""};
    }
    std::vector<std::string> logged(const std::string& source) { return loggedMessages(logs.path(), source); }
    void raiseEditWindow() {
        h.sim.uiScene.raise(h.sim.uiScene.builder(h.proTools.editWindow()).windowNumber());
    }

    TempDir logs;
    ProToolsHarness h;
    Plugin verb = aaxPlugin("Verb W", "Acme");
    std::vector<Plugin> installed{aaxPlugin("Pro-Q 3", "FabFilter"), aaxPlugin("Comp X", "Acme"),
                                  aaxPlugin("Pro-R", "FabFilter"), verb};
    int bass = 0, vox = 0;
};

struct EditorCase {
    const char* name;
    std::string track, position, effect;
    std::optional<Slot> anchor;
    Kind kind = Kind::unavailable;
    std::string message; // empty: no failure
};

TEST_F(ProToolsAnchorTest, AnEditorInFrontAnchorsItsSlotOnlyWhenItShowsTheSelectedTracksInsert) {
    const std::vector<EditorCase> cases{
        {"same plug-in in C", "Lead Vox", "Insert C", "Pro-R", Slot::c, Kind::unavailable, ""},
        {"the letter alone, any case", "Lead Vox", " c ", "pro-r", Slot::c, Kind::unavailable, ""},
        {"no insert in capitals", "Lead Vox", "C", "  NO INSERT \n", std::nullopt, Kind::unavailable, ""},
        {"unassigned", "Lead Vox", "C", "unassigned", std::nullopt, Kind::unavailable, ""},
        {"no slot named", "Lead Vox", "Master", "Pro-R", std::nullopt, Kind::unavailable, ""},
        {"another track", "Bass", "INSERT C", "Pro-R", std::nullopt, Kind::unavailable,
         "«Pro-R» ist in Insert C auf «Bass» geöffnet. Ausgewählt ist «Lead Vox». Klicke auf den "
         "gewünschten Kanal und dann auf dessen Insert."},
        {"an empty slot", "Lead Vox", "D", "Pro-R", std::nullopt, Kind::changed, "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Element editor = h.proTools.editorWindow(c.track, c.position, c.effect);
        if (c.message.empty()) {
            const auto choice = offer();
            EXPECT_EQ(choice.anchor, c.anchor);
            if (c.anchor == Slot::c) {
                EXPECT_EQ(choice.placements, ProToolsInsertPlacement::options(choice.snapshot, Slot::c));
            }
        } else {
            const auto [kind, message] = refusal();
            EXPECT_EQ(kind, c.kind);
            if (c.message != "-") {
                EXPECT_EQ(message, c.message);
            }
        }
        h.sim.uiScene.remove(editor);
    }
    EXPECT_EQ(h.proTools.presses(), 0);
}

struct FocusCase {
    const char* name;
    int slot;
    bool onSelector;
    std::optional<Slot> anchor;
};

TEST_F(ProToolsAnchorTest, TheFocusedInsertButtonOfTheSelectedStripAnchorsAnOccupiedSlot) {
    const std::vector<FocusCase> cases{
        {"assignment B", 1, false, Slot::b},
        {"selector E", 4, true, Slot::e},
        {"empty D", 3, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.proTools.focus(c.onSelector ? h.proTools.selector(vox, c.slot)
                                      : h.proTools.assignment(vox, c.slot));
        EXPECT_EQ(offer().anchor, c.anchor);
    }
    // An editor of the same slot agrees; one of another slot is refused, naming both.
    h.proTools.focus(h.proTools.assignment(vox, 4));
    const Element same = h.proTools.editorWindow("Lead Vox", "E", "Pro-Q 3");
    EXPECT_EQ(offer().anchor, Slot::e);
    h.sim.uiScene.remove(same);
    h.proTools.editorWindow("Lead Vox", "C", "Pro-R");
    EXPECT_EQ(refusal(),
              std::pair(Kind::unavailable,
                        std::string("Das Pluginfenster zeigt Insert C, der markierte Insert ist E. "
                                    "Klicke noch einmal auf den gewünschten Insert.")));
}

TEST_F(ProToolsAnchorTest, AMarkedMixInsertCountsOnlyOnTheSelectedTrackOfTheSameSession) {
    h.proTools.showMix({0, 0, 1400, 900});
    h.proTools.addMixStrip(bass);
    h.proTools.addMixStrip(vox);
    h.proTools.focus(h.proTools.mixAssignment(vox, 1));
    EXPECT_EQ(offer().anchor, Slot::b);
    // The Mix window is brought back behind the Edit window for the read and stays open.
    EXPECT_EQ(h.proTools.windowTitles().size(), 2u);

    h.proTools.focus(h.proTools.mixAssignment(bass, 1));
    EXPECT_EQ(refusal(),
              std::pair(Kind::unavailable,
                        std::string("Im Mixfenster ist Insert B auf «Bass» markiert. Ausgewählt ist "
                                    "«Lead Vox». Klicke auf den gewünschten Kanal und dann auf dessen "
                                    "Insert.")));

    h.proTools.focus(h.proTools.mixAssignment(vox, 1));
    h.sim.uiScene.setValue(*h.proTools.mixWindow(), "AXTitle", platform::AXValue(std::string("Mix: Other")));
    EXPECT_EQ(refusal(),
              std::pair(Kind::unavailable,
                        std::string("Der markierte Mix-Insert und das Editfenster lassen sich keiner "
                                    "gemeinsamen Pro-Tools-Session zuordnen.")));

    // A labelled button in a window that is no Mix window cannot be tied to a channel.
    auto floating = h.proTools.window("Mix: Song", {100, 100, 200, 200});
    auto button = floating.group().button("Insert Assignment B");
    h.sim.uiScene.setValue(floating, "AXTitle", platform::AXValue(std::string("Floating")));
    h.proTools.focus(button);
    EXPECT_EQ(refusal(),
              std::pair(Kind::unavailable,
                        std::string("Pro Tools zeigt Insert B, aber sein Kanal lässt sich nicht "
                                    "bestätigen. Klicke auf den Kanal und dann auf dessen Insert.")));
    EXPECT_EQ(h.proTools.presses(), 0);
}

TEST_F(ProToolsAnchorTest, WithoutAnAnchorAnOpenEditorOfAnotherTrackIsNotedOnce) {
    h.proTools.editorWindow("Bass", "Insert A", "Pro-Q 3");
    raiseEditWindow();
    const auto choice = offer();
    EXPECT_EQ(choice.anchor, std::nullopt);
    EXPECT_EQ(
        logged("Pro Tools Anker"),
        std::vector<std::string>{"Pluginfenster «Pro-Q 3» in Insert A auf «Bass» ist offen, ausgewählt ist "
                                 "«Lead Vox». Vellumo setzt am Ende von «Lead Vox» ein."});

    // With an editor of the selected track among the open windows nothing is noted.
    h.proTools.editorWindow("Lead Vox", "Insert A", "Pro-Q 3");
    raiseEditWindow();
    EXPECT_EQ(offer().anchor, std::nullopt);
    EXPECT_EQ(logged("Pro Tools Anker").size(), 1u);
}

TEST_F(ProToolsAnchorTest, AnEditorShowingAnotherProductIsReadAgainOnceAndOnlyAnUnchangedFrontSettlesIt) {
    // Slot C still shows the old plug-in; a moment later it shows what the editor shows.
    h.proTools.editorWindow("Lead Vox", "C", "Pro-Q 3");
    h.sim.uiScene.after(0.05, "Pro Tools updates slot C",
                        [&](sim::SimulatedUiScene&) { h.proTools.load(vox, 2, "Pro-Q 3"); });
    const auto choice = offer();
    EXPECT_EQ(choice.anchor, Slot::c);
    EXPECT_EQ(choice.snapshot.slots[2], DAWSlotState::occupied("Pro-Q 3"));

    // The same, but another window comes to the front meanwhile: the conflict stands.
    h.proTools.load(vox, 3, "Comp X");
    h.proTools.editorWindow("Lead Vox", "D", "Pro-R");
    h.sim.uiScene.after(0.05, "Another window comes forward", [&](sim::SimulatedUiScene&) {
        h.proTools.load(vox, 3, "Pro-R");
        h.proTools.window("Plug-in: Bass - Pro-Q 3", {0, 0, 100, 100});
    });
    try {
        offer();
        ADD_FAILURE() << "the listing succeeded";
    } catch (const Bridge::EditorProductConflict& conflict) {
        EXPECT_EQ(std::string(conflict.what()),
                  "Der Editor zeigt «Pro-R», Insert D auf «Lead Vox» zeigt "
                  "«Comp X». Klicke in Pro Tools erneut auf den gewünschten Insert.");
        EXPECT_EQ(conflict.slot, Slot::d);
    }
    EXPECT_EQ(h.proTools.presses(), 0);
}

TEST_F(ProToolsAnchorTest, WithoutThePermissionToReadAgainAConflictFailsAtOnce) {
    h.proTools.editorWindow("Lead Vox", "B", "Pro-Q 3");
    const auto before = h.sim.clock.now();
    EXPECT_THROW(h.run([&] {
        auto session = h.bridge.readSession(h.sim.uiScene.application(h.proTools.pid()));
        bool canRecheck = false;
        return h.bridge.focusedInsert(session, installed, canRecheck, true);
    }),
                 Bridge::EditorProductConflict);
    EXPECT_EQ(h.sim.clock.now(), before);
}

TEST_F(ProToolsAnchorTest, AnUnreadableSessionBeforeActivationFailsOnlyWhenAnAnchorIsInEvidence) {
    // The bridge shows the hidden track list for its own read after the activation.
    h.proTools.setView("Track List", false);
    EXPECT_EQ(offer().anchor, std::nullopt);

    h.proTools.setView("Track List", false);
    h.proTools.focus(h.proTools.assignment(vox, 1));
    const auto [kind, message] = refusal();
    EXPECT_EQ(kind, Kind::unavailable);
    EXPECT_TRUE(message.starts_with("Vellumo liest die ausgewählte Spur aus der Spurliste")) << message;
}

TEST(ProToolsAnchorRules, TheReadingBeforeActivationWinsWhenTheLaterOneHasNoSlot) {
    DAWTrackSnapshot snapshot;
    snapshot.trackName = "Lead Vox";
    DAWTrackSnapshot other = snapshot;
    other.trackName = "Bass";
    using Reading = Bridge::PreActivationReading;
    struct Case {
        std::optional<Reading> previous;
        std::optional<Slot> current;
        std::optional<Slot> anchor;
        bool changed = false;
    };
    const std::vector<Case> cases{
        {std::nullopt, Slot::c, Slot::c},
        {Reading{snapshot, Slot::b}, std::nullopt, Slot::b},
        {Reading{snapshot, Slot::b}, Slot::b, Slot::b},
        {Reading{snapshot, std::nullopt}, Slot::d, Slot::d},
        {Reading{snapshot, Slot::b}, Slot::c, std::nullopt, true},
        {Reading{other, std::nullopt}, std::nullopt, std::nullopt, true},
    };
    for (const auto& c : cases) {
        if (c.changed)
            EXPECT_THROW(Bridge::anchorAfterActivation(c.previous, c.current, snapshot), DAWInsertError);
        else
            EXPECT_EQ(Bridge::anchorAfterActivation(c.previous, c.current, snapshot), c.anchor);
    }
}

} // namespace
} // namespace qel::test::protools
