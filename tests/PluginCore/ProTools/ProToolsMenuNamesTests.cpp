#include "PluginCore/Insert/DAWInsertPlan.h"
#include "PluginCore/ProTools/ProToolsMenuIdentity.h"

#include <gtest/gtest.h>

using namespace qel;
namespace Menu = ProToolsMenuIdentity;
using Strings = std::vector<std::string>;

namespace {

const std::string gainMono = "com.bluecataudio.bc-gain-3-aax-mono-";
const std::string gainStereo = "com.bluecataudio.bc-gain-3-aax-stereo-";

// A library plug-in with one AAX bundle per id (and optionally a VST3 build that must not count).
Plugin plugin(const std::string& name, const std::string& maker, const Strings& aaxIDs,
              const std::string& vst3ID = {}) {
    Plugin p;
    p.id = Plugin::identity(name, maker);
    p.name = name;
    p.manufacturer = maker;
    for (const auto& id : aaxIDs)
        p.installations.emplace_back("/Plug-Ins/" + id + ".aaxplugin", PluginFormat::aax, "1.0", id,
                                     Strings{"arm64"});
    if (!vst3ID.empty())
        p.installations.emplace_back("/VST3/" + name + ".vst3", PluginFormat::vst3, "1.0", vst3ID,
                                     Strings{"arm64"});
    return p;
}

DAWInsertPlan plan(const std::string& menuName, const std::string& pluginName, const std::string& maker,
                   DAWChannel channel) {
    DAWInsertPlan p;
    p.menuName = menuName;
    p.pluginName = pluginName;
    p.manufacturer = maker;
    p.snapshot.channel = std::move(channel);
    return p;
}

} // namespace

// Aliases, the stored menu name per channel and the assignment names for a table of real-looking plug-ins.
TEST(ProToolsMenuNames, AliasesMenuNameAndAssignmentNames) {
    struct Case {
        const char* what;
        Plugin plugin;
        Strings aliases;
        std::string mono, stereo, none, surround; // menuName with default "Default" per channel
        Strings assignment;
    };
    const Strings chorusNames{"BCChors4", "BC Chorus 4", "BCChors4M", "BC Chorus 4 M"};
    const Case cases[] = {
        {"Blue Cat pair, both bundles",
         plugin("Blue Cat's Gain 3", "Blue Cat Audio", {gainMono, gainStereo}),
         {"Blue Cat's Gain 3", "Blue Cat's Gain 3 M"},
         "Blue Cat's Gain 3 M",
         "Blue Cat's Gain 3",
         "Blue Cat's Gain 3",
         "Blue Cat's Gain 3",
         {}},
        {"Blue Cat pair, upper-case ids",
         plugin("Blue Cat's Triple EQ 4", "Blue Cat Audio",
                {"COM.BlueCatAudio.bc-triple-eq-4-aax-MONO-", "com.bluecataudio.bc-triple-eq-4-aax-stereo-"}),
         {"Blue Cat's Triple EQ 4", "Blue Cat's Triple EQ 4 M"},
         "Blue Cat's Triple EQ 4 M",
         "Blue Cat's Triple EQ 4",
         "Blue Cat's Triple EQ 4",
         "Blue Cat's Triple EQ 4",
         {}},
        {"Blue Cat pair, stereo bundle only",
         plugin("Blue Cat's Gain 3", "Blue Cat Audio", {gainStereo}),
         {"Blue Cat's Gain 3"},
         "Blue Cat's Gain 3",
         "Blue Cat's Gain 3",
         "Blue Cat's Gain 3",
         "Blue Cat's Gain 3",
         {}},
        {"Blue Cat pair, mono bundle only",
         plugin("BC Gain 3", "Blue Cat Audio", {gainMono}),
         {"Blue Cat's Gain 3 M"},
         "Blue Cat's Gain 3 M",
         "Blue Cat's Gain 3 M",
         "Blue Cat's Gain 3 M",
         "Blue Cat's Gain 3 M",
         {}},
        {"Blue Cat Chorus 4 pair",
         plugin("Blue Cat's Chorus 4", "Blue Cat Audio",
                {"com.bluecataudio.bc-chorus-4-aax-mono-", "com.bluecataudio.bc-chorus-4-aax-stereo-"}),
         {"Blue Cat's Chorus 4", "Blue Cat's Chorus 4 M"},
         "Blue Cat's Chorus 4 M",
         "Blue Cat's Chorus 4",
         "Blue Cat's Chorus 4",
         "Blue Cat's Chorus 4",
         chorusNames},
        {"pair plus a foreign bundle matches no pair",
         plugin("Blue Cat's Gain 3", "Blue Cat Audio",
                {gainMono, gainStereo, "com.bluecataudio.bc-other-aax"}),
         {},
         "Default",
         "Default",
         "Default",
         "Default",
         {}},
        {"Blue Cat single component",
         plugin("Blue Cat's Free Amp", "Blue Cat Audio", {"com.bluecataudio.bc-free-amp-aax"}),
         {"Blue Cat's Free Amp"},
         "Blue Cat's Free Amp",
         "Blue Cat's Free Amp",
         "Blue Cat's Free Amp",
         "Blue Cat's Free Amp",
         {}},
        {"Blue Cat stereo component from its id",
         plugin("Blue Cat's Late Replies (Stereo)", "Blue Cat Audio",
                {"com.bluecataudio.bc-late-replies-aax-stereo-"}),
         {"Blue Cat's Late Replies"},
         "Blue Cat's Late Replies",
         "Blue Cat's Late Replies",
         "Blue Cat's Late Replies",
         "Blue Cat's Late Replies",
         {}},
        {"Blue Cat mono component is no alias",
         plugin("Blue Cat's Late Replies (Mono)", "Blue Cat Audio",
                {"com.bluecataudio.bc-late-replies-aax-mono-"}),
         {},
         "Default",
         "Default",
         "Default",
         "Default",
         {}},
        {"Blue Cat component whose id names the other width",
         plugin("Blue Cat's Late Replies (Mono)", "Blue Cat Audio",
                {"com.bluecataudio.bc-late-replies-aax-stereo-"}),
         {},
         "Default",
         "Default",
         "Default",
         "Default",
         {}},
        {"McDSP verified alias",
         plugin("DC2 Dual Compressor APB", "McDSP", {"com.mcdsp.aax.dc2_dualcomp_apb"}),
         {"APB DC-2"},
         "APB DC-2",
         "APB DC-2",
         "APB DC-2",
         "APB DC-2",
         {}},
        {"McDSP surround alias",
         plugin("Royal Mu Surround APB", "McDSP", {"com.mcdsp.aax.royalmusurroundapb"}),
         {"APB Royal Mu"},
         "APB Royal Mu",
         "APB Royal Mu",
         "APB Royal Mu",
         "APB Royal Mu",
         {}},
        {"two AAX bundles get no verified alias",
         plugin("DC2 Dual Compressor APB", "McDSP", {"com.mcdsp.aax.dc2_dualcomp_apb", "com.mcdsp.aax.dc2"}),
         {},
         "Default",
         "Default",
         "Default",
         "Default",
         {}},
        {"the ids of other formats do not count",
         plugin("DC2 Dual Compressor APB", "McDSP", {}, "com.mcdsp.aax.dc2_dualcomp_apb"),
         {},
         "Default",
         "Default",
         "Default",
         "Default",
         {}},
        {"Waves shell entry",
         plugin("CLA-76 Stereo", "Waves", {"com.waves.wavesshell-v14"}),
         {},
         "Default",
         "Default",
         "Default",
         "Default",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Menu::aliases(c.plugin), c.aliases);
        EXPECT_EQ(Menu::menuName(c.plugin, "Default", DAWChannel::mono()), c.mono);
        EXPECT_EQ(Menu::menuName(c.plugin, "Default", DAWChannel::stereo()), c.stereo);
        EXPECT_EQ(Menu::menuName(c.plugin, "Default", std::nullopt), c.none);
        EXPECT_EQ(Menu::menuName(c.plugin, "Default", DAWChannel{"5.1"}), c.surround);
        EXPECT_EQ(Menu::assignmentNames(c.plugin), c.assignment);
    }
}

// The candidate names the bridge tries in the insert menu, per channel, variant and maker.
TEST(ProToolsMenuNames, MenuNameCandidates) {
    const Plugin both = plugin("Blue Cat's Gain 3", "Blue Cat Audio", {gainMono, gainStereo});
    const Plugin stereoOnly = plugin("Blue Cat's Gain 3", "Blue Cat Audio", {gainStereo});
    const Plugin monoComponent = plugin("Blue Cat's Late Replies (Mono)", "Blue Cat Audio",
                                        {"com.bluecataudio.bc-late-replies-aax-mono-"});
    const Plugin stereoComponent = plugin("Blue Cat's Late Replies (Stereo)", "Blue Cat Audio",
                                          {"com.bluecataudio.bc-late-replies-aax-stereo-"});
    const Plugin wavesShell = plugin("CLA-76 Stereo", "Waves", {"com.WavesAudio.WaveShell1-AAX.14.0"});
    const Plugin wavesMono = plugin("C4 (m)", "Waves Audio", {"com.WavesAudio.WaveShell1-AAX.14.0"});
    const auto gain = [](DAWChannel channel) {
        return plan("Blue Cat's Gain 3", "Blue Cat's Gain 3", "Blue Cat Audio", std::move(channel));
    };
    const auto replies = [](DAWChannel channel) {
        return plan("Blue Cat's Late Replies", "Blue Cat's Late Replies (Mono)", "Blue Cat Audio",
                    std::move(channel));
    };
    using V = DAWInsertVariant;
    struct Case {
        const char* what;
        DAWInsertPlan plan;
        const Plugin* plugin;
        V variant;
        bool adapt;
        Strings expected;
    };
    const Case cases[] = {
        {"pair on a mono track",
         gain(DAWChannel::mono()),
         &both,
         V::native,
         false,
         {"Blue Cat's Gain 3 M", "Blue Cat's Gain 3", "BC Gain 3 M", "BC Gain 3"}},
        {"pair on a stereo track",
         gain(DAWChannel::stereo()),
         &both,
         V::native,
         false,
         {"Blue Cat's Gain 3", "BC Gain 3"}},
        {"pair, multi-mono on stereo",
         gain(DAWChannel::stereo()),
         &both,
         V::multiMono,
         false,
         {"Blue Cat's Gain 3 M", "Blue Cat's Gain 3", "BC Gain 3 M", "BC Gain 3"}},
        {"pair, mono to stereo adds no form",
         gain(DAWChannel::mono()),
         &both,
         V::monoToStereo,
         false,
         {"Blue Cat's Gain 3", "BC Gain 3"}},
        {"pair on a surround track",
         gain(DAWChannel{"5.1"}),
         &both,
         V::native,
         false,
         {"Blue Cat's Gain 3", "BC Gain 3"}},
        {"stereo bundle only on a mono track",
         gain(DAWChannel::mono()),
         &stereoOnly,
         V::native,
         false,
         {"Blue Cat's Gain 3", "BC Gain 3"}},
        {"stereo bundle only, other width accepted",
         gain(DAWChannel::mono()),
         &stereoOnly,
         V::native,
         true,
         {"Blue Cat's Gain 3 M", "Blue Cat's Gain 3", "BC Gain 3 M", "BC Gain 3"}},
        {"without a plug-in only the plan and maker rules",
         gain(DAWChannel::mono()),
         nullptr,
         V::native,
         false,
         {"Blue Cat's Gain 3", "BC Gain 3"}},
        {"mono component on a mono track",
         replies(DAWChannel::mono()),
         &monoComponent,
         V::native,
         false,
         {"Blue Cat's Late Replies", "Blue Cat's Late Replies (Mono)", "Blue Cat's Late Replies M",
          "BC Late Replies", "BC Late Replies (Mono)", "BC Late Replies M"}},
        {"stereo component adds nothing",
         replies(DAWChannel::mono()),
         &stereoComponent,
         V::native,
         false,
         {"Blue Cat's Late Replies", "Blue Cat's Late Replies (Mono)", "BC Late Replies",
          "BC Late Replies (Mono)"}},
        {"Waves stereo suffix goes",
         plan("SSL E-Channel Stereo", "SSL E-Channel Stereo", "Waves", DAWChannel::stereo()),
         nullptr,
         V::native,
         false,
         {"SSL E-Channel"}},
        {"Waves (m->s) and mono suffixes",
         plan("H-Delay (m->s)", "H-Delay Mono", "Waves Audio", DAWChannel::mono()),
         nullptr,
         V::native,
         false,
         {"H-Delay"}},
        {"Waves shell plug-in on a stereo track",
         plan("CLA-76", "CLA-76 Stereo", "Waves", DAWChannel::stereo()),
         &wavesShell,
         V::native,
         false,
         {"CLA-76"}},
        {"Waves mono build on a mono track",
         plan("C4", "C4 (m)", "Waves Audio", DAWChannel::mono()),
         &wavesMono,
         V::native,
         true,
         {"C4"}},
        {"a Waves name that is only the suffix stays",
         plan("Stereo", "C4 (s)", "Waves", DAWChannel::stereo()),
         nullptr,
         V::native,
         false,
         {"Stereo", "C4"}},
        {"other makers keep their suffixes",
         plan("Pro-Q 3 Stereo", "Pro-Q 3", "FabFilter", DAWChannel::stereo()),
         nullptr,
         V::native,
         false,
         {"Pro-Q 3 Stereo", "Pro-Q 3"}},
        {"punctuation-only names are dropped",
         plan("—", "Comp", "Acme", DAWChannel::stereo()),
         nullptr,
         V::native,
         false,
         {"Comp"}},
        {"first spelling of a name wins",
         plan("Comp X", "COMP-X", "Acme", DAWChannel::stereo()),
         nullptr,
         V::native,
         false,
         {"Comp X"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Menu::menuNames(c.plan, c.plugin, c.variant, c.adapt), c.expected);
    }
}
