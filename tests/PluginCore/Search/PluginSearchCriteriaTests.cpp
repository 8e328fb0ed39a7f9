#include "PluginCore/Search/PluginSearchCriteria.h"

#include <gtest/gtest.h>

using namespace qel;
using F = PluginFormat;
using Channels = PluginChannels::Filter;
using Texts = std::vector<std::string>;
using Formats = std::vector<PluginFormat>;

namespace {

Texts textsAt(const json::Value& object, std::string_view key) { return json::stringArray(object.at(key)); }

}  // namespace

TEST(PluginSearchScope, RawValues) {
    Texts raws;
    for (auto s : allPluginSearchScopes) {
        raws.push_back(rawValue(s));
        EXPECT_EQ(pluginSearchScopeFromRaw(rawValue(s)), s);
    }
    EXPECT_EQ(raws, (Texts{"all", "favorites", "missing", "rosetta"}));
    EXPECT_EQ(pluginSearchScopeFromRaw("Favorites"), std::nullopt);
}

TEST(PluginSearchCriteria, ConstructorNormalises) {
    PluginSearchCriteria c(" Comp ", std::string("FabFilter"), {"EQ", "Dynamik", "Analyse"}, F::vst3, F::au,
                           DAWTarget::logic, Formats{F::vst, F::au}, PluginSearchScope::favorites, true,
                           {{"Waves", {"Reverb", "EQ"}}, {"acme", {}}}, {"Opto", "FET"}, Channels::stereo, "dsp");
    EXPECT_EQ(c.query, " Comp ");  // never trimmed
    EXPECT_EQ(c.categories, (Texts{"Analyse", "Dynamik", "EQ"}));
    EXPECT_EQ(c.compatibleFormats, (Formats{F::vst, F::au}));  // order kept
    EXPECT_EQ(c.manufacturerCategories.at("Waves"), (Texts{"EQ", "Reverb"}));
    EXPECT_EQ(c.manufacturerCategories.at("acme"), Texts{});
    EXPECT_EQ(c.subtypes, (Texts{"FET", "Opto"}));
    EXPECT_EQ(c.channels, "stereo");
    EXPECT_EQ(c.channelFilter(), Channels::stereo);
    EXPECT_EQ(c.engine, "dsp");

    // The neutral arguments give the neutral value.
    PluginSearchCriteria neutral("", std::nullopt, {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                 PluginSearchScope::all, false, {}, {}, Channels::all, "all");
    EXPECT_EQ(neutral, PluginSearchCriteria{});
    EXPECT_EQ(neutral.subtypes, std::nullopt);
    EXPECT_EQ(neutral.channels, std::nullopt);
    EXPECT_EQ(neutral.channelFilter(), Channels::all);
    EXPECT_EQ(neutral.engine, std::nullopt);
}

TEST(PluginSearchCriteria, ChannelFilterStoredByItsRawValue) {
    for (auto filter : PluginChannels::allFilters) {
        PluginSearchCriteria c("", std::nullopt, {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                               PluginSearchScope::all, false, {}, {}, filter, "all");
        const auto raw = PluginChannels::rawValue(filter);
        EXPECT_EQ(c.channels, filter == Channels::all ? std::nullopt : std::optional(raw)) << raw;
        EXPECT_EQ(c.channelFilter(), filter) << raw;
        json::Value o = c.toJson();
        EXPECT_EQ(o.contains("channels"), filter != Channels::all) << raw;
        if (filter != Channels::all) {
            EXPECT_EQ(o.at("channels").asString(), raw);
        }
        EXPECT_EQ(PluginSearchCriteria::fromJson(json::parse(json::write(o))), c) << raw;
    }
    // A stored "all" is kept as stored, and applies as no filter.
    PluginSearchCriteria stored;
    stored.channels = "all";
    EXPECT_NE(stored, PluginSearchCriteria{});
    EXPECT_EQ(stored.channelFilter(), Channels::all);
    stored.channels = "Mono";  // raw values are case-sensitive
    EXPECT_EQ(stored.channelFilter(), Channels::all);
}

TEST(PluginSearchCriteria, JsonWritesOptionalKeysOnlyWhenPresent) {
    EXPECT_EQ(json::write(PluginSearchCriteria{}.toJson(), json::Style::compact),
              R"({"categories":[],"includeSystemComponents":false,"manufacturerCategories":{},)"
              R"("query":"","scope":"all"})");

    PluginSearchCriteria full("verb", std::string("Valhalla DSP"), {"Reverb"}, F::au, F::reaper, DAWTarget::reaper,
                              Formats{F::reaper, F::au}, PluginSearchScope::rosetta, true, {{"Valhalla", {"Reverb"}}},
                              {"x"}, Channels::multichannel, "native");
    json::Value o = full.toJson();
    EXPECT_EQ(o.at("format").asString(), "AU");
    EXPECT_EQ(o.at("sidebarFormat").asString(), "REAPER");
    EXPECT_EQ(o.at("daw").asString(), "reaper");
    EXPECT_EQ(textsAt(o, "compatibleFormats"), (Texts{"REAPER", "AU"}));
    EXPECT_EQ(o.at("scope").asString(), "rosetta");
    EXPECT_EQ(textsAt(o.at("manufacturerCategories"), "Valhalla"), Texts{"Reverb"});
    EXPECT_EQ(PluginSearchCriteria::fromJson(json::parse(json::write(o))), full);
}

TEST(PluginSearchCriteria, JsonReadsValuesAsStored) {
    // Neither sorted nor validated; unknown channel, engine and sub-type texts are plain strings.
    auto c = PluginSearchCriteria::fromJson(json::parse(R"({
        "query": "q", "categories": ["Reverb", "EQ", "eq"], "scope": "missing",
        "includeSystemComponents": false, "manufacturerCategories": {"A": ["Reverb", "EQ"]},
        "subtypes": [], "channels": "surround", "engine": "all", "manufacturer": null, "extra": 1})"));
    EXPECT_EQ(c.categories, (Texts{"Reverb", "EQ", "eq"}));
    EXPECT_EQ(c.manufacturerCategories.at("A"), (Texts{"Reverb", "EQ"}));
    EXPECT_EQ(c.subtypes, Texts{});
    EXPECT_EQ(c.channels, "surround");
    EXPECT_EQ(c.channelFilter(), Channels::all);  // filters nothing
    EXPECT_EQ(c.engine, "all");
    EXPECT_EQ(c.manufacturer, std::nullopt);
    EXPECT_EQ(c.scope, PluginSearchScope::missing);
}

TEST(PluginSearchCriteria, JsonRefusesMissingKeysWrongTypesAndUnknownRawValues) {
    const std::string base = R"("query":"","categories":[],"scope":"all","includeSystemComponents":false)";
    const std::string makers = R"("manufacturerCategories":{})";
    const std::string broken[] = {
        "{" + base + "}",  // without manufacturerCategories
        R"({"categories":[],"scope":"all","includeSystemComponents":false,)" + makers + "}",
        R"({"query":"","scope":"all","includeSystemComponents":false,)" + makers + "}",
        R"({"query":"","categories":[],"includeSystemComponents":false,)" + makers + "}",
        R"({"query":"","categories":[],"scope":"all",)" + makers + "}",
        "{" + base + R"(,"manufacturerCategories":{"A":"EQ"}})",
        "{" + base + R"(,"manufacturerCategories":[]})",
        "{" + base + "," + makers + R"(,"scope":"everything"})",
        "{" + base + "," + makers + R"(,"format":"CLAP"})",
        "{" + base + "," + makers + R"(,"sidebarFormat":"au"})",
        "{" + base + "," + makers + R"(,"daw":"Reaper"})",
        "{" + base + "," + makers + R"(,"compatibleFormats":["AU","LV2"]})",
        "{" + base + "," + makers + R"(,"includeSystemComponents":"false"})",
        "{" + base + "," + makers + R"(,"channels":1})",
        "{" + base + "," + makers + R"(,"subtypes":"Opto"})",
    };
    for (const auto& text : broken)
        EXPECT_THROW(PluginSearchCriteria::fromJson(json::parse(text)), json::JsonError) << text;
    EXPECT_NO_THROW(PluginSearchCriteria::fromJson(json::parse("{" + base + "," + makers + "}")));
}
