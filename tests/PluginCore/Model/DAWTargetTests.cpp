#include "PluginCore/Insert/DAWChannel.h"
#include "PluginCore/Model/DAWTarget.h"
#include "PluginCore/ProTools/ProToolsPlugInCache.h"

#include <gtest/gtest.h>

using namespace qel;
using F = PluginFormat;

TEST(DAWTarget, RawValuesAreExact) {
    EXPECT_EQ(dawTargetFromRaw("ableton"), DAWTarget::ableton);
    EXPECT_FALSE(dawTargetFromRaw("Ableton"));
    for (auto t : allDAWTargets)
        EXPECT_EQ(dawTargetFromRaw(rawValue(t)), t);
    EXPECT_EQ(daw::bundleID(DAWTarget::nuendo), "com.steinberg.nuendo15");
    EXPECT_EQ(daw::title(DAWTarget::studioPro), "Fender Studio Pro");
}

TEST(DAWTarget, PreferredFormats) {
    EXPECT_EQ(daw::preferredFormats({DAWTarget::cubase, DAWTarget::luna}),
              (std::vector<F>{F::au, F::vst3, F::vst}));
    EXPECT_EQ(daw::preferredFormats({DAWTarget::proTools, DAWTarget::logic}),
              (std::vector<F>{F::aax, F::au, F::logic}));
    EXPECT_EQ(daw::preferredFormats({DAWTarget::reaper}),
              (std::vector<F>{F::au, F::vst3, F::vst, F::reaper}));
    EXPECT_TRUE(daw::preferredFormats({}).empty());
}

TEST(DAWTarget, ChainHintsFollowChainSupport) {
    const std::string fallback = "Für Plugin-Ketten wähle Pro Tools, Logic Pro, REAPER, Reason, LUNA, "
                                 "Digital Performer oder Mixbus als Ziel.";
    for (auto t : allDAWTargets) {
        EXPECT_EQ(daw::chainPlacementHint(t) == fallback, !daw::supportsEffectChains(t)) << rawValue(t);
        EXPECT_FALSE(daw::insertPlacementHint(t).empty());
    }
    EXPECT_EQ(daw::insertPlacementHint(DAWTarget::cubase), daw::insertPlacementHint(DAWTarget::nuendo));
}

TEST(DAWChannel, LayoutsAndMultichannel) {
    EXPECT_EQ(ProToolsPlugInCache::stemNames().size(), 34u);
    EXPECT_EQ(DAWChannel::trackLayouts().size(), 34u); // the names are unique
    EXPECT_EQ(ProToolsPlugInCache::stemNumber("7.1.2"), 13);
    EXPECT_EQ(ProToolsPlugInCache::stemNumber("9.1.6"), 33);
    auto surround = DAWChannel::fromRaw("5.1");
    ASSERT_TRUE(surround);
    EXPECT_TRUE(surround->isMultichannel());
    EXPECT_FALSE(DAWChannel::fromRaw("stereo"));
    auto managed = DAWChannel::fromRaw("DAW-Format");
    ASSERT_TRUE(managed);
    EXPECT_FALSE(managed->isMultichannel());
    EXPECT_FALSE(DAWChannel::stereo().isMultichannel());
    EXPECT_TRUE(DAWChannel::surround712().isMultichannel());
}
