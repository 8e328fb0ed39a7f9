// Placing effects between inserts on a simulated Pro Tools: the inserts in the way move back by
// synthetic drags, a blocking editor is pushed aside and put back, and the user breaking a step
// never leaves the mouse button down or a move half done.

#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Insert/ChainInsertFailure.h"
#include "PluginCore/Insert/InsertLog.h"
#include "ProToolsHarness.h"

#include <fstream>
#include <functional>
#include <sstream>

namespace qel::test::protools {
namespace {

using Kind = DAWInsertError::Kind;
using Slots = std::array<std::string, 10>;
using Move = ProToolsInsertPlacement::Move;
using Event = platform::MouseEvent;
using S = ProToolsInsertSlot;

// Drives the placement between inserts step by step and records the mouse events the bridge sends.
// One helper reads the track and hands the effects, the moves and the probe slot to the bridge;
// another test class performs a single move on its own. A hook runs at each recorded event, and
// tests use it to act as the user in the middle of a drag. The results are read from the slots,
// from the events and from the log, which goes to a temporary directory. The text here is the
// refusal for a drag that could not be confirmed.
const std::string unconfirmedAction = "Die Aktion zwischen den Inserts konnte nicht bestätigt werden. Prüfe "
                                      "die Kette auf «Lead Vox» in Pro Tools.";

// Slots that are not named stay empty, so a comparison with the result covers all ten and not just
// the listed ones.
Slots slotsWith(std::initializer_list<std::pair<int, std::string>> filled) {
    Slots s{};
    for (const auto& [index, name] : filled)
        s[std::size_t(index)] = name;
    return s;
}

// The moves are carried out in the order given, so callers list the rearmost insert first. To free
// B before Beta and Gamma, C goes to D and then B to C.
ProToolsInsertPlacement between(S slot, std::vector<Move> moves) {
    return {ProToolsInsertPlacement::Kind::between, slot, std::move(moves)};
}

class ProToolsDragTest : public ::testing::Test {
protected:
    ProToolsDragTest() {
        // The log settings belong to the class and not to an object, so they outlive a test; the
        // destructor switches logging off again. The simulated clock keeps the log on the same
        // time as the scene.
        InsertLog::setDirectory(logs.path());
        InsertLog::setClock(h.sim.clock);
        InsertLog::setEnabled(true);
        track = h.proTools.addTrack("Lead Vox", "Stereo");
        h.proTools.addTrack("Bass", "Stereo");
        h.proTools.load(track, 0, "Alpha");
        h.proTools.load(track, 1, "Beta");
        h.proTools.load(track, 2, "Gamma");
        // The bridge shows the second bank for the read; the restore hides it again.
        h.proTools.setView("Inserts F-J", false);
        h.proTools.build();
        // Our drag events, and the user's doings hooked to them.
        h.sim.uiScene.onMouse([this](sim::SimulatedUiScene& scene, const Event& event) {
            // Events from another source are neither recorded nor passed to the hook. A mouse
            // press that a test posts for the user therefore does not upset the count of presses
            // and releases.
            if (event.source != Event::Source::privateState)
                return;
            // Recorded before the hook runs, so the list already holds the current event when a
            // test reacts to it.
            events.push_back(event);
            if (hook)
                hook(scene, event);
        });
    }
    ~ProToolsDragTest() override { InsertLog::setEnabled(false); }

    std::vector<std::string> logged(const std::string& source) { return loggedMessages(logs.path(), source); }

    // As the chain insert calls it: Pro Tools brought forward, the track read, the placement, and
    // the view put back whatever the outcome.
    DAWInsertPlan place(const std::vector<Plugin>& plugins, const ProToolsInsertPlacement& placement,
                        std::optional<S> anchor = std::nullopt, std::stop_token stop = {}) {
        std::vector<ChainEffect> effects;
        for (const auto& plugin : plugins)
            effects.push_back({plugin, {"EQ"}});
        // The look-up needs an empty slot to open its menu on. Without moves that is the target
        // slot; otherwise it is the target of the first move, which has to be free for that move
        // anyway. With C to D and B to C, the probe is D.
        const std::optional<S> probe = placement.moves.empty() ? placement.slot : placement.moves.front().to;
        return h.run([&] {
            auto& bridge = h.bridge;
            const Pid pid = h.proTools.pid();
            try {
                // The track is read in the same run as the placement, so the session handed over
                // is current when the bridge starts to compare against it.
                auto session = bridge.readSession(bridge.focusedApp(pid, {}));
                auto plan =
                    bridge.placeEffects(effects, session, pid, placement, anchor, std::nullopt, probe, stop);
                bridge.restoreView(pid);
                return plan;
            } catch (...) {
                bridge.restoreView(pid);
                throw;
            }
        });
    }

    // Returns the text of any standard exception, which lets the tests compare wording without
    // caring about the error type. A placement that succeeds is recorded as a failure.
    std::string failure(const std::vector<Plugin>& plugins, const ProToolsInsertPlacement& placement,
                        std::optional<S> anchor = std::nullopt) {
        try {
            place(plugins, placement, anchor);
        } catch (const std::exception& error) {
            return error.what();
        }
        ADD_FAILURE() << "the placement succeeded";
        return {};
    }

    int count(Event::Kind kind) const {
        return int(
            std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.kind == kind; }));
    }

    // Every press of ours was released, and nothing holds the button now.
    void expectReleased() {
        EXPECT_EQ(count(Event::Kind::down), count(Event::Kind::up));
        EXPECT_FALSE(h.sim.uiScene.buttonDown(platform::MouseButton::left));
    }

    std::uint32_t windowOf(Element element) { return h.sim.uiScene.builder(element).windowNumber(); }
    platform::Point origin(Element window) {
        return *h.sim.uiScene.valueOf(window, "AXPosition")->get<platform::Point>();
    }

    // Declared before the harness and so destroyed after it, which keeps the log directory in
    // place while the simulation is torn down.
    TempDir logs;
    ProToolsHarness h;
    Plugin proQ = aaxPlugin("Pro-Q 3", "FabFilter");
    Plugin comp = aaxPlugin("Comp X", "Acme");
    int track = 0;
    std::vector<Event> events;
    // May be empty. Tests set it before the placement, and lambdas that keep a counter need to be
    // mutable, because the same object is called for every event.
    std::function<void(sim::SimulatedUiScene&, const Event&)> hook;
    const Slots original = slotsWith({{0, "Alpha"}, {1, "Beta"}, {2, "Gamma"}});
};

TEST_F(ProToolsDragTest, AnEffectBetweenInsertsLandsWhereWantedAndTheOthersKeepTheirOrder) {
    const auto plan = place({proQ}, between(S::b, {{S::c, S::d}, {S::b, S::c}}), S::a);
    EXPECT_EQ(h.proTools.slotNames(track),
              slotsWith({{0, "Alpha"}, {1, "Pro-Q 3"}, {2, "Beta"}, {3, "Gamma"}}));
    EXPECT_EQ(plan.slotIndex, 1);
    EXPECT_EQ(plan.shiftedEffectCount, 2);
    EXPECT_EQ(h.proTools.drops(), 2);
    // Each drag: moved, down, six drag steps ending on the drop point, up there.
    ASSERT_EQ(events.size(), 18u);
    // In the first drag, index 0 is the approach, 1 the press, 2 to 7 the drag steps and 8 the
    // release. The last step has to reach the release point first, otherwise the drop could happen
    // away from the slot that was aimed at.
    EXPECT_EQ(events[7].at, events[8].at);
    EXPECT_EQ(events[8].kind, Event::Kind::up);
    expectReleased();
    EXPECT_FALSE(h.proTools.viewShown("Inserts F-J"));
    EXPECT_FALSE(h.proTools.menuOpen());
}

TEST_F(ProToolsDragTest, AChainOfTwoGoesInBetweenInOneProbe) {
    h.proTools.load(track, 2, "");
    // Without Gamma a single insert is in the way. Two effects need B and C, so Beta goes straight
    // to D in one drag.
    const auto plan = place({proQ, comp}, between(S::b, {{S::b, S::d}}), S::a);
    EXPECT_EQ(h.proTools.slotNames(track),
              slotsWith({{0, "Alpha"}, {1, "Pro-Q 3"}, {2, "Comp X"}, {3, "Beta"}}));
    // As with other chains, the plan describes the last effect: index 2, with the name of the
    // second plug-in.
    EXPECT_EQ(plan.slotIndex, 2);
    EXPECT_EQ(plan.pluginName, "Comp X");
    EXPECT_EQ(plan.shiftedEffectCount, 1);
    expectReleased();
    EXPECT_FALSE(h.proTools.viewShown("Inserts F-J"));
}

TEST_F(ProToolsDragTest, AMissingEffectStopsTheChainBeforeAnythingMoves) {
    // The second effect is the missing one. That no drag was sent shows that the whole chain is
    // looked up before the first insert moves, and not effect by effect.
    const std::string text =
        failure({proQ, aaxPlugin("Nowhere", "Acme")}, between(S::b, {{S::c, S::e}, {S::b, S::d}}), S::a);
    EXPECT_TRUE(text.starts_with("0 von 2 Effekten bestätigt. Bei «Nowhere» gestoppt. ")) << text;
    EXPECT_EQ(h.proTools.slotNames(track), original);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(h.proTools.menuOpen());
}

TEST_F(ProToolsDragTest, TheGuardRefusesBeforeAnyMenuOpens) {
    // From I three effects do not fit; a probe slot that is taken is no probe slot.
    for (const auto& [placement, effects] :
         std::vector<std::pair<ProToolsInsertPlacement, std::vector<Plugin>>>{
             {{ProToolsInsertPlacement::Kind::direct, S::i, {}}, {proQ, comp, proQ}},
             {between(S::b, {{S::b, S::c}}), {proQ}}}) {
        EXPECT_EQ(failure(effects, placement), DAWInsertError::message(Kind::changed));
        EXPECT_EQ(h.proTools.presses(), 0);
    }
}

TEST_F(ProToolsDragTest, TheAnchorsEditorInTheWayIsParkedAndPutBack) {
    // The window spans 250 to 650 across and 140 to 440 down, which covers the slots that are to
    // be dragged. It belongs to the insert used as the anchor, and that is what allows the bridge
    // to push it aside.
    const Element editor =
        h.proTools.editorWindow("Lead Vox", "Insert A", "Alpha", {250, 140, 400, 300}, true);
    const auto plan = place({proQ}, between(S::b, {{S::c, S::d}, {S::b, S::c}}), S::a);
    EXPECT_EQ(plan.shiftedEffectCount, 2);
    EXPECT_EQ(h.proTools.slotNames(track),
              slotsWith({{0, "Alpha"}, {1, "Pro-Q 3"}, {2, "Beta"}, {3, "Gamma"}}));
    // Back at its starting point, although the log below shows that it had been moved down to 772
    // for the drags.
    EXPECT_EQ(origin(editor), (platform::Point{250, 140}));
    const auto diagnosis = logged("Pro Tools Diagnose");
    EXPECT_NE(std::find(diagnosis.begin(), diagnosis.end(),
                        "Editor parken: verschoben von (250.0, 140.0) nach (250.0, 772.0)"),
              diagnosis.end());
    expectReleased();
}

TEST_F(ProToolsDragTest, AParkedEditorTheUserMovedStaysWhereTheUserPutIt) {
    const Element editor =
        h.proTools.editorWindow("Lead Vox", "Insert A", "Alpha", {250, 140, 400, 300}, true);
    // Acts on the first press alone; the flag keeps the second drag from moving the window again.
    // By then the editor is already parked, so its position no longer matches the one the bridge
    // gave it, and putting it back would override the user.
    hook = [&, moved = false](sim::SimulatedUiScene& scene, const Event& event) mutable {
        if (event.kind == Event::Kind::down && !moved) {
            moved = true;
            scene.moveWindow(windowOf(editor), {900, 600});
        }
    };
    place({proQ}, between(S::b, {{S::c, S::d}, {S::b, S::c}}), S::a);
    EXPECT_EQ(origin(editor), (platform::Point{900, 600}));
}

TEST_F(ProToolsDragTest, AnEditorInTheWayWithoutAnAnchorIsNamedAndNothingMoves) {
    h.proTools.editorWindow("Lead Vox", "Insert A", "Alpha", {250, 140, 400, 300}, true);
    // The same editor as before, but no anchor is passed, so the bridge has no leave to move it. C
    // is named because it is the first insert to be dragged.
    const std::string text = failure({proQ}, between(S::b, {{S::c, S::d}, {S::b, S::c}}));
    EXPECT_EQ(text,
              "Insert C auf «Lead Vox» ist im Pro-Tools-Edit-Fenster verdeckt oder ausgeblendet. Blende die "
              "Inserts ein und schiebe störende Plugin-Fenster zur Seite.");
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(h.proTools.slotNames(track), original);
    const auto diagnosis = logged("Pro Tools Diagnose");
    // The log entry names the move that was blocked and the window found on top, with its position
    // and size.
    const auto covered = std::find_if(diagnosis.begin(), diagnosis.end(),
                                      [](const std::string& m) { return m.starts_with("Verdeckt C→D: "); });
    ASSERT_NE(covered, diagnosis.end());
    EXPECT_NE(covered->find(" | oben: Pro Tools L3 a1.0 (250.0, 140.0, 400.0, 300.0)"), std::string::npos)
        << *covered;
}

// The user acts at one of our drag events: the n-th event of a kind, counted over all moves.
struct TimelineCase {
    // Becomes the name of the generated test, so it may hold only letters, digits and underscores
    // and must be unique in the table.
    const char* name;
    Event::Kind at;
    // Counted from 1. A drag starts with one approach event, so the second of that kind belongs to
    // the second move.
    int occurrence;
    std::function<void(ProToolsHarness&, sim::SimulatedUiScene&)> act;
    std::string message; // empty: the "changed" text
    Slots slots;         // what the track holds afterwards
    // Counts moves that had been completed, even if they were dragged back afterwards; it is
    // compared with the number in the log.
    int done = 0;        // moves made before the failure
};

class ProToolsDragTimelineTest : public ProToolsDragTest, public ::testing::WithParamInterface<int> {};

std::vector<TimelineCase> timelineCases() {
    const Slots original = slotsWith({{0, "Alpha"}, {1, "Beta"}, {2, "Gamma"}});
    return {
        {"AnotherTrackSelectedBeforeThePress", Event::Kind::moved, 1,
         [](ProToolsHarness& t, sim::SimulatedUiScene&) { t.proTools.select(1); }, unconfirmedAction,
         original},
        {"AnotherAppInFrontDuringTheDrag", Event::Kind::dragged, 3,
         [](ProToolsHarness&, sim::SimulatedUiScene& scene) { scene.bringToFront(900); }, unconfirmedAction,
         original},
        {"AMouseButtonHeldBeforeThePress", Event::Kind::moved, 1,
         [](ProToolsHarness&, sim::SimulatedUiScene& scene) {
             // Delayed a little so that the press falls after the approach event and before the
             // bridge presses the button itself.
             scene.after(0.01, "user presses in Mail", [](sim::SimulatedUiScene& s) {
                 Event press;
                 press.kind = Event::Kind::down;
                 press.at = {1600, 50};
                 s.post(press);
             });
         },
         "", original},
        {"AnEditorOpensOverTheDropSlotBeforeThePress", Event::Kind::moved, 1,
         [](ProToolsHarness& t, sim::SimulatedUiScene&) {
             // The window appears when the drag points have already been worked out, so it is
             // caught only if the slots are checked again right before the press.
             t.proTools.editorWindow("Lead Vox", "Insert B", "Beta", {250, 150, 300, 200}, true);
         },
         "", original},
        // The first move is done and is dragged back once the user lets go.
        {"AModifierHeldBeforeTheSecondPress", Event::Kind::moved, 2,
         [](ProToolsHarness&, sim::SimulatedUiScene& scene) {
             // Option stops the second press, and after 0.2 seconds it is released. The drag back
             // can wait that long, so Gamma returns to C and the track ends up as it began, while
             // the log still counts one move.
             scene.holdModifiers(platform::ModifierFlag::option);
             scene.after(0.2, "user lets go of option", [](sim::SimulatedUiScene& s) { s.holdModifiers(0); });
         },
         "", original, 1},
        // Held on, the key also stops the drag back: the user is told to check the order.
        {"AModifierHeldOnBeforeTheSecondPress", Event::Kind::moved, 2,
         [](ProToolsHarness&, sim::SimulatedUiScene& scene) {
             // Nobody lets go here. Gamma has already gone from C to D and cannot be dragged back,
             // which leaves the gap at C in the expected slots.
             scene.holdModifiers(platform::ModifierFlag::option);
         },
         "Prüfe die Reihenfolge der Inserts auf «Lead Vox» in Pro Tools. Sie konnte nicht automatisch "
         "wiederhergestellt werden.",
         slotsWith({{0, "Alpha"}, {1, "Beta"}, {3, "Gamma"}}), 1},
    };
}

TEST_P(ProToolsDragTimelineTest, TheUserBreakingAStepLeavesNoHalfDoneMoveAndNoButtonDown) {
    const auto c = timelineCases().at(std::size_t(GetParam()));
    SCOPED_TRACE(c.name);
    hook = [&, seen = 0](sim::SimulatedUiScene& scene, const Event& event) mutable {
        // The counter rises for the wanted kind alone and equals the occurrence once, so the later
        // events of the drag back do not set off the action again.
        if (event.kind == c.at && ++seen == c.occurrence)
            c.act(h, scene);
    };
    const std::string text = failure({proQ}, between(S::b, {{S::c, S::d}, {S::b, S::c}}), S::a);
    EXPECT_EQ(text, c.message.empty() ? DAWInsertError::message(Kind::changed) : c.message);
    EXPECT_EQ(h.proTools.slotNames(track), c.slots);
    EXPECT_EQ(count(Event::Kind::down), count(Event::Kind::up));
    // One approach, one press, three drag steps and the release make six events. The release goes
    // to the point of the press, so the insert is let go over its own slot instead of a new one.
    if (c.at == Event::Kind::dragged) {
        // Abandoned where it was pressed.
        ASSERT_EQ(events.size(), 6u);
        EXPECT_EQ(events.back().at, events[1].at);
    }
    const auto diagnosis = logged("Pro Tools Diagnose");
    const std::string counted = "Dazwischen nach " + std::to_string(c.done) + "/2 Verschiebungen: ";
    EXPECT_NE(std::find_if(diagnosis.begin(), diagnosis.end(),
                           [&](const std::string& m) { return m.starts_with(counted); }),
              diagnosis.end());
    EXPECT_FALSE(h.proTools.viewShown("Inserts F-J"));
}

// The parameter is an index into the table, and the range excludes its end, so a new row becomes a
// test without further changes here.
INSTANTIATE_TEST_SUITE_P(Cases, ProToolsDragTimelineTest, ::testing::Range(0, int(timelineCases().size())),
                         [](const ::testing::TestParamInfo<int>& tested) {
                             return std::string(timelineCases()[std::size_t(tested.param)].name);
                         });

TEST_F(ProToolsDragTest, ACancelledInsertStillGetsItsMovesUndone) {
    std::stop_source cancel;
    // Cancelled as the second drag is released: the moves are done, the insert not begun.
    hook = [&, seen = 0](sim::SimulatedUiScene&, const Event& event) mutable {
        // The second release ends the second drag, so both moves count as made when the stop is
        // requested.
        if (event.kind == Event::Kind::up && ++seen == 2)
            cancel.request_stop();
    };
    EXPECT_THROW(place({proQ}, between(S::b, {{S::c, S::d}, {S::b, S::c}}), S::a, cancel.get_token()),
                 CancellationError);
    EXPECT_EQ(h.proTools.slotNames(track), original);
    // Two drops to make room and two to put the inserts back. The drags back have to run even
    // though the stop token is already set, or the cancelled insert would leave a gap.
    EXPECT_EQ(h.proTools.drops(), 4);
    const auto diagnosis = logged("Pro Tools Diagnose");
    EXPECT_NE(std::find_if(
                  diagnosis.begin(), diagnosis.end(),
                  [](const std::string& m) { return m.starts_with("Dazwischen nach 2/2 Verschiebungen: "); }),
              diagnosis.end());
    expectReleased();
}

// One move driven directly on the bridge.
class ProToolsMoveTest : public ProToolsDragTest {
protected:
    // The optional function runs after the track was read and before the move starts, so whatever
    // it does happens behind the back of the snapshot. The result is the track as read after the
    // drag.
    DAWTrackSnapshot move(Move m, std::function<void()> before = {}) {
        return h.run([&] {
            const Pid pid = h.proTools.pid();
            const auto app = h.bridge.focusedApp(pid, {});
            const auto session = h.bridge.readSession(app);
            if (before)
                before();
            return h.bridge.moveInsert(m, session.snapshot, app, pid);
        });
    }
    Kind moveFailure(Move m, std::function<void()> before = {}) {
        try {
            move(m, std::move(before));
        } catch (const DAWInsertError& error) {
            return error.kind();
        }
        ADD_FAILURE() << "the move succeeded";
        return Kind::changed;
    }
};

TEST_F(ProToolsMoveTest, AMoveFromAnEmptySlotOrOntoATakenOneSendsNoMouseEvent) {
    // E is empty, so there is nothing to drag, and B is taken. Both are refused from the reading
    // alone, before the mouse is touched.
    for (const Move m : {Move{S::e, S::f}, Move{S::a, S::b}})
        EXPECT_EQ(moveFailure(m), Kind::changed);
    EXPECT_TRUE(events.empty());
}

TEST_F(ProToolsMoveTest, AHeldModifierDelaysTheMoveAndOneHeldTooLongRefusesIt) {
    h.sim.uiScene.holdModifiers(platform::ModifierFlag::shift);
    const auto after = move({S::c, S::d}, [&] {
        // Scheduled from inside the run, so that the 0.3 seconds count from the start of the move
        // and not from the setup of the test.
        h.sim.uiScene.after(0.3, "user lets go of shift",
                            [](sim::SimulatedUiScene& s) { s.holdModifiers(0); });
    });
    EXPECT_EQ(after.slots[3], DAWSlotState::occupied("Gamma"));
    h.sim.uiScene.holdModifiers(platform::ModifierFlag::command);
    EXPECT_EQ(moveFailure({S::d, S::e}), Kind::changed);
    // The single press belongs to the first move. While the second key stayed down, the bridge
    // gave up without pressing.
    EXPECT_EQ(count(Event::Kind::down), 1);
}

TEST_F(ProToolsMoveTest, ALateMoveIsConfirmedAndAMissingOneIsUnconfirmed) {
    // The drop takes effect a second late and still counts. Once drags are ignored altogether, the
    // waiting runs out and the result is unconfirmed, not changed.
    h.proTools.dragDelay = 1.0;
    EXPECT_EQ(move({S::c, S::d}).slots[3], DAWSlotState::occupied("Gamma"));
    h.proTools.ignoresDrag = true;
    EXPECT_EQ(moveFailure({S::d, S::e}), Kind::unconfirmed);
    const auto diagnosis = logged("Pro Tools Diagnose");
    const auto drag = std::find_if(diagnosis.begin(), diagnosis.end(),
                                   [](const std::string& m) { return m.starts_with("Ziehen "); });
    ASSERT_NE(drag, diagnosis.end());
    // Neighbouring slots are 16 points apart, so D at 165 and E at 181 are the two ends of the
    // drag. The late but successful move wrote no such line, hence the count of one below.
    EXPECT_TRUE(drag->starts_with("Ziehen D→E ohne Wirkung: (350.0, 165.0) → (350.0, 181.0) · ")) << *drag;
    EXPECT_EQ(std::count_if(diagnosis.begin(), diagnosis.end(),
                            [](const std::string& m) { return m.starts_with("Ziehen "); }),
              1);
    expectReleased();
}

TEST_F(ProToolsMoveTest, InsertsBelowTheTrackBandAreScrolledIntoViewBeforeTheDrag) {
    // Together with the two tracks from the constructor, six rows stand above the last track and
    // push it out of the visible part of the window.
    for (int extra = 2; extra < 6; ++extra)
        h.proTools.addTrack("Track " + std::to_string(extra), "Stereo");
    const int low = h.proTools.addTrack("Low", "Stereo");
    h.proTools.load(low, 2, "Gamma");
    h.proTools.select(low);
    h.proTools.build();
    h.proTools.rowsFollowScroll(20);
    const Move m{S::c, S::d};
    const auto [before, after] = h.run([&] {
        const Pid pid = h.proTools.pid();
        const auto session = h.bridge.readSession(h.bridge.focusedApp(pid, {}));
        std::string refused;
        try {
            // Asked once before scrolling to prove that the row really is out of sight; otherwise
            // the scroll could do nothing and the test would still pass.
            h.bridge.dragPoints(m, session, pid, true);
        } catch (const DAWInsertError& error) {
            refused = error.what();
        }
        h.bridge.revealInserts(session, pid);
        // Worked out again from the same session: scrolling changes where the slots are on screen,
        // not which inserts they hold.
        const auto points = h.bridge.dragPoints(m, session, pid, true);
        return std::pair{refused, points.second};
    });
    EXPECT_EQ(before,
              "«Low» ist im Pro-Tools-Editfenster nicht ganz sichtbar. Scrolle die Spur mit ihren Inserts "
              "ins Bild und klicke erneut.");
    EXPECT_LT(after.y, 858);
    EXPECT_EQ(logged("Pro Tools Ansicht").back(), "«Low» für das Verschieben ins Bild gescrollt");
}

TEST(ProToolsShiftPreflight, TheLookUpBeforeAMoveNeverWidensAMonoTrack) {
    using V = DAWInsertVariant;
    struct Case {
        DAWChannel channel;
        std::string menuName;
        std::optional<V> requested;
        std::vector<V> expected;
    };
    // On a mono track the widening is left out wherever the menu offers it. Asked for explicitly,
    // it leaves an empty list, not a fallback to the native variant. On a stereo track both
    // variants remain in order, unless one was requested.
    for (const auto& c : std::vector<Case>{
             {DAWChannel::mono(), "Stereo Imager", std::nullopt, {V::native}}, // widening offered first
             {DAWChannel::mono(), "Pro-Q 3", std::nullopt, {V::native}},       // widening offered second
             {DAWChannel::mono(), "Pro-Q 3", V::monoToStereo, {}},
             {DAWChannel::stereo(), "Pro-Q 3", std::nullopt, {V::native, V::multiMono}},
             {DAWChannel::stereo(), "Pro-Q 3", V::multiMono, {V::multiMono}}}) {
        DAWInsertPlan plan;
        plan.menuName = c.menuName;
        plan.snapshot.channel = c.channel;
        plan.snapshot.slots.assign(10, DAWSlotState::empty());
        plan.slotIndex = 1;
        EXPECT_EQ(ProToolsInsertBridge::shiftPreflightModes(plan, c.requested), c.expected) << c.menuName;
    }
}

} // namespace
} // namespace qel::test::protools
