#include "InsertFixtures.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/DAWQuickChannelPolicy.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::insertfixtures;
using V = DAWInsertVariant;
using Variants = std::vector<V>;
using Policy = DAWQuickChannelPolicy;

namespace {

DAWInsertPlan planOn(DAWTarget target, std::string_view slotPattern, int slot, DAWChannel channel) {
    DAWInsertPlan plan;
    plan.target = target;
    plan.menuName = "Comp X";
    plan.snapshot = track(slotPattern, std::move(channel));
    plan.slotIndex = slot;
    return plan;
}

} // namespace

TEST(DAWQuickChannelPolicy, VariantsPerPolicy) {
    const auto ptMono = planOn(DAWTarget::proTools, "x.........", 1, DAWChannel::mono());
    const auto logicMono = planOn(DAWTarget::logic, "x...", 1, DAWChannel::mono());
    const auto logicMonoBlocked = planOn(DAWTarget::logic, "x.x.", 1, DAWChannel::mono());
    const auto ptStereo = planOn(DAWTarget::proTools, "..........", 0, DAWChannel::stereo());

    // Pro Tools already offers the widening: not listed twice.
    EXPECT_EQ(Policy::automatic().variants(ptMono), (Variants{V::native, V::monoToStereo}));
    EXPECT_EQ(Policy::automatic().variants(logicMono), (Variants{V::native, V::monoToStereo}));
    EXPECT_EQ(Policy::automatic().variants(logicMonoBlocked), (Variants{V::native}));
    EXPECT_EQ(Policy::automatic().variants(ptStereo), (Variants{V::native, V::multiMono}));

    EXPECT_EQ(Policy::preferWidening().variants(logicMono), (Variants{V::monoToStereo}));
    EXPECT_EQ(Policy::preferWidening().variants(logicMonoBlocked), Variants{});
    EXPECT_EQ(Policy::preferWidening().variants(ptStereo), (Variants{V::native, V::multiMono}));

    EXPECT_EQ(Policy::approvedWidening(logicMono.snapshot).variants(logicMono), (Variants{V::monoToStereo}));
    EXPECT_EQ(Policy::approvedWidening(ptStereo.snapshot).variants(ptStereo), Variants{});
}

TEST(DAWQuickChannelPolicy, AnApprovalHoldsOnlyForTheSameTrack) {
    const auto approved = track("x...", DAWChannel::mono());
    auto renamed = approved;
    renamed.trackName = "Lead Vox 2";
    const auto policy = Policy::approvedWidening(approved);
    EXPECT_NO_THROW(policy.verify(approved));
    try {
        policy.verify(renamed);
        FAIL() << "a renamed track is another track";
    } catch (const DAWInsertError& e) {
        EXPECT_EQ(e, DAWInsertError(DAWInsertError::Kind::changed));
    }
    EXPECT_NO_THROW(Policy::automatic().verify(renamed));
    EXPECT_NO_THROW(Policy::preferWidening().verify(renamed));
}

TEST(DAWQuickChannelPolicy, OnlyAnAutomaticWideningAsksFirst) {
    const auto snapshot = track("x...", DAWChannel::mono());
    try {
        Policy::automatic().confirm(V::monoToStereo, snapshot);
        FAIL() << "the widening needs consent";
    } catch (const DAWInsertError& e) {
        EXPECT_EQ(e, DAWInsertError::confirmMonoToStereo(snapshot));
        ASSERT_NE(e.snapshot(), nullptr);
        EXPECT_EQ(*e.snapshot(), snapshot);
    }
    EXPECT_NO_THROW(Policy::automatic().confirm(V::native, snapshot));
    EXPECT_NO_THROW(Policy::automatic().confirm(V::multiMono, snapshot));
    EXPECT_NO_THROW(Policy::preferWidening().confirm(V::monoToStereo, snapshot));
    EXPECT_NO_THROW(Policy::approvedWidening(snapshot).confirm(V::monoToStereo, snapshot));
}
