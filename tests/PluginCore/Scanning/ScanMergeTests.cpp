#include "PluginCore/Scanning/ScanMerge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace qel;
using ::testing::ElementsAre;

namespace {

Installation at(const std::string& path, PluginFormat format = PluginFormat::vst3) {
    return Installation(path, format, "1.0", "com.acme." + path, {"arm64"});
}

Plugin plugin(const std::string& name, std::vector<Installation> installations) {
    Plugin p;
    p.id = Plugin::identity(name, "Acme");
    p.name = name;
    p.manufacturer = "Acme";
    p.installations = std::move(installations);
    return p;
}

std::vector<std::string> names(const std::vector<Plugin>& plugins) {
    std::vector<std::string> result;
    for (const Plugin& p : plugins)
        result.push_back(p.name);
    return result;
}

} // namespace

TEST(ScanMerge, EntriesArePartedByWhereTheirFilesLieAndRenamedIDsAreFollowedEverywhere) {
    // One product with an active and a deactivated file, one only deactivated, one gone.
    const Plugin both = plugin("Both", {at("/active/Both.vst3"), at("/unused/Both.vst3", PluginFormat::au)});
    const Plugin off = plugin("Off", {at("/unused/Off.vst3")});
    const Plugin gone = plugin("Gone", {at("/elsewhere/Gone.vst3")});
    PluginGrouping::InventoryReplacement replacement;
    replacement.plugins = {both, off, gone};
    replacement.aliases = {{"old-both", both.id}, {"old-off", off.id}};

    Library library;
    library.purchases.emplace_back("Bundle", Money(), Date(),
                                   std::vector<std::string>{"old-both", both.id, "other"});
    library.pluginGroups = std::vector<PluginGroup>{PluginGroup("g", "Gruppe", {"old-off", "z-other"})};
    library.pendingArtworkRetakes = std::map<std::string, std::vector<PluginFormat>>{
        {"old-both", {PluginFormat::au}}, {both.id, {PluginFormat::au, PluginFormat::vst3}}};

    const Library merged = scanMerge::merged(library, replacement, {"/active/Both.vst3"},
                                             {"/unused/Both.vst3", "/unused/Off.vst3"},
                                             Date::fromSecondsSinceReference(700000000));
    ASSERT_THAT(names(merged.plugins), ElementsAre("Both"));
    ASSERT_EQ(merged.plugins[0].installations.size(), 1u);
    EXPECT_EQ(merged.plugins[0].installations[0].path, "/active/Both.vst3");
    ASSERT_TRUE(merged.disabledPlugins);
    EXPECT_THAT(names(*merged.disabledPlugins), ElementsAre("Both", "Off"));
    EXPECT_EQ((*merged.disabledPlugins)[0].installations[0].path, "/unused/Both.vst3");

    // Each id once, in code-point order; formats united without repeats.
    std::vector<std::string> bought{both.id, "other"};
    std::sort(bought.begin(), bought.end());
    EXPECT_EQ(merged.purchases[0].productIDs, bought);
    EXPECT_THAT((*merged.pluginGroups)[0].pluginIDs, ElementsAre(off.id, "z-other"));
    ASSERT_TRUE(merged.pendingArtworkRetakes);
    EXPECT_EQ(merged.pendingArtworkRetakes->size(), 1u);
    EXPECT_THAT(merged.pendingArtworkRetakes->at(both.id), ElementsAre(PluginFormat::au, PluginFormat::vst3));
    EXPECT_EQ(merged.lastScan, Date::fromSecondsSinceReference(700000000));

    std::vector<DeferredPlugin> deferred(2);
    deferred[0].id = "old-off";
    deferred[1].id = "kept";
    const auto remapped = scanMerge::remappedDeferred(deferred, replacement.aliases);
    EXPECT_EQ(remapped[0].id, off.id);
    EXPECT_EQ(remapped[1].id, "kept");
}

TEST(ScanMerge, TheBaseHoldsTheKnownPluginsOncePerIDWithAllTheirInstallations) {
    Library snapshot;
    snapshot.plugins = {plugin("Verb", {at("/a/Verb.vst3")}), plugin("Delay", {at("/a/Delay.vst3")})};
    snapshot.disabledPlugins = std::vector<Plugin>{plugin("Verb", {at("/unused/Verb.vst3")})};
    Library current;
    current.purchases.emplace_back("Kauf", Money(), Date(), std::vector<std::string>{"x"});

    const Library base = scanMerge::base(current, snapshot);
    ASSERT_THAT(names(base.plugins), ElementsAre("Verb", "Delay"));
    ASSERT_EQ(base.plugins[0].installations.size(), 2u);
    EXPECT_EQ(base.plugins[0].installations[1].path, "/unused/Verb.vst3");
    EXPECT_EQ(base.purchases.size(), 1u) << "everything but the plug-ins comes from the current library";
}

TEST(ScanMerge, APartialResultReplacesItsEntriesByIDAndListsAllInFinderOrder) {
    const std::vector<Plugin> listed = {plugin("Zeta", {at("/z")}), plugin("alpha 10", {at("/a10")}),
                                        plugin("Zeta", {at("/z-duplicate")})};
    const std::vector<Plugin> partial = {plugin("Zeta", {at("/z-new")}), plugin("Alpha 9", {at("/a9")})};
    const std::vector<Plugin> shown = scanMerge::withPartial(listed, partial);
    EXPECT_THAT(names(shown), ElementsAre("Alpha 9", "alpha 10", "Zeta"));
    EXPECT_EQ(shown[2].installations[0].path, "/z-new");
    EXPECT_TRUE(scanMerge::withPartial({}, {}).empty());
}

TEST(ScanMerge, RetainingKeepsOnlyTheFilesAtThePathsAndNothingWithoutThem) {
    const Plugin p = plugin("Verb", {at("/a"), at("/b"), at("/c")});
    const auto kept = scanMerge::retaining(p, {"/c", "/a"});
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->installations.size(), 2u);
    EXPECT_EQ(kept->installations[0].path, "/a");
    EXPECT_EQ(kept->installations[1].path, "/c");
    EXPECT_FALSE(scanMerge::retaining(p, {"/d"}));
}
