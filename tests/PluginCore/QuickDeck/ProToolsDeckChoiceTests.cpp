// Quick Deck's decisions on a Pro Tools variant and position choice: the options, the two facts of
// a mono track with effects behind the marked insert, the narrowing to a requested variant and
// whether a quick insert may go ahead without asking.

#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/QuickDeck/ProToolsDeckChoice.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

using namespace pro_tools_deck;
using Slot = ProToolsInsertSlot;
using Variant = DAWInsertVariant;

// A track of ten slots with effects in the given ones.
ProToolsVariantChoice track(DAWChannel channel, std::initializer_list<Slot> occupied,
                            std::vector<Variant> variants, std::optional<Slot> anchor = std::nullopt) {
    ProToolsVariantChoice choice;
    choice.pid = 42;
    choice.pluginID = "p";
    choice.snapshot.trackName = "Vox";
    choice.snapshot.selectedTrackCount = 1;
    choice.snapshot.channel = channel;
#pragma push_macro("slots")
#undef slots
    choice.snapshot.slots.assign(10, DAWSlotState::empty());
    for (auto slot : occupied)
        choice.snapshot.slots[static_cast<std::size_t>(proToolsInsertSlot::rawValue(slot))] =
            DAWSlotState::occupied("FX");
#pragma pop_macro("slots")
    choice.variants = std::move(variants);
    choice.anchor = anchor;
    return choice;
}

ProToolsInsertPlacement direct(Slot slot) {
    return {ProToolsInsertPlacement::Kind::direct, slot, {}};
}

std::string errorText(const std::function<void()>& run) {
    try {
        run();
    } catch (const DAWInsertError& error) {
        return error.what();
    }
    return "(no error)";
}

TEST(ProToolsDeckChoiceTest, TwoVariantsWithoutPlacementsAreAChoiceOfTwo) {
    auto choice = track(DAWChannel::mono(), {}, {Variant::native, Variant::monoToStereo});
    EXPECT_EQ(options(choice),
              (std::vector<Option>{{Variant::native, std::nullopt}, {Variant::monoToStereo, std::nullopt}}));
    EXPECT_EQ(deckStep(choice, DAWQuickChannelPolicy::automatic()), DeckStep::choose());
    EXPECT_EQ(choice.channelPolicy, DAWQuickChannelPolicy::automatic());
}

TEST(ProToolsDeckChoiceTest, MonoTrackWithEffectsBehindTheAnchorWidensOnlyAtTheEnd) {
    auto choice = track(DAWChannel::mono(), {Slot::a, Slot::b, Slot::d}, {Variant::monoToStereo}, Slot::b);
    EXPECT_TRUE(hasEffectsAfterAnchorOnMono(choice));
    EXPECT_TRUE(needsWideningAtEnd(choice));
    const auto atEnd = ProToolsInsertPlacement::options(choice.snapshot, std::nullopt);
    ASSERT_FALSE(atEnd.empty());
    EXPECT_EQ(options(choice), (std::vector<Option>{{Variant::monoToStereo, atEnd.front()}}));
    EXPECT_EQ(deckStep(choice, DAWQuickChannelPolicy::automatic()), DeckStep::choose());

    // A full track has no end position: no option, and the quick insert fails as changed.
    auto full =
        track(DAWChannel::mono(),
              {Slot::a, Slot::b, Slot::c, Slot::d, Slot::e, Slot::f, Slot::g, Slot::h, Slot::i, Slot::j},
              {Variant::monoToStereo}, Slot::b);
    EXPECT_TRUE(options(full).empty());
    EXPECT_EQ(errorText([&] { deckStep(full, DAWQuickChannelPolicy::automatic()); }),
              DAWInsertError::message(DAWInsertError::Kind::changed));
}

TEST(ProToolsDeckChoiceTest, TheSameTrackWithOtherVariantsOrNoAnchor) {
    auto both =
        track(DAWChannel::mono(), {Slot::b, Slot::d}, {Variant::native, Variant::monoToStereo}, Slot::b);
    EXPECT_EQ(deckStep(both, DAWQuickChannelPolicy::automatic()), DeckStep::choose());

    auto native = track(DAWChannel::mono(), {Slot::b, Slot::d}, {Variant::native}, Slot::b);
    native.placements = {direct(Slot::c)};
    EXPECT_EQ(deckStep(native, DAWQuickChannelPolicy::automatic()),
              DeckStep::insert(Variant::native, direct(Slot::c)));
    // Widening asked for: with effects behind the anchor the user must confirm the end.
    native.placements = {direct(Slot::c)};
    EXPECT_EQ(deckStep(native, DAWQuickChannelPolicy::preferWidening()), DeckStep::choose());
    EXPECT_FALSE(needsWideningAtEnd(
        track(DAWChannel::stereo(), {Slot::b, Slot::d}, {Variant::monoToStereo}, Slot::b)));
    EXPECT_FALSE(hasEffectsAfterAnchorOnMono(track(DAWChannel::mono(), {}, {}, Slot::b)));
}

TEST(ProToolsDeckChoiceTest, APlacementBetweenEffectsIsNeverTakenSilently) {
    auto choice = track(DAWChannel::stereo(), {Slot::a, Slot::b}, {});
    choice.placements = {{ProToolsInsertPlacement::Kind::between, Slot::b, {{Slot::b, Slot::c}}}};
    EXPECT_EQ(deckStep(choice, DAWQuickChannelPolicy::automatic()), DeckStep::choose());
    choice.placements = {{ProToolsInsertPlacement::Kind::end, Slot::c, {}}};
    EXPECT_EQ(deckStep(choice, std::nullopt),
              DeckStep::insert(std::nullopt,
                               ProToolsInsertPlacement{ProToolsInsertPlacement::Kind::end, Slot::c, {}}));
    choice.placements.clear();
    EXPECT_EQ(errorText([&] { deckStep(choice, std::nullopt); }),
              DAWInsertError::message(DAWInsertError::Kind::changed));
}

TEST(ProToolsDeckChoiceTest, AFixedSlotInsertsAsProposedUnlessWideningMeetsEffectsBehindIt) {
    auto choice = track(DAWChannel::mono(), {Slot::e}, {Variant::native, Variant::monoToStereo});
    choice.fixedSlot = Slot::c;
    EXPECT_EQ(options(choice), (std::vector<Option>{Option{}}));
    EXPECT_EQ(deckStep(choice, DAWQuickChannelPolicy::automatic()),
              DeckStep::insert(std::nullopt, std::nullopt));
    EXPECT_EQ(deckStep(choice, std::nullopt), DeckStep::insert(std::nullopt, std::nullopt));
    EXPECT_EQ(errorText([&] { deckStep(choice, DAWQuickChannelPolicy::preferWidening()); }),
              "Hinter Insert C liegen bereits Effekte. Für Mono → Stereo wähle ausdrücklich einen Platz am "
              "Kettenende oder ändere die Kanalwahl dieser Taste.");
    choice.snapshot.channel = DAWChannel::stereo();
    EXPECT_EQ(deckStep(choice, DAWQuickChannelPolicy::preferWidening()),
              DeckStep::insert(std::nullopt, std::nullopt));
}

TEST(ProToolsDeckChoiceTest, ARequestedVariantNarrowsOrNamesWhatIsMissing) {
    auto choice = track(DAWChannel::mono(), {}, {Variant::native, Variant::monoToStereo});
    selectVariant(choice, Variant::monoToStereo);
    EXPECT_EQ(choice.variants, (std::vector<Variant>{Variant::monoToStereo}));

    auto native = track(DAWChannel::mono(), {}, {Variant::native});
    EXPECT_EQ(errorText([&] { selectVariant(native, Variant::multiMono); }),
              "Pro Tools bietet «Dual / Multi-Mono» für dieses Plugin auf «Vox» an dieser Einfügeposition "
              "nicht an.");
    auto surround = track(DAWChannel{"5.1"}, {}, {Variant::multiMono});
    EXPECT_EQ(errorText([&] { selectVariant(surround, Variant::native); }),
              "Pro Tools bietet «5.1 → 5.1» für dieses Plugin auf «Vox» an dieser Einfügeposition nicht an.");
}

TEST(ProToolsDeckChoiceTest, WideningWithoutVariantsOffersTheEndPositions) {
    auto choice = track(DAWChannel::mono(), {Slot::b, Slot::d}, {}, Slot::b);
    choice.placements = {direct(Slot::c)};
    EXPECT_EQ(deckStep(choice, DAWQuickChannelPolicy::preferWidening()), DeckStep::choose());
    EXPECT_EQ(choice.placements, ProToolsInsertPlacement::options(choice.snapshot, std::nullopt));
}

} // namespace
} // namespace qel
