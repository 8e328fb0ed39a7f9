#include "InsertFixtures.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/DAWInsertion.h"
#include "PluginCore/Model/PluginCategory.h"

#include <functional>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::insertfixtures;
using F = PluginFormat;
using T = DAWTarget;
using Kind = DAWInsertError::Kind;

namespace {

DAWInsertError thrown(const std::function<void()>& run) {
    try {
        run();
    } catch (const DAWInsertError& e) {
        return e;
    }
    ADD_FAILURE() << "nothing thrown";
    return DAWInsertError::unavailable("nothing thrown");
}

Plugin vst3WithIDs(std::vector<std::string> ids) {
    Plugin p = plugin({});
    int n = 0;
    for (auto& id : ids) {
        auto i = installation(F::vst3, "/Plug-Ins/Comp X " + std::to_string(n++) + ".vst3");
        i.processorCID = std::move(id);
        p.installations.push_back(std::move(i));
    }
    return p;
}

} // namespace

TEST(DAWInsertion, FormatSupportPerTarget) {
    // Which of the single-format plug-ins each DAW takes (Bitwig apart: it needs a class id).
    struct Row {
        T target;
        std::set<F> accepted;
    };
    const Row rows[] = {
        {T::proTools, {F::aax}},
        {T::logic, {F::au, F::logic}},
        {T::reaper, {F::reaper, F::au, F::vst3, F::vst}},
        {T::flStudio, {F::au, F::vst3, F::vst}},
        {T::cubase, {F::vst3}},
        {T::nuendo, {F::vst3}},
        {T::studioPro, {F::au, F::vst3, F::vst}},
        {T::ableton, {F::au, F::vst3, F::vst}},
        {T::reason, {F::vst3}},
        {T::bitwig, {}},
        {T::luna, {F::au}},
        {T::digitalPerformer, {F::au}},
        {T::mixbus, {F::au, F::vst3, F::vst}},
    };
    for (const auto& row : rows)
        for (auto f : {F::au, F::vst, F::vst3, F::aax, F::logic, F::reaper})
            EXPECT_EQ(DAWInsertion::supports(plugin({f}), row.target), row.accepted.count(f) > 0)
                << rawValue(row.target) << " " << static_cast<int>(f);

    // A bundle reference alone is inserted nowhere.
    Plugin reference = plugin({F::vst3, F::au});
    for (auto& i : reference.installations)
        i.isBundleReference = true;
    for (auto t : allDAWTargets)
        EXPECT_FALSE(DAWInsertion::supports(reference, t)) << rawValue(t);
}

TEST(DAWInsertion, BitwigNeedsExactlyOneClassID) {
    const std::string id = "0123456789abcdef0123456789ABCDEF";
    EXPECT_EQ(DAWInsertion::bitwigProcessorIDs(vst3WithIDs({id, id})),
              (std::set<std::string>{"0123456789ABCDEF0123456789ABCDEF"}));
    EXPECT_TRUE(DAWInsertion::supports(vst3WithIDs({id, "0123456789ABCDEF0123456789abcdef"}), T::bitwig));
    EXPECT_FALSE(DAWInsertion::supports(vst3WithIDs({id, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"}), T::bitwig));
    EXPECT_FALSE(DAWInsertion::supports(vst3WithIDs({id.substr(1)}), T::bitwig));
    EXPECT_FALSE(DAWInsertion::supports(vst3WithIDs({id + "\n"}), T::bitwig));
    EXPECT_FALSE(DAWInsertion::supports(vst3WithIDs({"G123456789ABCDEF0123456789ABCDEF"}), T::bitwig));
    auto referenced = vst3WithIDs({id});
    referenced.installations[0].isBundleReference = true;
    EXPECT_FALSE(DAWInsertion::supports(referenced, T::bitwig));
}

TEST(DAWInsertion, EffectsAndInstruments) {
    const Plugin p = plugin({F::vst3});
    const std::vector<std::string> instrument{"Instrument"};
    EXPECT_FALSE(DAWInsertion::supportsAudioEffect(p, instrument));
    EXPECT_FALSE(DAWInsertion::supportsAudioEffect(p, {"EQ", "MIDI"}));
    EXPECT_TRUE(DAWInsertion::supportsAudioEffect(p, {"EQ", "no such category"}));
    EXPECT_TRUE(DAWInsertion::supportsAudioEffect(p, {}));
    for (auto t : allDAWTargets) {
        EXPECT_EQ(DAWInsertion::supportsInstrument(p, instrument, t), t == T::reaper) << rawValue(t);
        EXPECT_EQ(DAWInsertion::supportsInsertion(p, instrument, t), t == T::reaper) << rawValue(t);
    }
    // Categories by title or abbreviation count too.
    EXPECT_FALSE(DAWInsertion::supportsAudioEffect(p, {category::title(PluginCategory::instrument)}));

    Plugin shell = p;
    for (auto& i : shell.installations)
        i.isBundleReference = true;
    EXPECT_FALSE(DAWInsertion::supportsAudioEffect(shell, {"EQ"}));
    EXPECT_FALSE(DAWInsertion::supportsInstrument(shell, instrument, T::reaper));

    EXPECT_TRUE(DAWInsertion::menuMatches("Pro-Q 3", "pro q3"));
    EXPECT_FALSE(DAWInsertion::menuMatches("Pro-Q 3", "Pro-Q 4"));
}

TEST(DAWInsertion, ValidateStopsOnAnyChange) {
    DAWInsertPlan plan;
    plan.target = T::logic;
    plan.snapshot = track("x..");
    plan.slotIndex = 1;
    EXPECT_NO_THROW(DAWInsertion::validate(plan, track("x..")));

    auto renamed = track("x..", DAWChannel::stereo(), "Lead Vox 2");
    EXPECT_EQ(thrown([&] { DAWInsertion::validate(plan, renamed); }), DAWInsertError(Kind::changed));
    EXPECT_EQ(thrown([&] { DAWInsertion::validate(plan, track("xx.")); }), DAWInsertError(Kind::changed));
    // The planned slot taken in the plan's own snapshot, or outside the track.
    plan.slotIndex = 0;
    EXPECT_EQ(thrown([&] { DAWInsertion::validate(plan, track("x..")); }), DAWInsertError(Kind::changed));
    plan.slotIndex = 3;
    EXPECT_EQ(thrown([&] { DAWInsertion::validate(plan, track("x..")); }), DAWInsertError(Kind::changed));
    plan.slotIndex = -1;
    EXPECT_EQ(thrown([&] { DAWInsertion::validate(plan, track("x..")); }), DAWInsertError(Kind::changed));
}

TEST(DAWInsertion, ChainStart) {
    EXPECT_EQ(DAWInsertion::chainStart(track("x.."), 2, 15), 1);
    EXPECT_EQ(DAWInsertion::chainStart(track("..."), 2, 15), 0);
    EXPECT_EQ(DAWInsertion::chainStart(track(".x......"), 3, 5), 2);
    // Appended after the last used slot, never into a gap.
    EXPECT_EQ(DAWInsertion::chainStart(track("..x..."), 2, 15), 3);

    EXPECT_EQ(thrown([] { DAWInsertion::chainStart(track("x.."), 1, 15); }), DAWInsertError(Kind::selection));
    EXPECT_EQ(thrown([] { DAWInsertion::chainStart(track("x.."), 3, 2); }), DAWInsertError(Kind::selection));
    EXPECT_EQ(thrown([] { DAWInsertion::chainStart(track(""), 2, 15); }), DAWInsertError(Kind::selection));
    auto twoTracks = track("...");
    twoTracks.selectedTrackCount = 2;
    EXPECT_EQ(thrown([&] { DAWInsertion::chainStart(twoTracks, 2, 15); }), DAWInsertError(Kind::selection));
    EXPECT_EQ(thrown([] { DAWInsertion::chainStart(track("..?"), 2, 15); }),
              DAWInsertError(Kind::unknownSlots));
    EXPECT_EQ(thrown([] { DAWInsertion::chainStart(track("x.."), 3, 15); }),
              DAWInsertError(Kind::noFreeSlot));
    EXPECT_EQ(thrown([] { DAWInsertion::chainStart(track("..x"), 2, 15); }),
              DAWInsertError(Kind::noFreeSlot));
    EXPECT_EQ(thrown([] { DAWInsertion::chainStart(track(".x......"), 3, 4); }),
              DAWInsertError(Kind::noFreeSlot));
}
