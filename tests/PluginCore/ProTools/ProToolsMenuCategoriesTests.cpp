#include "PluginCore/ProTools/ProToolsMenuIdentity.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
namespace Menu = ProToolsMenuIdentity;
using Strings = std::vector<std::string>;
using Paths = std::vector<Strings>;

namespace {

Plugin aax(const std::string& name, const std::string& maker, const std::string& bundleID = "com.acme.x") {
    Plugin p;
    p.id = Plugin::identity(name, maker);
    p.name = name;
    p.manufacturer = maker;
    p.installations.emplace_back("/x/" + name + ".aaxplugin", PluginFormat::aax, "1.0", bundleID,
                                 Strings{"arm64"});
    return p;
}

const std::string mono = "Plug-In";
const std::string multi = "Multichannel Plug-In";
const std::string multiMono = "Multi-Mono Plug-In";

} // namespace

TEST(ProToolsMenuCategories, CategoriesFromFolders) {
    TempDir noCache;
    const Plugin q = aax("Pro-Q 3", "FabFilter");
    const Plugin waves = aax("Comp", "Waves");
    const Plugin fab = aax("Comp", "FabFilter");
    const Paths paths{
        {multi, "EQ", "Pro-Q 3 (stereo)"},
        {multi, "Dynamics", "Pro-Q 3 (stereo)"},
        {multi, "Effect", "Pro-Q 3 (stereo)"},
        {multi, "Pitch Shift", "Pro-Q 3 (stereo)"},
        {multi, "Reverb", "Pro-Q 3 (mono)"}, // not this channel's suffix
        {multi, "Dynamics", "Waves", "Comp (stereo)"},
        {multi, "Delay", "Comp (stereo)"}, // two owners, no maker folder
        {multiMono, "Harmonic", "Pro-Q 3 (mono)"},
        {"Other Branch", "EQ", "Pro-Q 3 (stereo)"},
    };
    const auto found = Menu::categories(paths, DAWChannel::stereo(), {q, waves, fab}, noCache.path());
    EXPECT_EQ(found, (std::map<std::string, Strings>{{q.id, {"EQ", "Dynamik", "Harmonics"}},
                                                     {waves.id, {"Dynamik"}}}));

    // On a mono track the mono-to-stereo suffix of the plain branch counts too.
    const auto onMono = Menu::categories({{mono, "Reverb", "Pro-Q 3 (mono/stereo)"}}, DAWChannel::mono(), {q},
                                         noCache.path());
    EXPECT_EQ(onMono, (std::map<std::string, Strings>{{q.id, {"Reverb"}}}));

    // A surround-only build has no categories on a stereo track.
    const Plugin surround = aax("Royal Mu", "McDSP", "com.mcdsp.aax.royalmusurroundapb");
    EXPECT_TRUE(Menu::categories({{multi, "Dynamics", "Royal Mu (stereo)"}}, DAWChannel::stereo(), {surround},
                                 noCache.path())
                    .empty());
}

TEST(ProToolsMenuCategories, LayoutSupport) {
    TempDir noCache;
    const Plugin q = aax("Pro-Q 3", "FabFilter");
    const Plugin stereoOnly = aax("Widener Stereo", "Acme");
    const Paths paths{
        {multi, "EQ", "Pro-Q 3 (5.1)"}, {multi, "EQ", "Widener (5.1)"}, {multi, "Pro-Q 3 (Stereo)"}};
    EXPECT_EQ(Menu::layoutSupport(paths, "5.1", {q, stereoOnly}, noCache.path()),
              (std::set<std::string>{q.id}));
    EXPECT_EQ(Menu::layoutSupport({{multi, "PRO-Q 3 (5.1)"}}, "5.1", {q}, noCache.path()),
              (std::set<std::string>{q.id}));
    EXPECT_TRUE(Menu::layoutSupport({{multi, "Pro-Q 3 (stereo)"}}, "5.1", {q}, noCache.path()).empty());
}
