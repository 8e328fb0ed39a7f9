#include "InsertFixtures.h"
#include "PluginCore/Insert/DAWInsertPlan.h"
#include "PluginCore/Insert/DAWInsertVariant.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::insertfixtures;
using V = DAWInsertVariant;
using Variants = std::vector<V>;

namespace {

DAWInsertPlan planOn(DAWTarget target, std::string_view slotPattern, int slot, DAWChannel channel,
                     std::string menuName = "Comp X") {
    DAWInsertPlan plan;
    plan.target = target;
    plan.menuName = std::move(menuName);
    plan.snapshot = track(slotPattern, std::move(channel));
    plan.slotIndex = slot;
    return plan;
}

} // namespace

TEST(DAWInsertVariant, RawValuesAndTitles) {
    EXPECT_EQ(dawInsertVariantFromRaw("monoToStereo"), V::monoToStereo);
    EXPECT_FALSE(dawInsertVariantFromRaw("MonoToStereo"));
    for (auto v : insertVariant::allCases)
        EXPECT_EQ(dawInsertVariantFromRaw(rawValue(v)), v);
    EXPECT_EQ(insertVariant::title(V::native), "Spurformat übernehmen");
    EXPECT_EQ(insertVariant::title(V::monoToStereo), "Mono → Stereo");
    EXPECT_EQ(insertVariant::title(V::multiMono), "Dual / Multi-Mono");
}

TEST(DAWInsertVariant, PreferredVariants) {
    const auto mono = DAWChannel::mono();
    const auto stereo = DAWChannel::stereo();
    // Last slot on a full mono track: nothing behind it, so widening is possible.
    EXPECT_EQ(insertVariant::preferred(planOn(DAWTarget::proTools, "xxxxxxxxx.", 9, mono), std::nullopt),
              (Variants{V::native, V::monoToStereo}));
    // An effect behind the planned slot forbids widening; so does an unreadable one.
    const auto blocked = planOn(DAWTarget::proTools, ".x........", 0, mono);
    EXPECT_EQ(insertVariant::preferred(blocked, std::nullopt), (Variants{V::native}));
    EXPECT_EQ(insertVariant::preferred(blocked, V::monoToStereo), Variants{});
    EXPECT_EQ(insertVariant::preferred(planOn(DAWTarget::proTools, "..?", 0, mono), V::monoToStereo),
              Variants{});
    EXPECT_EQ(insertVariant::preferred(planOn(DAWTarget::proTools, "....", 0, stereo), std::nullopt),
              (Variants{V::native, V::multiMono}));
    // A widener is offered widened first in any DAW, but only where widening is possible.
    EXPECT_EQ(insertVariant::preferred(planOn(DAWTarget::logic, "....", 0, mono, "S1 Imager"), std::nullopt),
              (Variants{V::monoToStereo, V::native}));
    EXPECT_EQ(
        insertVariant::preferred(planOn(DAWTarget::logic, "....", 0, stereo, "S1 Imager"), std::nullopt),
        (Variants{V::native}));
    EXPECT_EQ(insertVariant::preferred(planOn(DAWTarget::logic, "....", 0, mono), std::nullopt),
              (Variants{V::native}));
    // Overrides.
    EXPECT_EQ(insertVariant::preferred(planOn(DAWTarget::logic, "....", 0, mono), V::native),
              (Variants{V::native}));
    EXPECT_EQ(insertVariant::preferred(planOn(DAWTarget::logic, "....", 0, stereo), V::multiMono),
              (Variants{V::multiMono}));
    EXPECT_EQ(insertVariant::preferred(planOn(DAWTarget::logic, "....", 0, mono), V::multiMono), Variants{});
}

TEST(DAWInsertVariant, LogicMenuEntriesAndExpectedFormatChanges) {
    const auto mono = DAWChannel::mono();
    const auto stereo = DAWChannel::stereo();
    const auto surround = *DAWChannel::fromRaw("5.1");
    EXPECT_TRUE(insertVariant::matchesLogicMenu(V::native, "Stereo", stereo));
    EXPECT_TRUE(insertVariant::matchesLogicMenu(V::native, "5.1", surround));
    EXPECT_FALSE(insertVariant::matchesLogicMenu(V::native, "Stereo", mono));
    for (auto entry : {"Mono → Stereo", "Mono to Stereo", "Mono zu Stereo", "mono->stereo"})
        EXPECT_TRUE(insertVariant::matchesLogicMenu(V::monoToStereo, entry, mono)) << entry;
    EXPECT_TRUE(insertVariant::matchesLogicMenu(V::multiMono, "Dual Mono", stereo));
    EXPECT_TRUE(insertVariant::matchesLogicMenu(V::multiMono, "Multi-Mono", surround));
    EXPECT_FALSE(insertVariant::matchesLogicMenu(V::multiMono, "Mono", stereo));

    EXPECT_TRUE(insertVariant::preservesTarget(V::native, stereo, stereo));
    EXPECT_FALSE(insertVariant::preservesTarget(V::native, mono, stereo));
    EXPECT_TRUE(insertVariant::preservesTarget(V::monoToStereo, mono, stereo));
    EXPECT_FALSE(insertVariant::preservesTarget(V::monoToStereo, stereo, mono));
    EXPECT_FALSE(insertVariant::preservesTarget(V::multiMono, stereo, mono));
}
