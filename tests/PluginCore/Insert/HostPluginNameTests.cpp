#include "PluginCore/Insert/HostPluginName.h"

#include <gtest/gtest.h>

using namespace qel;

TEST(HostPluginName, FormatTagBeforeAChannelSuffix) {
    using Split = std::pair<std::string, std::optional<std::string>>;
    EXPECT_EQ(HostPluginName::splitFileFormat("Comp X VST3 (Stereo)"), (Split{"Comp X (Stereo)", "VST3"}));
    EXPECT_EQ(HostPluginName::splitFileFormat("Comp X_vst (m)"), (Split{"Comp X (m)", "VST2"}));
    EXPECT_EQ(HostPluginName::splitFileFormat("Comp X AAX (Mono -> Stereo)"),
              (Split{"Comp X (Mono -> Stereo)", "AAX"}));
    EXPECT_EQ(HostPluginName::splitFileFormat("Comp X AU (m→s)"), (Split{"Comp X (m→s)", "AU"}));
    // No channel suffix, another parenthesis, or nothing before the tag: no tag.
    EXPECT_EQ(HostPluginName::splitFileFormat("Comp X VST3"), (Split{"Comp X VST3", std::nullopt}));
    EXPECT_EQ(HostPluginName::splitFileFormat("Comp X VST3 (Legacy)"),
              (Split{"Comp X VST3 (Legacy)", std::nullopt}));
    EXPECT_EQ(HostPluginName::splitFileFormat(" VST3 (Stereo)"), (Split{" VST3 (Stereo)", std::nullopt}));
    EXPECT_EQ(HostPluginName::splitFileFormat(""), (Split{"", std::nullopt}));
}

TEST(HostPluginName, BlueCatProducts) {
    EXPECT_EQ(HostPluginName::blueCatProduct("BC Chorus 4 Stereo"), "Chorus 4 Stereo");
    EXPECT_EQ(HostPluginName::blueCatProduct("blue cat's Gain 3"), "Gain 3");
    EXPECT_EQ(HostPluginName::blueCatProduct("Blue Cat’s Gain 3"), "Gain 3");
    EXPECT_EQ(HostPluginName::blueCatProduct("BC  -- "), std::nullopt);
    EXPECT_EQ(HostPluginName::blueCatProduct("Gain 3"), std::nullopt);
    EXPECT_EQ(HostPluginName::blueCatProduct("BCGain"), std::nullopt);
}

TEST(HostPluginName, Matching) {
    struct Case {
        const char* shown;
        const char* expected;
        const char* maker;
        bool matches;
    };
    const Case cases[] = {
        {"Comp X VST3 (Stereo)", "Comp X (Stereo)", "Acme", true},
        {"Comp X VST3 (Stereo)", "Comp X AU (Stereo)", "Acme", false},
        {"Comp X VST3", "Comp X", "Acme", false},
        {"Acme: Comp X", "Comp X", "Acme", true},
        {"Acme: Comp X", "Comp X", "Other Maker", false},
        {"comp-x", "Comp X", "", true},
        {"Comp Y", "Comp X", "Acme", false},
        {"BC Chorus 4 Stereo", "Blue Cat’s Chorus 4 Stereo", "Blue Cat Audio", true},
        {"BC Chorus 4 Stereo", "Blue Cat's Flanger 3 Stereo", "Blue Cat Audio", false},
        {"BC Chorus 4 Stereo", "Blue Cat’s Chorus 4 Stereo", "Acme", false},
        {"Desk Mono", "Desk Stereo", "Waves", false},
        {"Desk (m)", "DESK Mono", "Waves", true},
        {"Waves Audio: Desk (s)", "Desk Stereo", "Waves", true},
        {"Desk", "Desk Stereo", "Waves", false},
        {"Desk (m)", "Desk Mono", "Acme", false},
        {"!!", "--", "Acme", false},
        {"Anything", "", "Acme", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HostPluginName::matches(c.shown, c.expected, c.maker), c.matches)
            << c.shown << " / " << c.expected << " / " << c.maker;
}
