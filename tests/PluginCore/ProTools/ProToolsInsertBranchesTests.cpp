#include "PluginCore/Insert/DAWInsertPlan.h"
#include "PluginCore/ProTools/ProToolsMenuIdentity.h"

#include <gtest/gtest.h>

using namespace qel;
namespace Menu = ProToolsMenuIdentity;
using Strings = std::vector<std::string>;
using V = DAWInsertVariant;

namespace {

DAWInsertPlan plan(const std::string& menuName, const std::string& maker, DAWChannel channel,
                   V variant = V::native, Strings assignmentNames = {}) {
    DAWInsertPlan p;
    p.menuName = menuName;
    p.pluginName = menuName;
    p.manufacturer = maker;
    p.snapshot.channel = std::move(channel);
    p.variant = variant;
    p.proToolsAssignmentNames = std::move(assignmentNames);
    return p;
}

} // namespace

TEST(ProToolsInsertBranches, BranchForChannelAndVariant) {
    const Menu::InsertBranches plain({"plug-in", "multichannel plug-in", "Multi-Mono Plug-In", "Hardware"});
    EXPECT_FALSE(plain.specifiesEngine);
    EXPECT_FALSE(plain.dspOnly);
    struct Case {
        DAWChannel channel;
        V variant;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {DAWChannel::stereo(), V::native, "multichannel plug-in"},
        {DAWChannel::stereo(), V::multiMono, "Multi-Mono Plug-In"},
        {DAWChannel::stereo(), V::monoToStereo, std::nullopt},
        {DAWChannel::mono(), V::native, "plug-in"},
        {DAWChannel::mono(), V::monoToStereo, "plug-in"},
        {DAWChannel::mono(), V::multiMono, std::nullopt},
        {DAWChannel::hostManaged(), V::native, std::nullopt},
        {DAWChannel{"5.1"}, V::native, "multichannel plug-in"},
        {DAWChannel{"5.1"}, V::monoToStereo, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel.rawValue + " " + rawValue(c.variant));
        EXPECT_EQ(plain.title(c.channel, c.variant), c.expected);
    }
}

TEST(ProToolsInsertBranches, EngineBranches) {
    const Menu::InsertBranches both({"Native plug-in", "DSP plug-in", "multichannel Native plug-in",
                                     "multichannel DSP plug-in", "multi-mono Native plug-in",
                                     "multi-mono DSP plug-in"});
    EXPECT_TRUE(both.specifiesEngine);
    EXPECT_FALSE(both.dspOnly);
    EXPECT_EQ(both.title(DAWChannel::mono(), V::native), "Native plug-in");
    EXPECT_EQ(both.title(DAWChannel::stereo(), V::multiMono), "multi-mono Native plug-in");

    const Menu::InsertBranches dsp(
        {"DSP plug-in", "multichannel DSP plug-in", "multi\u2011mono DSP plug\u2010in"});
    EXPECT_TRUE(dsp.specifiesEngine);
    EXPECT_TRUE(dsp.dspOnly);
    EXPECT_EQ(dsp.title(DAWChannel::stereo(), V::native), "multichannel DSP plug-in");
    EXPECT_EQ(dsp.title(DAWChannel::stereo(), V::multiMono), "multi\u2011mono DSP plug\u2010in");

    // A plain mono branch beside DSP ones: not DSP-only, and no native multichannel branch to open.
    const Menu::InsertBranches mixed({"plug-in", "multichannel DSP plug-in"});
    EXPECT_FALSE(mixed.dspOnly);
    EXPECT_TRUE(mixed.specifiesEngine);
    EXPECT_EQ(mixed.title(DAWChannel::stereo(), V::native), std::nullopt);
    EXPECT_FALSE(Menu::InsertBranches({"plug-in", "TDM plug-in"}).dspOnly);
}

TEST(ProToolsInsertBranches, TwoTitlesWithOneKeyOpenNothing) {
    const Menu::InsertBranches twice({"plug-in", "multi-mono plug-in", "multi\u2011mono plug-in"});
    EXPECT_EQ(twice.titles.at("multimonoplugin").size(), 2u);
    EXPECT_EQ(twice.title(DAWChannel::stereo(), V::multiMono), std::nullopt);
    EXPECT_EQ(twice.title(DAWChannel::mono(), V::native), "plug-in");
}

TEST(ProToolsInsertBranches, ProductLabels) {
    struct Case {
        const char* label;
        DAWChannel channel;
        V variant;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"Pro-Q 3 (STEREO)", DAWChannel::stereo(), V::native, "Pro-Q 3"},
        {"Pro-Q 3 (stereo)", DAWChannel::mono(), V::native, std::nullopt},
        {"Pro-Q 3 (Mono)", DAWChannel::mono(), V::native, "Pro-Q 3"},
        {"Pro-Q 3 (5.1)", DAWChannel{"5.1"}, V::native, "Pro-Q 3"},
        {"Pro-Q 3", DAWChannel::stereo(), V::native, std::nullopt},
        {"Pro-Q 3(stereo)", DAWChannel::stereo(), V::native, std::nullopt},
        {"Reverb (Mono/Stereo)", DAWChannel::mono(), V::monoToStereo, "Reverb"},
        {"Reverb (mono->stereo)", DAWChannel::mono(), V::monoToStereo, "Reverb"},
        {"Reverb (Mono \u2192 Stereo)", DAWChannel::mono(), V::monoToStereo, "Reverb"},
        {"Reverb (mono)", DAWChannel::stereo(), V::multiMono, "Reverb"},
        {"Reverb (Multi-Mono)", DAWChannel::stereo(), V::multiMono, "Reverb"},
        {"Reverb (multi-mono stereo)", DAWChannel::stereo(), V::multiMono, "Reverb"},
        {"Réverb (stereo)", DAWChannel::stereo(), V::native, "Réverb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Menu::productLabel(c.label, c.channel, c.variant), c.expected);
    }
}

TEST(ProToolsInsertBranches, RowMatches) {
    EXPECT_TRUE(Menu::matches("Pro-Q 3 (stereo)", "ProQ3", DAWChannel::stereo(), V::native, true));
    EXPECT_FALSE(Menu::matches("Pro-Q 3 (mono)", "Pro-Q 3", DAWChannel::stereo(), V::native, false));
    EXPECT_FALSE(Menu::matches("Pro-Q 3", "Pro-Q 3", DAWChannel::stereo(), V::native, true));
    EXPECT_TRUE(Menu::matches("Pro-Q 3", "pro q 3", DAWChannel::stereo(), V::native, false));
    EXPECT_FALSE(Menu::matches("Pro-L 2 (stereo)", "Pro-Q 3", DAWChannel::stereo(), V::native, true));
}

TEST(ProToolsInsertBranches, UnbrandedRows) {
    const Strings makerPath{"plug-in", "Dynamics", "McDSP", "row"};
    struct Case {
        const char* row;
        const char* maker;
        Strings path;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"McDSP: 6030 Ultimate Compressor", "McDSP", makerPath, "6030 Ultimate Compressor"},
        {"McDSP \u2013 ML4000", "McDSP", makerPath, "ML4000"},
        {"McDSP - ML4000", "McDSP", makerPath, "ML4000"},
        {"McDSP", "McDSP", makerPath, std::nullopt},
        {"McDSP: ", "McDSP", makerPath, std::nullopt},
        {"ML4000", "McDSP", makerPath, std::nullopt},
        {"McDSP ML4000",
         "McDSP",
         {"plug-in", "Dynamics", "McDSP ML4000"},
         std::nullopt}, // only the row names it
        {"McDSP ML4000", "Unknown", {"plug-in", "Unknown", "row"}, std::nullopt},
        {"Unbekannt ML4000", "Unbekannt", {"plug-in", "Unbekannt", "row"}, std::nullopt},
        // The longest prefix that is the maker goes: "Waves Audio" is an alias of Waves.
        {"Waves Audio CLA-76", "Waves", {"plug-in", "Waves", "row"}, "CLA-76"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(Menu::unbrandedName(c.row, c.maker, c.path), c.expected);
    }
}

TEST(ProToolsInsertBranches, InsertProductLabelOfWavesRows) {
    const auto mono = plan("CLA-76", "Waves", DAWChannel::mono());
    EXPECT_EQ(Menu::insertProductLabel("  CLA-76 Mono\n", mono, V::native), "CLA-76");
    EXPECT_EQ(Menu::insertProductLabel("CLA-76 (m)", mono, V::native), "CLA-76");
    EXPECT_EQ(Menu::insertProductLabel("CLA-76 Stereo", mono, V::native), std::nullopt);
    EXPECT_EQ(Menu::insertProductLabel("CLA-76", mono, V::native), std::nullopt);
    EXPECT_EQ(Menu::insertProductLabel("CLA-76 (m->s)", mono, V::monoToStereo), "CLA-76");
    EXPECT_EQ(
        Menu::insertProductLabel("CLA-76 (m)", plan("CLA-76", "Waves", DAWChannel::stereo()), V::multiMono),
        "CLA-76");
    // Other makers: only the variant's suffix comes off.
    EXPECT_EQ(Menu::insertProductLabel("Comp Mono", plan("Comp", "Acme", DAWChannel::mono()), V::native),
              std::nullopt);
    EXPECT_EQ(Menu::insertProductLabel(" Comp (mono) ", plan("Comp", "Acme", DAWChannel::mono()), V::native),
              "Comp");
}

TEST(ProToolsInsertBranches, AssignmentMatching) {
    const Strings chorus{"BCChors4", "BC Chorus 4", "BCChors4M", "BC Chorus 4 M"};
    struct Case {
        const char* what;
        const char* text;
        DAWInsertPlan plan;
        bool expected;
    };
    const Case cases[] = {
        {"suffix of the track", "Pro-Q 3 (stereo)", plan("Pro-Q 3", "FabFilter", DAWChannel::stereo()), true},
        {"bare name", "Pro-Q 3", plan("Pro-Q 3", "FabFilter", DAWChannel::stereo()), true},
        {"another plug-in", "Pro-L 2", plan("Pro-Q 3", "FabFilter", DAWChannel::stereo()), false},
        {"chorus short name", "BCChors4",
         plan("Blue Cat's Chorus 4", "Blue Cat Audio", DAWChannel::stereo(), V::native, chorus), true},
        {"chorus mono form on a stereo track", "BCChors4M",
         plan("Blue Cat's Chorus 4", "Blue Cat Audio", DAWChannel::stereo(), V::native, chorus), false},
        {"chorus mono form on a mono track", "BCChors4M",
         plan("Blue Cat's Chorus 4 M", "Blue Cat Audio", DAWChannel::mono(), V::native, chorus), true},
        {"chorus mono form for multi-mono", "BC Chorus 4 M",
         plan("Blue Cat's Chorus 4 M", "Blue Cat Audio", DAWChannel::stereo(), V::multiMono, chorus), true},
        {"Blue Cat prefixes differ", "BC Gain 3 (stereo)",
         plan("Blue Cat's Gain 3", "Blue Cat Audio", DAWChannel::stereo()), true},
        {"M form is still the menu name", "Comp M",
         plan("Comp M", "Acme", DAWChannel::stereo(), V::native, {"Comp M"}), true},
        {"M form only in the list on stereo", "Comp M",
         plan("Comp", "Acme", DAWChannel::stereo(), V::native, {"Comp M"}), false},
        {"M form in the list on mono", "Comp M",
         plan("Comp", "Acme", DAWChannel::mono(), V::native, {"Comp M"}), true},
        {"Waves fitting label", "CLA-76 Mono", plan("CLA-76", "Waves", DAWChannel::mono()), true},
        {"Waves plan name with suffix", "CLA-76 (m)", plan("CLA-76 Mono", "Waves", DAWChannel::mono()), true},
        {"Waves wrong label", "CLA-76 Stereo", plan("CLA-76", "Waves", DAWChannel::mono()), false},
        {"Waves without label", "CLA-76", plan("CLA-76", "Waves", DAWChannel::stereo()), true},
        {"Waves other product", "CLA-2A Stereo", plan("CLA-76", "Waves", DAWChannel::stereo()), false},
        {"Waves maker prefix on both", "Waves CLA-76 Stereo",
         plan("CLA-76", "Waves", DAWChannel::stereo(), V::native, {"WavesAudio CLA-76"}), true},
        {"Waves maker prefix without names", "Waves CLA-76 Stereo",
         plan("CLA-76", "Waves", DAWChannel::stereo()), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Menu::matchesAssignment(c.text, c.plan), c.expected);
    }
}
