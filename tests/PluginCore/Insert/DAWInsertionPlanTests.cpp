#include "InsertFixtures.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/DAWInsertion.h"
#include "PluginCore/ProTools/DAWInsertPlanning.h"

#include <functional>
#include <gtest/gtest.h>
#include <variant>

using namespace qel;
using namespace qel::insertfixtures;
using F = PluginFormat;
using T = DAWTarget;
using S = ProToolsInsertSlot;
using Kind = DAWInsertError::Kind;

namespace {

const std::vector<std::string> effect{"Dynamik"};

// Every format any DAW takes, with one VST3 class id for Bitwig.
Plugin everywhere(std::string name = "Comp X") {
    Plugin p = plugin({F::aax, F::au, F::vst3, F::vst}, std::move(name));
    for (auto& i : p.installations)
        if (i.format() == F::vst3)
            i.processorCID = "0123456789ABCDEF0123456789ABCDEF";
    return p;
}

// The planned slot and destination, or the error.
using Outcome = std::variant<std::pair<int, std::string>, DAWInsertError>;

Outcome outcome(const std::function<DAWInsertPlan()>& run) {
    try {
        DAWInsertPlan plan = run();
        EXPECT_EQ(plan.shiftedEffectCount, 0);
        EXPECT_EQ(plan.variant, DAWInsertVariant::native);
        return std::pair{plan.slotIndex, plan.destination()};
    } catch (const DAWInsertError& e) {
        return e;
    }
}

Outcome planned(T target, const DAWTrackSnapshot& snapshot, std::optional<S> slot = std::nullopt,
                const Plugin& p = everywhere(), const std::vector<std::string>& categories = effect) {
    return outcome([&] { return DAWInsertPlanning::plan(p, target, snapshot, categories, slot); });
}

Outcome at(int slot, std::string destination) {
    return std::pair{slot, std::move(destination)};
}
Outcome error(Kind kind) {
    return DAWInsertError(kind);
}

std::string show(const Outcome& o) {
    if (auto* p = std::get_if<0>(&o))
        return std::to_string(p->first) + " " + p->second;
    return std::string("error: ") + std::get<1>(o).what();
}

} // namespace

TEST(DAWInsertionPlan, EveryTargetOverSmallTracks) {
    struct Row {
        T target;
        Outcome empty;     // "...."
        Outcome gaps;      // "x.x."
        Outcome full;      // "xxxx"
        Outcome lateKnown; // ".x.?"
        Outcome tenGapped; // "xx.xxxxxxx"
    };
    const Outcome noFree = error(Kind::noFreeSlot);
    const Outcome unknown = error(Kind::unknownSlots);
    const Row rows[] = {
        // Pro Tools appends after the last used slot; with ten slots read the gap rule fills C.
        {T::proTools, at(0, "Lead Vox · Insert A · Stereo"), at(3, "Lead Vox · Insert D · Stereo"), noFree,
         unknown, at(2, "Lead Vox · Insert C · Stereo")},
        {T::logic, at(0, "Lead Vox · Insert 1 · Stereo"), at(1, "Lead Vox · Insert 2 · Stereo"), noFree,
         at(0, "Lead Vox · Insert 1 · Stereo"), at(2, "Lead Vox · Insert 3 · Stereo")},
        {T::reaper, at(0, "Lead Vox · Insert 1 · Stereo"), at(1, "Lead Vox · Insert 2 · Stereo"), noFree,
         at(0, "Lead Vox · Insert 1 · Stereo"), at(2, "Lead Vox · Insert 3 · Stereo")},
        {T::flStudio, at(0, "Lead Vox · Insert 1 · Stereo"), at(1, "Lead Vox · Insert 2 · Stereo"), noFree,
         at(0, "Lead Vox · Insert 1 · Stereo"), at(2, "Lead Vox · Insert 3 · Stereo")},
        {T::cubase, at(0, "Lead Vox · Insert 1"), at(1, "Lead Vox · Insert 2"), noFree,
         at(0, "Lead Vox · Insert 1"), at(2, "Lead Vox · Insert 3")},
        {T::nuendo, at(0, "Lead Vox · Insert 1"), at(1, "Lead Vox · Insert 2"), noFree,
         at(0, "Lead Vox · Insert 1"), at(2, "Lead Vox · Insert 3")},
        {T::studioPro, at(0, "Lead Vox · Insert 1"), at(1, "Lead Vox · Insert 2"), noFree,
         at(0, "Lead Vox · Insert 1"), at(2, "Lead Vox · Insert 3")},
        {T::ableton, at(0, "Lead Vox · Gerät 1"), at(1, "Lead Vox · Gerät 2"), noFree,
         at(0, "Lead Vox · Gerät 1"), at(2, "Lead Vox · Gerät 3")},
        {T::reason, at(0, "Lead Vox · Insert 1"), at(1, "Lead Vox · Insert 2"), noFree,
         at(0, "Lead Vox · Insert 1"), at(2, "Lead Vox · Insert 3")},
        // Bitwig appends too, without a gap rule.
        {T::bitwig, at(0, "Lead Vox · Gerät 1"), at(3, "Lead Vox · Gerät 4"), noFree, unknown, noFree},
        {T::luna, at(0, "Lead Vox · Insert 1"), at(1, "Lead Vox · Insert 2"), noFree,
         at(0, "Lead Vox · Insert 1"), at(2, "Lead Vox · Insert 3")},
        {T::digitalPerformer, at(0, "Lead Vox · Insert A"), at(1, "Lead Vox · Insert B"), noFree,
         at(0, "Lead Vox · Insert A"), at(2, "Lead Vox · Insert C")},
        {T::mixbus, at(0, "Lead Vox · Insert 1"), at(1, "Lead Vox · Insert 2"), noFree,
         at(0, "Lead Vox · Insert 1"), at(2, "Lead Vox · Insert 3")},
    };
    ASSERT_EQ(std::size(rows), allDAWTargets.size());
    for (const auto& row : rows) {
        const std::string name = rawValue(row.target);
        EXPECT_EQ(show(planned(row.target, track("...."))), show(row.empty)) << name;
        EXPECT_EQ(show(planned(row.target, track("x.x."))), show(row.gaps)) << name;
        EXPECT_EQ(show(planned(row.target, track("xxxx"))), show(row.full)) << name;
        EXPECT_EQ(show(planned(row.target, track(".x.?"))), show(row.lateKnown)) << name;
        EXPECT_EQ(show(planned(row.target, track("xx.xxxxxxx"))), show(row.tenGapped)) << name;
        // An unreadable slot before any free one stops every DAW.
        EXPECT_EQ(show(planned(row.target, track("?..."))), show(unknown)) << name;
        // An instrument goes into REAPER only.
        const Outcome instrument =
            planned(row.target, track("...."), std::nullopt, everywhere(), {"Instrument"});
        if (row.target == T::reaper)
            EXPECT_EQ(show(instrument), show(row.empty));
        else
            EXPECT_EQ(show(instrument), show(error(Kind::unsupportedKind))) << name;
    }
}

TEST(DAWInsertionPlan, SlotChoiceRules) {
    // Pro Tools: after the last used slot, not into the gap at C.
    EXPECT_EQ(show(planned(T::proTools, track("xx.x......"))), show(at(4, "Lead Vox · Insert E · Stereo")));
    EXPECT_EQ(show(planned(T::proTools, track("xx..xxxxxx"))), show(at(2, "Lead Vox · Insert C · Stereo")));
    EXPECT_EQ(show(planned(T::proTools, track("xxxxxxxxxx"))), show(error(Kind::noFreeSlot)));
    EXPECT_EQ(show(planned(T::bitwig, track("xxx"))), show(error(Kind::noFreeSlot)));
    EXPECT_EQ(show(planned(T::ableton, track("?."))), show(error(Kind::unknownSlots)));
    EXPECT_EQ(show(planned(T::ableton, track(".?"))), show(at(0, "Lead Vox · Gerät 1")));
    // Unknown slots past the limit play no part.
    EXPECT_EQ(show(planned(T::proTools, track("xxxxxxxxx.?"))), show(at(9, "Lead Vox · Insert J · Stereo")));

    // REAPER considers 129 slots, however many were read.
    auto reaper = track(std::string(129, 'x') + std::string(71, '.'));
    EXPECT_EQ(show(planned(T::reaper, reaper)), show(error(Kind::noFreeSlot)));
    reaper.slots[128] = DAWSlotState::empty();
    EXPECT_EQ(show(planned(T::reaper, reaper)), show(at(128, "Lead Vox · Insert 129 · Stereo")));
}

TEST(DAWInsertionPlan, UserChosenProToolsSlot) {
    EXPECT_EQ(show(planned(T::proTools, track("x.x......."), S::b)),
              show(at(1, "Lead Vox · Insert B · Stereo")));
    EXPECT_EQ(std::get<1>(planned(T::proTools, track("x.x......."), S::c)),
              DAWInsertError::occupiedSlot(S::c));
    EXPECT_EQ(show(planned(T::proTools, track("x.x......"), S::b)), show(error(Kind::unknownSlots)));
    EXPECT_EQ(show(planned(T::proTools, track("x.x.....?."), S::b)), show(error(Kind::unknownSlots)));
    EXPECT_EQ(show(planned(T::logic, track("x.x......."), S::b)), show(error(Kind::unsupportedKind)));
}

TEST(DAWInsertionPlan, RefusalsInTheirOrder) {
    auto twoTracks = track("....");
    twoTracks.selectedTrackCount = 2;
    EXPECT_EQ(show(planned(T::logic, twoTracks)), show(error(Kind::selection)));
    auto noTrack = track("....");
    noTrack.trackID.clear();
    EXPECT_EQ(show(planned(T::logic, noTrack)), show(error(Kind::selection)));
    auto noSession = track("....");
    noSession.sessionID.clear();
    EXPECT_EQ(show(planned(T::logic, noSession)), show(error(Kind::selection)));
    EXPECT_EQ(show(planned(T::logic, track(""))), show(error(Kind::unknownSlots)));

    // The format is checked first, then the kind, then the selection.
    const Plugin auOnly = plugin({F::au});
    EXPECT_EQ(show(planned(T::proTools, twoTracks, std::nullopt, auOnly)), show(error(Kind::incompatible)));
    EXPECT_EQ(show(planned(T::logic, twoTracks, std::nullopt, auOnly, {"MIDI"})),
              show(error(Kind::unsupportedKind)));

    // Pro Tools' layout check refuses a surround-only build on a stereo track with its own text.
    Plugin surround = plugin({F::aax}, "Royal Mu Surround", "McDSP");
    surround.installations[0].bundleID = "com.mcdsp.aax.royalmusurroundapb";
    EXPECT_EQ(std::get<1>(planned(T::proTools, track(".........."), std::nullopt, surround)).kind(),
              Kind::unavailable);
    EXPECT_EQ(
        show(planned(T::proTools, track("..........", *DAWChannel::fromRaw("5.1")), std::nullopt, surround)),
        show(at(0, "Lead Vox · Insert A · 5.1")));
}

TEST(DAWInsertionPlan, NamesOfThePlan) {
    Plugin p = everywhere("Acme Comp X Mono");
    const DAWInsertPlan logic = DAWInsertPlanning::plan(p, T::logic, track("x..."), effect, std::nullopt);
    EXPECT_EQ(logic.menuName, "Comp X");
    EXPECT_EQ(logic.pluginName, "Acme Comp X Mono");
    EXPECT_EQ(logic.pluginID, p.id);
    EXPECT_EQ(logic.manufacturer, "Acme");
    EXPECT_EQ(logic.snapshot, track("x..."));
    EXPECT_TRUE(logic.proToolsAssignmentNames.empty());

    // Without a channel suffix the product name without its maker.
    EXPECT_EQ(DAWInsertPlanning::plan(everywhere("Acme Comp X"), T::reaper, track("."), effect, std::nullopt)
                  .menuName,
              "Comp X");

    // Pro Tools asks its menu identity: a verified alias replaces the default name.
    Plugin dc2 = plugin({F::aax}, "DC2", "McDSP");
    dc2.installations[0].bundleID = "com.mcdsp.aax.dc2_dualcomp_apb";
    EXPECT_EQ(DAWInsertPlanning::plan(dc2, T::proTools, track(".........."), effect, std::nullopt).menuName,
              "APB DC-2");
}
