#include "PluginCore/Bridges/Cubase/CubasePluginCatalog.h"
#include "support/cubase/CubaseFixtures.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
using K = DAWInsertError::Kind;

namespace {

const std::string id = "0A1B2C3D4E5F6A7B8C9D0E1F2A3B4C5D";

Plugin plugin(std::vector<std::pair<PluginFormat, std::optional<std::string>>> installs,
              const std::string& maker = "FabFilter") {
    Plugin p;
    p.name = "Pro-Q 3";
    p.manufacturer = maker;
    p.id = Plugin::identity(p.name, p.manufacturer);
    for (const auto& [format, cid] : installs)
        p.installations.emplace_back("/Library/Audio/Plug-Ins/X", format, "1.0", "com.x",
                                     std::vector<std::string>{}, std::nullopt, cid);
    return p;
}

CubasePluginEntry entry(std::string uid, std::string name = "Pro-Q 3", std::string vendor = "FabFilter",
                        std::string format = "VST3", std::string sub = "Fx|EQ") {
    return {std::move(name), std::move(vendor), std::move(format), std::move(sub), std::move(uid)};
}

} // namespace

TEST(CubasePluginCatalog, ClassIdNormalForm) {
    EXPECT_EQ(CubasePluginCatalog::cid("{0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d}"), id);
    EXPECT_EQ(CubasePluginCatalog::cid(" 0A1B2C3D 4E5F6A7B\t8C9D0E1F\u00a02A3B4C5D\n"), id);
    for (const char* bad : {"0A1B2C3D4E5F6A7B8C9D0E1F2A3B4C5", "0A1B2C3D4E5F6A7B8C9D0E1F2A3B4C5G",
                            "0A1B2C3D4E5F6A7B8C9D0E1F2A3B4C5D0", "", "0A1B2C3D4E5F6A7B8C9D0E1F2A3B4C5\uff24"})
        EXPECT_EQ(CubasePluginCatalog::cid(bad), std::nullopt) << bad;
}

TEST(CubasePluginCatalog, ProcessorIDsComeFromOwnVST3Installations) {
    auto p =
        plugin({{PluginFormat::vst3, "{" + id + "}"}, {PluginFormat::au, id}, {PluginFormat::vst3, "junk"}});
    EXPECT_EQ(CubasePluginCatalog::processorIDs(p), (std::set<std::string>{id}));
    auto reference = plugin({{PluginFormat::vst3, id}});
    reference.installations[0].isBundleReference = true;
    EXPECT_TRUE(CubasePluginCatalog::processorIDs(reference).empty());
}

TEST(CubasePluginCatalog, MatchesByClassIdWhenTheLibraryHasOne) {
    const auto p = plugin({{PluginFormat::vst3, id}});
    EXPECT_EQ(
        CubasePluginCatalog::match(p, {entry("x", "Pro-Q 3"), entry("{" + id + "}", "Anything", "Other")}),
        entry("{" + id + "}", "Anything", "Other"));
    // No fallback to names once class ids exist.
    EXPECT_EQ(thrownKind([&] { CubasePluginCatalog::match(p, {entry("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF")}); }),
              K::pluginNotFound);
    // Same id in two spellings: two groups.
    EXPECT_EQ(thrownKind([&] {
                  CubasePluginCatalog::match(p, {entry(id), entry("{" + id + "}")});
              }),
              K::ambiguous);
    // One class listed twice: the first wins, sub-categories may differ; another vendor may not.
    EXPECT_EQ(CubasePluginCatalog::match(p, {entry(id, "Pro-Q 3", "FabFilter", "VST3", "Fx"),
                                             entry(id, "Pro-Q 3", "FabFilter", "VST3", "Fx|EQ")})
                  .mSubCategories,
              "Fx");
    EXPECT_EQ(thrownKind([&] {
                  CubasePluginCatalog::match(p, {entry(id), entry(id, "Pro-Q 3", "FabFilter Inc")});
              }),
              K::ambiguous);
}

TEST(CubasePluginCatalog, CandidatesAreVST3AudioEffectsWithAnId) {
    const auto p = plugin({{PluginFormat::vst3, id}});
    EXPECT_NO_THROW(CubasePluginCatalog::match(p, {entry(id, "Pro-Q 3", "FabFilter", "vst 3.7")}));
    for (const auto& refused : {entry(id, "Pro-Q 3", "FabFilter", "VST3", "Fx|Instrument"),
                                entry(id, "Pro-Q 3", "FabFilter", "VST3", "Instrument|Synth"),
                                entry(id, "Pro-Q 3", "FabFilter", "VST3", "Fx|Midi"),
                                entry(id, "Pro-Q 3", "FabFilter", "VST 2.4", "Fx")})
        EXPECT_EQ(thrownKind([&] { CubasePluginCatalog::match(p, {refused}); }), K::pluginNotFound);

    auto byName = plugin({{PluginFormat::vst3, std::nullopt}});
    EXPECT_EQ(thrownKind([&] { CubasePluginCatalog::match(byName, {entry("")}); }), K::pluginNotFound);
    EXPECT_EQ(CubasePluginCatalog::match(byName, {entry("U1", "Pro-Q 3", "Fab Filter")}).mPluginUID, "U1");
    EXPECT_EQ(thrownKind([&] { CubasePluginCatalog::match(byName, {entry("U1", "Pro-Q 3", "Waves")}); }),
              K::pluginNotFound);

    const auto auOnly = plugin({{PluginFormat::au, std::nullopt}, {PluginFormat::vst, std::nullopt}});
    EXPECT_EQ(thrownKind([&] { CubasePluginCatalog::match(auOnly, {entry("U1")}); }), K::pluginNotFound);
}

TEST(CubasePluginCatalog, EntryDecodingNeedsAllFiveStrings) {
    auto value = json::parse(R"({"mPluginName":"A","mPluginVendor":"B","mFormatVersion":"VST3",
        "mSubCategories":"Fx","mPluginUID":"U","extra":1})");
    EXPECT_EQ(CubasePluginEntry::fromJSON(value), (CubasePluginEntry{"A", "B", "VST3", "Fx", "U"}));
    value.set("mPluginUID", 5);
    EXPECT_THROW(CubasePluginEntry::fromJSON(value), json::JsonError);
    value.asObject().erase("mPluginUID");
    EXPECT_THROW(CubasePluginEntry::fromJSON(value), json::JsonError);
}
