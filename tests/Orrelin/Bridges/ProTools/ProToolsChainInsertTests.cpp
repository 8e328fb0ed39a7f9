// Effect chains against a simulated Pro Tools: consecutive slots behind the last insert or from a
// fixed slot, the refusal when the chain does not fit, and the question before inserts would move,
// after which nothing may have changed unless the placement went ahead.

#include "Orrelin/Support/CancellationError.h"
#include "ProToolsHarness.h"
#include "support/sim/OwnDragPresses.h"

#include <utility>

namespace qel::test::protools {
namespace {

using Kind = DAWInsertError::Kind;
using Slot = ProToolsInsertSlot;
using Slots = std::array<std::string, 10>;

// Runs whole effect chains through the bridge against a simulated Pro Tools and compares the
// slots, the pressed menu rows and the hide counters afterwards. The constructor wires the
// bridge's chain hooks to the fixture: a question about moving inserts is recorded and answered by
// a replaceable function, and hiding is merely counted. A test loads inserts, builds the simulated
// windows, then calls the helper that returns a plan or the one that returns the refusal text. The
// plain tests further down skip the simulation and call the bridge's static placement and
// window-position calculations with hand-made input.
class ProToolsChainTest : public ::testing::Test {
protected:
    ProToolsChainTest() {
        ProToolsInsertBridge::ChainHooks hooks;
        hooks.choosePlacement = [this](const ProToolsInsertPlacement& between,
                                       const std::optional<ProToolsInsertPlacement>& end,
                                       std::optional<Slot> anchor, const std::string& track,
                                       const std::vector<std::string>& effects, std::stop_token) {
            // The question is recorded before it is answered, so an answer that throws still
            // leaves its entry for the test to check.
            asked.push_back({between, end, anchor, track, effects});
            // The member is looked up at the moment of asking, so a test can swap the answer
            // between two chains without setting the hooks again.
            return answer(between, end);
        };
        hooks.hideForMoves = [this] {
            ++hides;
            return true;
        };
        hooks.unhide = [this] { ++unhides; };
        h.bridge.setChainHooks(std::move(hooks));
    }

    // Runs the whole chain inside the harness and gives the view back on success and on failure
    // alike. Without the restore in the catch block, a refused chain would leave its view changes
    // behind for the next step of the same test. The exception is rethrown unchanged, so callers
    // can still check its type.
    DAWInsertPlan chain(std::vector<Plugin> plugins, std::optional<Slot> fixedSlot = std::nullopt) {
        std::vector<ChainEffect> effects;
        for (auto& plugin : plugins)
            effects.push_back({std::move(plugin), {"EQ"}});
        return h.run([&] {
            DAWInsertPlan plan;
            try {
                plan = h.bridge.insertChainPrepared(effects, h.proTools.pid(), {}, fixedSlot);
            } catch (...) {
                h.bridge.restoreView(h.proTools.pid());
                throw;
            }
            h.bridge.restoreView(h.proTools.pid());
            return plan;
        });
    }

    // Returns the error text of a chain that must fail. If the chain succeeds, the test is marked
    // as failed and the empty text makes the caller's comparison fail too.
    std::string refusal(std::vector<Plugin> plugins, std::optional<Slot> fixedSlot = std::nullopt) {
        try {
            chain(std::move(plugins), fixedSlot);
        } catch (const std::exception& error) {
            return error.what();
        }
        ADD_FAILURE() << "the chain went in";
        return {};
    }

    struct Question {
        ProToolsInsertPlacement between;
        std::optional<ProToolsInsertPlacement> end;
        std::optional<Slot> anchor;
        std::string track;
        std::vector<std::string> effects;
    };

    ProToolsHarness h;
    Plugin proQ = aaxPlugin("Pro-Q 3", "FabFilter");
    Plugin comp = aaxPlugin("Comp X", "Acme");
    Plugin proR = aaxPlugin("Pro-R", "FabFilter");
    std::vector<Question> asked;
    // By default the offered move is accepted as it stands. Tests replace this to cancel, or to
    // change the track while the question is open.
    std::function<ProToolsInsertPlacement(const ProToolsInsertPlacement&,
                                          const std::optional<ProToolsInsertPlacement>&)>
        answer = [](const ProToolsInsertPlacement& between, const auto&) { return between; };
    // Compared as a pair: the difference is 1 while the application counts as hidden and 0 once it
    // has been shown again.
    int hides = 0;
    int unhides = 0;
};

TEST_F(ProToolsChainTest, AChainGoesBehindTheLastInsertInConsecutiveSlotsWithoutAQuestion) {
    const int track = h.proTools.addTrack("Bus", "Stereo");
    h.proTools.load(track, 0, "EQ3 7-Band");
    h.proTools.load(track, 2, "Dyn3 Compressor");
    h.proTools.build();
    const auto plan = chain({proQ, comp, proR});
    // The plan describes the last effect of the chain. The last insert sits at index 2, so three
    // effects take 3, 4 and 5, and counting three back from index 5 gives the range D to F.
    EXPECT_EQ(plan.slotIndex, 5);
    EXPECT_EQ(plan.confirmedChainDestination(3), "Bus · Inserts D–F");
    // The gap at B stays: the chain follows the last insert, never fills in before it.
    EXPECT_EQ(h.proTools.slotNames(track),
              (Slots{"EQ3 7-Band", "", "Dyn3 Compressor", "Pro-Q 3", "Comp X", "Pro-R", "", "", "", ""}));
    EXPECT_EQ(h.proTools.pressedRows(),
              (std::vector<std::string>{"Pro-Q 3 (stereo)", "Comp X (stereo)", "Pro-R (stereo)"}));
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(hides, 0);
    EXPECT_FALSE(h.proTools.menuOpen());
}

TEST_F(ProToolsChainTest, AFixedStartSlotIsUsedEvenWithInsertsFurtherBack) {
    const int track = h.proTools.addTrack("Bus", "Mono");
    h.proTools.load(track, 0, "EQ3 7-Band");
    h.proTools.load(track, 4, "Dyn3 Compressor");
    h.proTools.build();
    // B and C are both empty, so two effects fit without moving the insert at E, and no question
    // is needed.
    const auto plan = chain({comp, proQ}, Slot::b);
    EXPECT_EQ(plan.confirmedChainDestination(2), "Bus · Inserts B–C");
    EXPECT_EQ(h.proTools.slotNames(track),
              (Slots{"EQ3 7-Band", "Comp X", "Pro-Q 3", "", "Dyn3 Compressor", "", "", "", "", ""}));
    EXPECT_TRUE(asked.empty());
}

TEST_F(ProToolsChainTest, AChainThatCannotBeCompletedIsRefusedBeforeItsFirstEffectGoesIn) {
    const int track = h.proTools.addTrack("Bus", "Stereo");
    h.proTools.load(track, 0, "EQ3 7-Band");
    h.proTools.build();
    // The last effect is not in the menu: the look-up finds out before anything is pressed.
    EXPECT_EQ(refusal({proQ, comp, aaxPlugin("Not Offered", "Acme")}),
              "0 von 3 Effekten bestätigt. Bei «Not Offered» gestoppt. «Not Offered» steht in Pro Tools "
              "nicht im Insert-Menü für «Bus» (Stereo). Manche Plugins gibt es "
              "dort nur als AudioSuite oder nur für ein anderes Kanalformat. Der Slot blieb unverändert.");
    EXPECT_TRUE(h.proTools.pressedRows().empty());
    EXPECT_FALSE(h.proTools.menuOpen());
    // The initialiser names just the first slot; the other nine are empty strings, so this also
    // checks that nothing was left behind further back.
    EXPECT_EQ(h.proTools.slotNames(track), (Slots{"EQ3 7-Band"}));

    // No room: refused before any menu opens.
    const int presses = h.proTools.presses();
    for (int slot = 1; slot < 9; ++slot)
        h.proTools.load(track, slot, "EQ3 7-Band");
    h.proTools.build();
    EXPECT_EQ(refusal({proQ, comp, proR}),
              "Die Kette braucht 3 freie Insert-Plätze auf «Bus» (Stereo). Am Kettenende ist 1 Platz frei.");
    // The count was taken after the first refusal, whose look-up may have pressed things itself.
    // An unchanged number therefore proves that this second refusal pressed nothing at all.
    EXPECT_EQ(h.proTools.presses(), presses);
    EXPECT_EQ(h.proTools.slotNames(track)[9], "");
}

TEST_F(ProToolsChainTest, MovingInsertsIsAskedFirstAndEndsWithNothingChangedWhenItCannotGoAhead) {
    const int track = h.proTools.addTrack("Bus", "Stereo");
    h.proTools.load(track, 0, "EQ3 7-Band");
    h.proTools.build();
    // Kept for the end of the test as well: the Pads track is loaded the same way, so its
    // untouched state equals this one.
    const Slots before = h.proTools.slotNames(track);

    // Cancelled in the question: nothing happens.
    answer = [](const ProToolsInsertPlacement&, const auto&) -> ProToolsInsertPlacement {
        throw CancellationError();
    };
    EXPECT_THROW(chain({proQ, comp}, Slot::a), CancellationError);
    ASSERT_EQ(asked.size(), 1u);
    // Two effects starting at A need A and B, so the insert at A has to move two slots back, to C.
    EXPECT_EQ(asked[0].between.moves, (std::vector<ProToolsInsertPlacement::Move>{{Slot::a, Slot::c}}));
    // With a fixed slot the question carries neither a place at the end as an alternative nor an
    // anchor; the choice is to move the inserts or to cancel.
    EXPECT_EQ(asked[0].end, std::nullopt);
    EXPECT_EQ(asked[0].anchor, std::nullopt);
    EXPECT_EQ(asked[0].track, "Bus");
    EXPECT_EQ(asked[0].effects, (std::vector<std::string>{"Pro-Q 3", "Comp X"}));
    EXPECT_EQ(hides, 0);

    // The user changed the track while the question was open.
    answer = [this, track](const ProToolsInsertPlacement& between, const auto&) {
        // The extra insert at F appears after the track was read and before the answer comes back.
        // The accepted move no longer matches the track and has to be refused, even though F
        // itself is not in the way.
        h.proTools.load(track, 5, "Dyn3 Compressor");
        h.proTools.build();
        return between;
    };
    try {
        chain({proQ, comp}, Slot::a);
        ADD_FAILURE() << "a changed track was accepted";
    } catch (const DAWInsertError& error) {
        EXPECT_EQ(error.kind(), Kind::changed);
    }
    // Still zero, so the changed track is noticed before the application is hidden.
    EXPECT_EQ(hides, 0);

    // Accepted: the insert in the way moves back, the chain lands at A and B, and the application
    // is hidden while the mouse drags.
    const int other = h.proTools.addTrack("Keys", "Stereo");
    // A fresh track is used because the previous step left an additional insert on the first one.
    h.proTools.load(other, 0, "EQ3 7-Band");
    h.proTools.build();
    h.proTools.select(other);
    std::vector<int> hiddenAtPress;
    // Empty for the accepted run and filled in for the last step. The press hook is registered
    // once and has to see that later assignment, so this variable must stay in scope until the end
    // of the test.
    std::function<void()> beforePress;
    sim::onOwnDragPress(h.sim.uiScene, beforePress, [&] { hiddenAtPress.push_back(hides - unhides); });
    answer = [](const ProToolsInsertPlacement& between, const auto&) { return between; };
    const auto plan = chain({proQ, comp}, Slot::a);
    EXPECT_EQ(plan.shiftedEffectCount, 1);
    EXPECT_EQ(plan.confirmedChainDestination(2), "Keys · Inserts A–B");
    EXPECT_EQ(h.proTools.slotNames(other), (Slots{"Pro-Q 3", "Comp X", "EQ3 7-Band"}));
    // One insert moves, so there is one press, and at that press there had been one more hide than
    // unhide.
    EXPECT_EQ(hiddenAtPress, (std::vector<int>{1}));
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(unhides, 1);
    EXPECT_FALSE(h.proTools.menuOpen());

    // The user selects another track before the press: the move is not confirmed, nothing is
    // left moved, and the application comes back with the text naming the track.
    const int pads = h.proTools.addTrack("Pads", "Stereo");
    h.proTools.load(pads, 0, "EQ3 7-Band");
    h.proTools.build();
    h.proTools.select(pads);
    const auto rows = h.proTools.pressedRows();
    // Runs at the press itself, after the drag has been prepared for Pads, so the selection
    // changes at the last possible moment.
    beforePress = [this, other] { h.proTools.select(other); };
    EXPECT_EQ(refusal({proQ, comp}, Slot::a),
              "Die Aktion zwischen den Inserts konnte nicht bestätigt werden. "
              "Prüfe die Kette auf «Pads» in Pro Tools.");
    // The counters run on from the accepted chain: one more hide and one more unhide, which shows
    // that a failed move brings the application back too.
    EXPECT_EQ(hides, 2);
    EXPECT_EQ(unhides, 2);
    EXPECT_EQ(h.proTools.slotNames(pads), before);
    // No new row means that no effect was inserted after the unconfirmed move.
    EXPECT_EQ(h.proTools.pressedRows(), rows);
    EXPECT_FALSE(h.sim.uiScene.buttonDown(platform::MouseButton::left));
}

// Builds a track reading from one character per slot: an x is an occupied slot, anything else an
// empty one. For example, "xxx......." has inserts at A to C and seven free slots behind them. One
// selected track is the default, since another number is refused for that reason alone.
DAWTrackSnapshot snapshotOf(const std::string& occupied, DAWChannel channel = DAWChannel::stereo()) {
    DAWTrackSnapshot snapshot;
    snapshot.trackName = "Bus";
    snapshot.selectedTrackCount = 1;
    snapshot.channel = std::move(channel);
    for (const char c : occupied)
        snapshot.slots.push_back(c == 'x' ? DAWSlotState::occupied("Dyn3") : DAWSlotState::empty());
    return snapshot;
}

TEST(ProToolsChainPlacements, TheRefusalsNameThePositionAndTheFreeSlots) {
    struct Case {
        std::string occupied;
        std::optional<Slot> anchor;
        std::optional<Slot> fixed;
        int count;
        std::string message;
    };
    // What counts as free depends on where the chain starts. Without an anchor it is what lies
    // behind the last insert, here J alone. Behind an anchor at J there is nothing, and the gaps
    // at B and D do not help. From a fixed H, the slots H and J are free around the insert at I,
    // which makes two, one short of the three needed.
    const std::vector<Case> cases{
        {"xxxxxxxxx.", std::nullopt, std::nullopt, 3,
         "Die Kette braucht 3 freie Insert-Plätze auf «Bus» (Stereo). Am Kettenende ist 1 Platz frei."},
        {"x.x.xxxxxx", Slot::j, std::nullopt, 2,
         "Die Kette braucht 2 freie Insert-Plätze auf «Bus» (Stereo). Hinter Insert J sind 0 Plätze frei."},
        {"xxxxxxx.x.", std::nullopt, Slot::h, 3,
         "Die Kette braucht 3 freie Insert-Plätze auf «Bus» (Stereo). Ab Insert H sind 2 Plätze frei."},
    };
    for (const auto& c : cases) {
        try {
            ProToolsInsertBridge::chainPlacements(snapshotOf(c.occupied), c.anchor, c.count, c.fixed);
            ADD_FAILURE() << c.occupied << " fits";
        } catch (const DAWInsertError& error) {
            EXPECT_EQ(error.kind(), Kind::unavailable);
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    // Ten empty slots do not help here: the channel format alone rules the track out.
    try {
        ProToolsInsertBridge::chainPlacements(snapshotOf("..........", DAWChannel::hostManaged()),
                                              std::nullopt, 2, std::nullopt);
        ADD_FAILURE() << "a host-managed track was placed";
    } catch (const DAWInsertError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "«Bus» verwendet DAW-Format. Wähle für eine Pro-Tools-Effektkette "
                  "eine Mono-, Stereo- oder Mehrkanalspur.");
    }
}

TEST(ProToolsChainPlacements, AFixedSlotInsideInsertsMovesThemAndOtherFailuresPassOn) {
    const auto placements =
        ProToolsInsertBridge::chainPlacements(snapshotOf("xxx......."), std::nullopt, 2, Slot::b);
    ASSERT_EQ(placements.size(), 1u);
    EXPECT_EQ(placements[0].kind, ProToolsInsertPlacement::Kind::between);
    EXPECT_EQ(placements[0].slot, Slot::b);
    // Both inserts move by the length of the chain, C to E and B to D, with the rearmost first.
    // The order matters as soon as the shift is shorter than the group: moving by one slot, B
    // would otherwise land on C while C is still taken.
    EXPECT_EQ(placements[0].moves,
              (std::vector<ProToolsInsertPlacement::Move>{{Slot::c, Slot::e}, {Slot::b, Slot::d}}));

    // There is plenty of room, so the refusal can come from nothing but the number of selected
    // tracks, and it has its own kind rather than the one for a lack of space.
    auto twoTracks = snapshotOf("..........");
    twoTracks.selectedTrackCount = 2;
    try {
        ProToolsInsertBridge::chainPlacements(twoTracks, std::nullopt, 2, std::nullopt);
        ADD_FAILURE() << "two selected tracks were placed";
    } catch (const DAWInsertError& error) {
        EXPECT_EQ(error.kind(), Kind::selection);
    }
}

TEST(ProToolsEditorPosition, TheNearestFreePlaceInsideTheDisplayOrNone) {
    using platform::Point;
    using platform::Rect;
    struct Case {
        Rect editor;
        std::vector<Rect> clearing;
        Rect display;
        std::optional<Point> expected;
    };
    const Rect display{0, 0, 1000, 800};
    // An empty result means the editor stays, whether nothing needs clearing or no place would
    // help. The expected values keep 8 points to the edge: 800 - 200 - 8 = 592, and 1000 - 200 - 8
    // = 792. The same margin on both sides leaves 984 points of width, too few for an editor of
    // 990. In the tie, moving down or right is 692 points either way.
    const std::vector<Case> cases{
        // Nothing to clear, or nothing covered: it stays.
        {{100, 100, 300, 200}, {}, display, std::nullopt},
        {{100, 100, 300, 200}, {{600, 600, 50, 50}}, display, std::nullopt},
        // Wider than the usable area.
        {{0, 100, 990, 200}, {{0, 100, 10, 10}}, display, std::nullopt},
        // Down to the bottom edge keeps its x and is the nearest.
        {{100, 100, 300, 200}, {{50, 50, 400, 100}}, display, Point{100, 592}},
        // Equally near with its x kept or its y kept: the kept x comes first.
        {{100, 100, 200, 200}, {{100, 100, 200, 200}}, {0, 0, 1000, 1000}, Point{100, 792}},
        // Every place covers what must stay clear.
        {{100, 100, 200, 200}, {{0, 0, 1000, 800}}, display, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProToolsInsertBridge::editorPosition(c.editor, c.clearing, c.display), c.expected)
            << c.editor.x << "," << c.editor.y;
}

} // namespace
} // namespace qel::test::protools
