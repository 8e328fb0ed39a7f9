#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/DAWInsertPlan.h"
#include "PluginCore/ProTools/ProToolsMenuIdentity.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
namespace Menu = ProToolsMenuIdentity;
using Strings = std::vector<std::string>;

namespace {

const std::string surroundText = "Diese AAX-Version ist für Mehrkanalspuren wie 5.1, 7.1 oder 7.1.2 gebaut. "
                                 "Wähle eine solche Spur oder einen Bus.";
const std::string monoStereoText =
    "Diese AAX-Version benötigt eine Mono- oder Stereo-Spur. Die Surround-Version ist ein eigenes Plugin.";

Plugin aax(const std::string& name, const std::string& bundleID, const std::string& version = "1.0",
           const std::string& maker = "McDSP") {
    Plugin p;
    p.id = Plugin::identity(name, maker);
    p.name = name;
    p.manufacturer = maker;
    p.installations.emplace_back("/Library/Application Support/Avid/Audio/Plug-Ins/" + name + ".aaxplugin",
                                 PluginFormat::aax, version, bundleID, Strings{"arm64"});
    return p;
}

// A cache file as Pro Tools writes it, one record per input stem (0 mono, 1 stereo, 6 is 5.1).
void writeCache(const TempDir& dir, const std::string& bundle, const std::vector<int>& stems) {
    std::string text = "AAX plug-in cache\n\tfileName: " + bundle + ".aaxplugin\n";
    for (int stem : stems)
        text += "\tplugin: 0\n\t\tname: " + bundle +
                "\n\t\tMfgName: Acme\n\t\tmanufacturerID: ACME\n\t\tproductID: "
                "PROD\n\t\tPlugInType: 1\n\t\tStemFormats.Input: " +
                std::to_string(stem) + "\n";
    dir.write(bundle + ".aaxplugin_1234.plugincache.txt", text);
}

// The German text of the refusal, or "accepted".
std::string layoutOutcome(const Plugin& plugin, const std::string& channel,
                          const std::filesystem::path& cache) {
    try {
        Menu::validateCaptureLayout(plugin, DAWChannel{channel}, cache);
        return "accepted";
    } catch (const DAWInsertError& error) {
        EXPECT_EQ(error.kind(), DAWInsertError::Kind::unavailable);
        return error.what();
    }
}

} // namespace

TEST(ProToolsCaptureLayout, FixedRulesForSurroundAndMonoStereoBuilds) {
    TempDir noCache;
    const Plugin surround = aax("Royal Mu Surround APB", "com.mcdsp.aax.royalmusurroundapb");
    const Plugin stereoBuild = aax("Royal Mu APB", "COM.McDSP.aax.RoyalMuAPB");
    const Plugin other = aax("Comp", "com.acme.comp");
    struct Case {
        const Plugin& plugin;
        const char* channel;
        std::string expected;
    };
    const Case cases[] = {
        {surround, "Stereo", surroundText},
        {surround, "Mono", surroundText},
        {surround, "DAW-Format", surroundText},
        {surround, "5.1", "accepted"},
        {surround, "7.1.2", "accepted"},
        {stereoBuild, "5.1", monoStereoText},
        {stereoBuild, "DAW-Format", "accepted"},
        {stereoBuild, "Stereo", "accepted"},
        {other, "7.1", "accepted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plugin.name + " on " + c.channel);
        EXPECT_EQ(layoutOutcome(c.plugin, c.channel, noCache.path()), c.expected);
    }
}

TEST(ProToolsCaptureLayout, CachedTrackLayoutsLimitMultichannelTracks) {
    TempDir cache;
    writeCache(cache, "Comp", {0, 1});
    writeCache(cache, "Verb", {0, 1, 6});
    writeCache(cache, "Royal Mu Surround APB", {12}); // 7.1 only
    const Plugin comp = aax("Comp", "com.acme.comp");
    const Plugin verb = aax("Verb", "com.acme.verb");
    const Plugin surround = aax("Royal Mu Surround APB", "com.mcdsp.aax.royalmusurroundapb");

    EXPECT_EQ(layoutOutcome(comp, "7.1", cache.path()),
              "«Comp» gibt es in Pro Tools nicht für 7.1-Spuren. Verfügbar: Mono, Stereo.");
    EXPECT_EQ(layoutOutcome(comp, "Stereo", cache.path()), "accepted"); // narrow tracks skip the cache
    EXPECT_EQ(layoutOutcome(verb, "5.1", cache.path()), "accepted");
    EXPECT_EQ(layoutOutcome(verb, "5.0", cache.path()),
              "«Verb» gibt es in Pro Tools nicht für 5.0-Spuren. Verfügbar: Mono, Stereo, 5.1.");
    EXPECT_EQ(layoutOutcome(surround, "5.1", cache.path()),
              "«Royal Mu Surround APB» gibt es in Pro Tools nicht für 5.1-Spuren. Verfügbar: 7.1.");
}

TEST(ProToolsCaptureLayout, CaptureNeedsAndKnownCrash) {
    const Plugin surround = aax("L-18 Surround APB", "com.mcdsp.aax.l18surroundapb");
    Plugin chorus =
        aax("Blue Cat's Chorus 4", "com.bluecataudio.bc-chorus-4-aax-mono-", "4.3", "Blue Cat Audio");
    chorus.installations.emplace_back("/Plug-Ins/Chorus Stereo.aaxplugin", PluginFormat::aax, "4.3",
                                      "com.bluecataudio.bc-chorus-4-aax-stereo-", Strings{"arm64"});
    const Plugin gain =
        aax("Blue Cat's Gain 3", "com.bluecataudio.bc-gain-3-aax-stereo-", "4.3", "Blue Cat Audio");

    EXPECT_TRUE(Menu::requiresSurround(surround));
    EXPECT_FALSE(Menu::requiresSurround(chorus));
    EXPECT_TRUE(Menu::requiresInsertForCapture(surround));
    EXPECT_TRUE(Menu::requiresInsertForCapture(chorus));
    EXPECT_FALSE(Menu::requiresInsertForCapture(gain));

    const std::string warning =
        "BC Chorus 4.3 kann Pro Tools bei der Interface-Aufnahme zum Absturz bringen. "
        "Aktualisiere das Plugin für einen neuen Aufnahmeversuch.";
    const std::pair<const char*, bool> versions[] = {
        {"4.3", true}, {"4.3.0", true}, {"4.3.1", false}, {"4.30", false}, {"4.2", false}};
    for (const auto& [version, warns] : versions) {
        SCOPED_TRACE(version);
        const Plugin p =
            aax("Blue Cat's Chorus 4", "com.bluecataudio.bc-chorus-4-aax-stereo-", version, "Blue Cat Audio");
        EXPECT_EQ(Menu::knownInterfaceCaptureIssue(p), warns ? std::optional(warning) : std::nullopt);
    }
    EXPECT_EQ(Menu::knownInterfaceCaptureIssue(gain), std::nullopt);
    Plugin vst3Chorus =
        aax("Blue Cat's Chorus 4", "com.bluecataudio.bc-chorus-4-aax-stereo-", "4.3", "Blue Cat Audio");
    vst3Chorus.installations[0].setFormat(PluginFormat::vst3);
    EXPECT_EQ(Menu::knownInterfaceCaptureIssue(vst3Chorus), std::nullopt);
}

TEST(ProToolsCaptureLayout, TemporaryInsertValidation) {
    DAWInsertPlan plan;
    plan.menuName = "Pro-Q 3";
    plan.pluginName = "Pro-Q 3";
    plan.manufacturer = "FabFilter";
    plan.snapshot = {"session",
                     "track-1",
                     "Vox",
                     1,
                     DAWChannel::stereo(),
                     {DAWSlotState::occupied("EQ3 1-Band"), DAWSlotState::empty(), DAWSlotState::empty()}};
    plan.slotIndex = 1;

    const auto after = [&](std::vector<DAWSlotState> slots) {
        DAWTrackSnapshot s = plan.snapshot;
        s.slots = std::move(slots);
        return s;
    };
    const auto outcome = [&](const DAWTrackSnapshot& current) {
        try {
            Menu::validateTemporaryInsert(plan, current);
            return std::string("ok");
        } catch (const DAWInsertError& error) {
            return error.kind() == DAWInsertError::Kind::changed ? std::string("changed")
                                                                 : std::string(error.what());
        }
    };
    const auto occupied = DAWSlotState::occupied;
    const auto empty = DAWSlotState::empty();

    EXPECT_EQ(outcome(after({occupied("EQ3 1-Band"), occupied("Pro-Q 3 (stereo)"), empty})), "ok");
    EXPECT_EQ(outcome(after({occupied("EQ3 1-Band"), empty, occupied("Pro-Q 3")})), "changed");
    EXPECT_EQ(outcome(after({occupied("EQ3 1-Band"), occupied("Pro-L 2"), empty})), "changed");
    EXPECT_EQ(outcome(after({occupied("Comp"), occupied("Pro-Q 3"), empty})), "changed");
    EXPECT_EQ(outcome(after({occupied("EQ3 1-Band"), DAWSlotState::unknown(), empty})), "changed");
    EXPECT_EQ(outcome(after({occupied("EQ3 1-Band")})), "changed");
    DAWTrackSnapshot renamed = after({occupied("EQ3 1-Band"), occupied("Pro-Q 3"), empty});
    renamed.trackName = "Lead Vox";
    EXPECT_EQ(outcome(renamed), "changed");
    // Only a report: the snapshot handed in stays as it was.
    const DAWTrackSnapshot landed = after({occupied("EQ3 1-Band"), occupied("Pro-Q 3"), empty});
    const DAWTrackSnapshot copy = landed;
    EXPECT_EQ(outcome(landed), "ok");
    EXPECT_EQ(landed, copy);
}
