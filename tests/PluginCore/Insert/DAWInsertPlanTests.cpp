#include "InsertFixtures.h"
#include "PluginCore/Insert/DAWInsertPlan.h"
#include "PluginCore/Insert/ProToolsInsertSlot.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::insertfixtures;

namespace {

DAWInsertPlan planAt(DAWTarget target, int slot, DAWTrackSnapshot snapshot = track("....")) {
    DAWInsertPlan plan;
    plan.target = target;
    plan.pluginID = "id";
    plan.pluginName = "Comp X";
    plan.menuName = "Comp X";
    plan.snapshot = std::move(snapshot);
    plan.slotIndex = slot;
    return plan;
}

} // namespace

TEST(DAWTrackSnapshot, AnySlotChangeMakesItAnotherTrack) {
    auto a = track("x..");
    auto renamed = a;
    renamed.slots[0] = DAWSlotState::occupied("FX1 ");
    EXPECT_NE(a, renamed);
    auto unknown = track("?..");
    auto nowEmpty = track("...");
    EXPECT_NE(unknown, nowEmpty);
    EXPECT_EQ(a, track("x.."));
    auto otherChannel = a;
    otherChannel.channel = DAWChannel::mono();
    EXPECT_NE(a, otherChannel);
}

TEST(DAWInsertPlan, SlotLabelsAreLettersOnlyForProToolsAndDigitalPerformer) {
    struct Case {
        DAWTarget target;
        int slot;
        const char* label;
    };
    const Case cases[] = {
        {DAWTarget::proTools, 0, "A"},
        {DAWTarget::proTools, 9, "J"},
        {DAWTarget::proTools, 26, "27"},
        {DAWTarget::digitalPerformer, 3, "D"},
        {DAWTarget::digitalPerformer, 25, "Z"},
        {DAWTarget::digitalPerformer, 26, "27"},
        {DAWTarget::mixbus, 3, "4"},
        {DAWTarget::logic, 0, "1"},
        {DAWTarget::reaper, 128, "129"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(planAt(c.target, c.slot).slotLabel(), c.label) << rawValue(c.target);
}

TEST(DAWInsertPlan, DestinationOfEveryTarget) {
    // Slot 2 of a mono track: letters where the DAW shows letters, the channel where the DAW has one.
    const std::pair<DAWTarget, const char*> cases[] = {
        {DAWTarget::proTools, "Lead Vox · Insert C · Mono"},
        {DAWTarget::logic, "Lead Vox · Insert 3 · Mono"},
        {DAWTarget::reaper, "Lead Vox · Insert 3 · Mono"},
        {DAWTarget::flStudio, "Lead Vox · Insert 3 · Mono"},
        {DAWTarget::cubase, "Lead Vox · Insert 3"},
        {DAWTarget::nuendo, "Lead Vox · Insert 3"},
        {DAWTarget::studioPro, "Lead Vox · Insert 3"},
        {DAWTarget::ableton, "Lead Vox · Gerät 3"},
        {DAWTarget::reason, "Lead Vox · Insert 3"},
        {DAWTarget::bitwig, "Lead Vox · Gerät 3"},
        {DAWTarget::luna, "Lead Vox · Insert 3"},
        {DAWTarget::digitalPerformer, "Lead Vox · Insert C"},
        {DAWTarget::mixbus, "Lead Vox · Insert 3"},
    };
    for (const auto& [target, text] : cases)
        EXPECT_EQ(planAt(target, 2, track("....", DAWChannel::mono())).destination(), text)
            << rawValue(target);
}

TEST(DAWInsertPlan, ConfirmedDestinationNamesTheEffectBeforeAndTheMoves) {
    auto snapshot = track("x.x.");
    snapshot.slots[1] = DAWSlotState::occupied("Comp");
    auto plan = planAt(DAWTarget::logic, 2, snapshot);
    plan.shiftedEffectCount = 1;
    EXPECT_EQ(plan.confirmedDestination(),
              "Lead Vox · Insert 3 · Stereo · hinter «Comp» · 1 Effekt nach hinten verschoben");
    plan.shiftedEffectCount = 3;
    EXPECT_EQ(plan.confirmedDestination(),
              "Lead Vox · Insert 3 · Stereo · hinter «Comp» · 3 Effekte nach hinten verschoben");

    // Nothing behind an empty slot, a nameless effect, slot 0 or a slot past what was read.
    snapshot.slots[1] = DAWSlotState::occupied("");
    EXPECT_EQ(planAt(DAWTarget::logic, 2, snapshot).confirmedDestination(), "Lead Vox · Insert 3 · Stereo");
    EXPECT_EQ(planAt(DAWTarget::logic, 3, snapshot).confirmedDestination(),
              "Lead Vox · Insert 4 · Stereo · hinter «FX3»");
    EXPECT_EQ(planAt(DAWTarget::logic, 4, snapshot).confirmedDestination(), "Lead Vox · Insert 5 · Stereo");
    EXPECT_EQ(planAt(DAWTarget::logic, 0, snapshot).confirmedDestination(), "Lead Vox · Insert 1 · Stereo");
    EXPECT_EQ(planAt(DAWTarget::logic, 9, snapshot).confirmedDestination(), "Lead Vox · Insert 10 · Stereo");
}

TEST(DAWInsertPlan, ChainDestinationSpansItsSlots) {
    EXPECT_EQ(planAt(DAWTarget::proTools, 4).confirmedChainDestination(3), "Lead Vox · Inserts C–E");
    EXPECT_EQ(planAt(DAWTarget::reaper, 4).confirmedChainDestination(2), "Lead Vox · FX 4–5");
    EXPECT_EQ(planAt(DAWTarget::digitalPerformer, 27).confirmedChainDestination(3),
              "Lead Vox · Inserts Z–28");
    EXPECT_EQ(planAt(DAWTarget::logic, 2).confirmedChainDestination(3), "Lead Vox · Inserts 1–3");
    // The chain's own Pro Tools limit: its first slot is a letter only within A to J.
    EXPECT_EQ(planAt(DAWTarget::proTools, 12).confirmedChainDestination(2), "Lead Vox · Inserts 12–M");
    // One effect, or more effects than slots before the last, read as the single destination.
    EXPECT_EQ(planAt(DAWTarget::reaper, 4).confirmedChainDestination(1), "Lead Vox · Insert 5 · Stereo");
    EXPECT_EQ(planAt(DAWTarget::proTools, 1).confirmedChainDestination(3), "Lead Vox · Insert B · Stereo");
}

TEST(ProToolsInsertSlot, EditorLabelsAndRawValues) {
    using S = ProToolsInsertSlot;
    EXPECT_EQ(proToolsInsertSlot::fromEditorLabel("Insert c"), S::c);
    EXPECT_EQ(proToolsInsertSlot::fromEditorLabel("  C \n"), S::c);
    EXPECT_EQ(proToolsInsertSlot::fromEditorLabel("INSERT C"), S::c);
    EXPECT_EQ(proToolsInsertSlot::fromEditorLabel("j"), S::j);
    EXPECT_FALSE(proToolsInsertSlot::fromEditorLabel("INSERT K"));
    EXPECT_FALSE(proToolsInsertSlot::fromEditorLabel("Insert C1"));
    EXPECT_FALSE(proToolsInsertSlot::fromEditorLabel("InsertC"));
    EXPECT_FALSE(proToolsInsertSlot::fromEditorLabel(""));
    EXPECT_EQ(proToolsInsertSlot::fromRaw(9), S::j);
    EXPECT_FALSE(proToolsInsertSlot::fromRaw(10));
    EXPECT_FALSE(proToolsInsertSlot::fromRaw(-1));
}
