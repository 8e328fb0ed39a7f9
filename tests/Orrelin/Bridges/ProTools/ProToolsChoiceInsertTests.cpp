// The user's pick from a variant and placement offer, carried out on a simulated Pro Tools: the
// variant lands in its row, and anything that changed since the offer refuses the pick untouched.

#include "ProToolsHarness.h"
#include "support/sim/OwnDragPresses.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace qel::test::protools {
namespace {

using Kind = DAWInsertError::Kind;
using Slot = ProToolsInsertSlot;
using Placement = ProToolsInsertPlacement;
using Slots = std::array<std::string, 10>;

// Takes an offer of variants and placements from the bridge and hands it back later as the user's
// pick. The constructor prepares a mono and a stereo track with known inserts, but each test still
// has to build the simulated windows before it asks for an offer. Between offer and pick the tests
// alter the request, the track, the focus or the frontmost application. They then check that the
// pick lands in the expected slot and menu row, or that a refused one leaves the inserts as they
// were. The last test covers picks that move inserts and hide the application for the drags.
class ProToolsChoiceTest : public ::testing::Test {
protected:
    ProToolsChoiceTest() {
        h.proTools.offer("Verb W", "Reverb", true);
        kick = h.proTools.addTrack("Kick", "Mono");
        vox = h.proTools.addTrack("Lead Vox", "Stereo");
        h.proTools.load(kick, 0, "Pro-Q 3");
        h.proTools.load(vox, 0, "Pro-Q 3");
        h.proTools.load(vox, 1, "Comp X");
    }

    // Selects the track first, because the offer is made for whatever track is selected. With the
    // automatic flag set and an occupied insert marked, the offer comes back with that insert as
    // its anchor; the tests about placing between inserts depend on this.
    ProToolsVariantChoice offer(int track, bool automatic = false, std::optional<Slot> fixed = std::nullopt) {
        h.proTools.select(track);
        return h.run([&] {
            return h.bridge.availableVariants(verb, {"Reverb"}, h.proTools.pid(), automatic, fixed,
                                              installed);
        });
    }
    // Leaving out the plug-in means the one the offer was made for. Passing another one lets a
    // test pair an offer with a request it does not belong to.
    DAWInsertPlan pick(const ProToolsVariantChoice& choice, std::optional<DAWInsertVariant> variant,
                       std::optional<Placement> placement, const Plugin* plugin = nullptr) {
        return h.run([&] {
            return h.bridge.insertChoice(plugin ? *plugin : verb, {"Reverb"}, h.proTools.pid(), choice,
                                         variant, placement);
        });
    }
    // Catches the insert error alone, so another exception escapes and fails the test rather than
    // passing for a refusal. If the pick succeeds, the returned pair is just a filler next to the
    // recorded failure.
    std::pair<Kind, std::string> refusal(const ProToolsVariantChoice& choice,
                                         std::optional<DAWInsertVariant> variant,
                                         std::optional<Placement> placement, const Plugin* plugin = nullptr) {
        try {
            pick(choice, variant, placement, plugin);
        } catch (const DAWInsertError& error) {
            return {error.kind(), error.what()};
        }
        ADD_FAILURE() << "the pick succeeded";
        return {Kind::unavailable, ""};
    }
    void toFront(platform::Pid pid) { h.sim.uiScene.bringToFront(pid); }

    ProToolsHarness h;
    Plugin verb = aaxPlugin("Verb W", "Acme");
    // Copies the plug-in declared above it. Members are initialised in the order of their
    // declaration, so that one has to stay first.
    std::vector<Plugin> installed{aaxPlugin("Pro-Q 3", "FabFilter"), aaxPlugin("Comp X", "Acme"), verb};
    int kick = 0, vox = 0;
};

TEST_F(ProToolsChoiceTest, EachOfferedVariantLandsInItsOwnRowAtThePickedPlace) {
    h.proTools.build();
    struct Case {
        const char* name;
        int track;
        DAWInsertVariant variant;
        int slot;
        std::string row;
    };
    // The rows build on each other and their order matters. The mono track starts with one insert,
    // so its two picks land at index 1 and then 2; the stereo track starts with two and gets 2 and
    // then 3. Multi-mono uses the mono row even though the track is stereo.
    const std::vector<Case> cases{
        {"mono", kick, DAWInsertVariant::native, 1, "Verb W (mono)"},
        {"mono into stereo", kick, DAWInsertVariant::monoToStereo, 2, "Verb W (mono/stereo)"},
        {"multi-mono", vox, DAWInsertVariant::multiMono, 2, "Verb W (mono)"},
        {"stereo", vox, DAWInsertVariant::native, 3, "Verb W (stereo)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Another application is put in front before each pick, so the insert has to work from
        // there and not just when Pro Tools already has the focus.
        toFront(900);
        const auto choice = offer(c.track);
        ASSERT_NE(std::find(choice.variants.begin(), choice.variants.end(), c.variant),
                  choice.variants.end());
        ASSERT_FALSE(choice.placements.empty());
        const Placement end = choice.placements.front();
        EXPECT_EQ(end.kind, Placement::Kind::end);
        // The list of pressed rows grows over the whole test, so each case looks at the growth by
        // one and at the last entry.
        const auto rows = h.proTools.pressedRows().size();
        const auto plan = pick(choice, c.variant, end);
        EXPECT_EQ(plan.slotIndex, c.slot);
        EXPECT_EQ(plan.variant, c.variant);
        EXPECT_EQ(h.proTools.slotNames(c.track)[std::size_t(c.slot)], "Verb W");
        ASSERT_EQ(h.proTools.pressedRows().size(), rows + 1);
        EXPECT_EQ(h.proTools.pressedRows().back(), c.row);
    }
}

TEST_F(ProToolsChoiceTest, AnOfferForAnotherRequestOrAPickItNeverMadeIsRefusedBeforeProToolsIsTouched) {
    h.proTools.build();
    // Marks the insert at A before the offer is made, which is what gives the offer its anchor.
    h.proTools.focus(h.proTools.assignment(kick, 0));
    const auto choice = offer(kick, true);
    ASSERT_EQ(choice.anchor, Slot::a);
    toFront(900);
    ProToolsVariantChoice restarted = choice;
    restarted.pid = h.proTools.pid() + 1;
    ProToolsVariantChoice widening = choice;
    widening.channelPolicy = DAWQuickChannelPolicy::preferWidening();
    // The track holds a single insert, at A. Pushing it back to B to place an effect there is a
    // combination that this offer does not contain.
    const Placement between{Placement::Kind::between, Slot::b, {{Slot::a, Slot::b}}};
    const Plugin other = aaxPlugin("Comp X", "Acme");
    struct Case {
        const char* name;
        const ProToolsVariantChoice* choice;
        std::optional<DAWInsertVariant> variant;
        std::optional<Placement> placement;
        const Plugin* plugin;
        Kind kind;
        std::string message;
    };
    const std::vector<Case> cases{
        {"another Pro Tools", &restarted, std::nullopt, choice.placements.front(), nullptr, Kind::changed,
         ""},
        {"another plug-in", &choice, std::nullopt, choice.placements.front(), &other, Kind::changed, ""},
        {"a variant never offered", &choice, DAWInsertVariant::multiMono, choice.placements.front(), nullptr,
         Kind::changed, ""},
        {"a placement never offered", &choice, std::nullopt, between, nullptr, Kind::changed, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(*c.choice, c.variant, c.placement, c.plugin).first, c.kind);
    }
    // The other application is still in front and nothing was pressed, so these mismatches are
    // found by comparing the request with the offer, before Pro Tools is activated.
    EXPECT_EQ(h.sim.uiScene.frontmost(), 900);
    EXPECT_EQ(h.proTools.presses(), 0);
}

TEST_F(ProToolsChoiceTest, OnAMonoTrackTheWideningCannotGoBetweenInserts) {
    // A second insert behind the anchor is needed; without it there would be nothing to move and
    // no place between inserts on offer.
    h.proTools.load(kick, 1, "Comp X");
    h.proTools.build();
    h.proTools.focus(h.proTools.assignment(kick, 0));
    auto choice = offer(kick, true);
    ASSERT_EQ(choice.anchor, Slot::a);
    const auto between = std::find_if(choice.placements.begin(), choice.placements.end(),
                                      [](const Placement& p) { return p.kind == Placement::Kind::between; });
    ASSERT_NE(between, choice.placements.end());
    // The offer itself is valid. Changing the policy afterwards asks for the widening without
    // naming a variant, so the refusal has to come from combining it with a place between inserts.
    choice.channelPolicy = DAWQuickChannelPolicy::preferWidening();
    toFront(900);
    EXPECT_EQ(
        refusal(choice, std::nullopt, *between),
        std::pair(Kind::unavailable,
                  std::string("Mono → Stereo braucht einen Platz am Ende der Kette. Wähle «Ans Ende».")));
    EXPECT_EQ(h.sim.uiScene.frontmost(), 900);
    EXPECT_FALSE(h.sim.workspace.self().hidden);
}

TEST_F(ProToolsChoiceTest, AFixedSlotOfferTakesOnlyThePlainPickAndUsesThatSlot) {
    h.proTools.build();
    const auto choice = offer(vox, false, Slot::e);
    // A fixed slot leaves no variant to pick, so naming one does not match the offer. The refusal
    // changes nothing, which is why the same offer can be used again right below.
    EXPECT_EQ(refusal(choice, DAWInsertVariant::native, std::nullopt).first, Kind::changed);
    const auto plan = pick(choice, std::nullopt, std::nullopt);
    // Index 4 is E. The empty slots C and D before it stay empty, since a fixed slot is not pulled
    // forward to the end of the chain.
    EXPECT_EQ(plan.slotIndex, 4);
    EXPECT_EQ(h.proTools.slotNames(vox), (Slots{"Pro-Q 3", "Comp X", "", "", "Verb W"}));
}

TEST_F(ProToolsChoiceTest, WhatChangedSinceTheOfferRefusesThePickAndLeavesTheInsertsAsTheyWere) {
    h.proTools.build();
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<void()> undo;
    };
    // Each change comes with its exact undo, because the next row takes a new offer from the same
    // track and expects the two original inserts. The last undo dereferences the insert menu, so
    // it also counts on the refused pick having left the user's menu open.
    const std::vector<Case> cases{
        {"an insert added", [&] { h.proTools.load(vox, 3, "Comp X"); }, [&] { h.proTools.load(vox, 3, ""); }},
        {"an insert removed", [&] { h.proTools.load(vox, 1, ""); },
         [&] { h.proTools.load(vox, 1, "Comp X"); }},
        {"another track selected", [&] { h.proTools.select(kick); }, [&] { h.proTools.select(vox); }},
        {"another occupied insert marked", [&] { h.proTools.focus(h.proTools.assignment(vox, 0)); },
         [&] { h.proTools.focus(h.proTools.editWindow()); }},
        {"an insert menu open", [&] { h.sim.uiScene.perform(h.proTools.selector(vox, 5), "AXPress"); },
         [&] { h.sim.uiScene.perform(*h.proTools.insertMenu(), "AXCancel"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        toFront(900);
        const auto choice = offer(vox);
        c.change();
        // Read after the change, so the comparison covers what the pick did and not what the user
        // did.
        const auto before = h.proTools.slotNames(vox);
        const auto rows = h.proTools.pressedRows();
        EXPECT_EQ(refusal(choice, DAWInsertVariant::native, choice.placements.front()).first, Kind::changed);
        EXPECT_EQ(h.proTools.slotNames(vox), before);
        EXPECT_EQ(h.proTools.pressedRows(), rows);
        c.undo();
    }
    // Marking the empty target slot itself is no change.
    toFront(900);
    const auto choice = offer(vox);
    // The two inserts at index 0 and 1 put the end of the chain at index 2, and that is the very
    // button marked here.
    h.proTools.focus(h.proTools.selector(vox, 2));
    EXPECT_EQ(pick(choice, DAWInsertVariant::native, choice.placements.front()).slotIndex, 2);
}

TEST_F(ProToolsChoiceTest, APlainPickWithProToolsInFrontDoesNotReadTheFocusBeforehand) {
    h.proTools.build();
    const auto choice = offer(vox);
    // The read before activation would fail: the track list is hidden and an insert button marked.
    h.proTools.setView("Track List", false);
    h.proTools.focus(h.proTools.selector(vox, 3));
    toFront(900);
    const auto [kind, message] = refusal(choice, DAWInsertVariant::native, choice.placements.front());
    EXPECT_TRUE(message.starts_with("Vellumo liest die ausgewählte Spur aus der Spurliste")) << message;

    // The track list is still hidden and the offer is the same. What differs is that Pro Tools is
    // in front, so the reading that failed above is skipped and the pick goes through.
    toFront(h.proTools.pid());
    EXPECT_EQ(pick(choice, DAWInsertVariant::native, choice.placements.front()).slotIndex, 2);
    EXPECT_EQ(h.proTools.slotNames(vox)[2], "Verb W");
}

TEST_F(ProToolsChoiceTest, AMovingPickHidesTheApplicationForTheDragsAndShowsItAgainAfterAFailure) {
    auto& own = h.sim.workspace.self();
    int hops = 0;
    std::vector<bool> hiddenAtPress;
    // Empty during the first case and kept once it is set. The case that is meant to land must
    // therefore stay first in the list.
    std::function<void()> beforePress;
    sim::onOwnDragPress(h.sim.uiScene, beforePress, [&] { hiddenAtPress.push_back(own.hidden); });
    struct Case {
        const char* name;
        bool companion;
        bool userSelectsAnotherTrack;
    };
    for (const Case c : {Case{"lands", false, false}, Case{"drag broken", false, true},
                         Case{"companion, drag broken", true, true}}) {
        SCOPED_TRACE(c.name);
        const Slots original{"Pro-Q 3", "Comp X", "Pro-R"};
        // Resets four slots, not three: the case that lands has pushed the last insert to index 3,
        // and it would otherwise still be there for the next one.
        for (std::size_t slot = 0; slot < 4; ++slot)
            h.proTools.load(vox, int(slot), slot < 3 ? original[slot] : "");
        h.proTools.build();
        h.proTools.focus(h.proTools.assignment(vox, 0));
        const auto choice = offer(vox, true);
        ASSERT_EQ(choice.anchor, Slot::a);
        const auto between =
            std::find_if(choice.placements.begin(), choice.placements.end(),
                         [](const Placement& p) { return p.kind == Placement::Kind::between; });
        ASSERT_NE(between, choice.placements.end());
        // Set again for each case because hiding takes the activation away, and the check at the
        // end of the loop reads it.
        own.active = true;
        // Every hop to the application's own thread of work goes through this function, which
        // counts it and runs it at once. The flag says whether the bridge runs in the companion.
        h.bridge.setOwnApplication({c.companion, [&](std::function<void()> work, std::stop_token) {
                                        ++hops;
                                        work();
                                    }});
        hiddenAtPress.clear();
        if (c.userSelectsAnotherTrack)
            beforePress = [this] { h.proTools.select(kick); };
        toFront(900);
        if (c.userSelectsAnotherTrack) {
            const auto [kind, message] = refusal(choice, std::nullopt, *between);
            EXPECT_EQ(message, "Die Aktion zwischen den Inserts konnte nicht bestätigt werden. Prüfe die "
                               "Kette auf «Lead Vox» in Pro Tools.");
            EXPECT_EQ(h.proTools.slotNames(vox), original);
        } else {
            const auto plan = pick(choice, std::nullopt, *between);
            EXPECT_EQ(plan.slotIndex, 1);
            EXPECT_EQ(plan.shiftedEffectCount, 2);
            EXPECT_EQ(h.proTools.slotNames(vox), (Slots{"Pro-Q 3", "Verb W", "Comp X", "Pro-R"}));
            // Two inserts stand behind the anchor, so there are two drags, and the application was
            // hidden at the press of both.
            EXPECT_EQ(hiddenAtPress, (std::vector<bool>{true, true}));
        }
        // Hidden (which takes the activation) and shown again, with Pro Tools still in front.
        EXPECT_FALSE(own.hidden);
        EXPECT_EQ(own.active, c.companion);
        EXPECT_EQ(h.sim.uiScene.frontmost(), h.proTools.pid());
        EXPECT_FALSE(h.sim.uiScene.buttonDown(platform::MouseButton::left));
    }
    // Hidden and shown again in the application; only asked in the companion.
    EXPECT_EQ(hops, 5);
    const auto lines = h.bridge.insertTiming().lines();
    // The timing lines add up over the three picks. As many ends as begins shows that the step is
    // also closed when a broken drag leaves it by an exception.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "begin Place between existing inserts"), 3);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "end Place between existing inserts"), 3);
}

} // namespace
} // namespace qel::test::protools
