#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/DAWInsertPlan.h"
#include "PluginCore/ProTools/ProToolsMenuIdentity.h"

#include <gtest/gtest.h>

using namespace qel;
namespace Menu = ProToolsMenuIdentity;
using Strings = std::vector<std::string>;
using Paths = std::vector<Strings>;

namespace {

Plugin aax(const std::string& name, const std::string& maker, const std::string& bundleID) {
    Plugin p;
    p.id = Plugin::identity(name, maker);
    p.name = name;
    p.manufacturer = maker;
    p.installations.emplace_back("/x/" + name + ".aaxplugin", PluginFormat::aax, "1.0", bundleID,
                                 Strings{"arm64"});
    return p;
}

// The chosen path, or the error's kind name.
std::string outcome(const Paths& paths, const std::string& product, const std::string& maker,
                    const Plugin* plugin = nullptr, std::optional<Menu::HostEvidence> host = std::nullopt) {
    try {
        const auto path = Menu::uniquePath(paths, product, maker, plugin, host);
        std::string out;
        for (const auto& e : path)
            out += (out.empty() ? "" : "/") + e;
        return out;
    } catch (const DAWInsertError& e) {
        return e.kind() == DAWInsertError::Kind::ambiguous        ? "ambiguous"
               : e.kind() == DAWInsertError::Kind::pluginNotFound ? "pluginNotFound"
                                                                  : "other";
    }
}

} // namespace

TEST(ProToolsUniquePath, MakerFolders) {
    // FabFilter and Waves both have known, different sites: the other maker's path is dropped.
    EXPECT_EQ(
        outcome({{"plug-in", "EQ", "Waves", "Q3"}, {"plug-in", "EQ", "FabFilter", "Q3"}}, "Q3", "FabFilter"),
        "plug-in/EQ/FabFilter/Q3");
    EXPECT_EQ(outcome({{"plug-in", "EQ", "Waves", "Q3"}}, "Q3", "FabFilter"), "pluginNotFound");
    EXPECT_EQ(outcome({}, "Q3", "FabFilter"), "pluginNotFound");
    // A dropped path and two remaining without the own folder: no guess.
    EXPECT_EQ(
        outcome({{"plug-in", "EQ", "Waves", "Q3"}, {"plug-in", "EQ", "Q3"}, {"plug-in", "Dynamics", "Q3"}},
                "Q3", "FabFilter"),
        "ambiguous");
    // Makers without a known site never drop; the own key still decides.
    EXPECT_EQ(outcome({{"plug-in", "Tiny Co", "Comp"}, {"plug-in", "Other Co", "Comp"}}, "Comp", "Tiny Co"),
              "plug-in/Tiny Co/Comp");
    EXPECT_EQ(outcome({{"plug-in", "Big Co", "Comp"}, {"plug-in", "Other Co", "Comp"}}, "Comp", "Tiny Co"),
              "ambiguous");
    EXPECT_EQ(outcome({{"plug-in", "Comp"}}, "Comp", "Unknown"), "plug-in/Comp");
}

TEST(ProToolsUniquePath, SpecialRulesAndCategoryMirror) {
    const Paths siblings{
        {"plug-in", "Reverb", "Comp"}, {"plug-in", "Dynamics", "Comp"}, {"plug-in", "EQ", "Comp"}};
    const Menu::HostEvidence all{{"EQ", "Dynamics", "Reverb"}, true};
    EXPECT_EQ(outcome(siblings, "Comp", "Tiny Co", nullptr, all), "plug-in/EQ/Comp");
    EXPECT_EQ(outcome(siblings, "Comp", "Tiny Co", nullptr, Menu::HostEvidence{all.headings, false}),
              "ambiguous");
    EXPECT_EQ(
        outcome({siblings[0], siblings[1]}, "Comp", "Tiny Co", nullptr, Menu::HostEvidence{{"Reverb"}, true}),
        "ambiguous");
    // A heading outside the priority list comes last.
    EXPECT_EQ(Menu::categoryMirror({{"p", "Other", "C"}, {"p", "Delay", "C"}},
                                   Menu::HostEvidence{{"Other", "Delay"}, true}),
              (Strings{"p", "Delay", "C"}));

    EXPECT_EQ(outcome({{"plug-in", "EQ", "APB MooX Mixer"}, {"plug-in", "Dynamics", "APB MooX Mixer"}},
                      "APB MooX Mixer", "McDSP"),
              "plug-in/Dynamics/APB MooX Mixer");

    const Plugin lindell = aax("Lindell 80 Channel", "Lindell Audio", "com.lindellplugins.lindell80channel");
    EXPECT_EQ(outcome({{"plug-in", "Dynamics", "Lindell 80 Channel (mono)"},
                       {"plug-in", "EQ", "Lindell 80 Channel (mono)"}},
                      "Lindell 80 Channel", "Lindell Audio", &lindell),
              "plug-in/EQ/Lindell 80 Channel (mono)");
}

TEST(ProToolsUniquePath, EvidenceWithoutTheCache) {
    const Paths paths{{"plug-in", "EQ", "Comp"}, {"plug-in", "Dynamics", "Comp"}};
    EXPECT_EQ(Menu::uncachedMirrorEvidence(paths, "Comp", "Tiny Co", 1),
              (Menu::HostEvidence{{"EQ", "Dynamics"}, true}));
    EXPECT_EQ(Menu::uncachedMirrorEvidence(paths, "Comp", "Tiny Co", 2), std::nullopt);
    EXPECT_EQ(Menu::uncachedMirrorEvidence(paths, "Comp", "unbekannt", 0), std::nullopt);
    EXPECT_EQ(Menu::uncachedMirrorEvidence({{"plug-in", "Dither", "Comp"}, {"plug-in", "EQ", "Comp"}}, "Comp",
                                           "Tiny Co", 0),
              std::nullopt);
    EXPECT_EQ(Menu::effectCategory("Noise Reduction"), PluginCategory::restoration);
    EXPECT_EQ(Menu::effectCategory("Sound Field"), std::nullopt);
}

TEST(ProToolsUniquePath, VendorRowConfirmation) {
    const Plugin plugin = aax("Pro-Q 3", "FabFilter", "com.fabfilter.proq3");
    DAWInsertPlan plan;
    plan.menuName = plan.pluginName = "Pro-Q 3";
    plan.manufacturer = "FabFilter";
    plan.snapshot.channel = DAWChannel::stereo();
    const Strings path{"multichannel plug-in", "FabFilter", "Pro-Q 3 (stereo)"};
    const auto confirms = [&](const Strings& live, const Strings& p = {}) {
        return Menu::confirmsVendorRow(p.empty() ? path : p, "Pro-Q 3", live, plugin, plan,
                                       DAWInsertVariant::native);
    };
    EXPECT_TRUE(confirms({"Pro-Q 3 (stereo)", "Pro-MB (stereo)", "Pro-Q 3 (mono)"}));
    EXPECT_TRUE(confirms({"FabFilter Pro-Q 3 (stereo)"},
                         {"multichannel plug-in", "FabFilter", "FabFilter Pro-Q 3 (stereo)"}));
    EXPECT_FALSE(confirms({"Pro-Q 3 (stereo)", "FabFilter Pro-Q 3 (stereo)"})); // two rows name it
    EXPECT_FALSE(confirms({"Pro-MB (stereo)"}));
    EXPECT_FALSE(
        confirms({"Pro-Q 3 (stereo)"}, {"plug-in", "FabFilter", "Pro-Q 3 (stereo)"})); // wrong branch
    EXPECT_FALSE(confirms({"Pro-Q 3 (stereo)"}, {"multichannel plug-in", "Waves", "Pro-Q 3 (stereo)"}));
}
