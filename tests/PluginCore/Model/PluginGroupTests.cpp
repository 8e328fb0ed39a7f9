#include "PluginCore/Model/PluginGroup.h"

#include <gtest/gtest.h>
#include <unordered_set>

using namespace qel;
using Ids = std::vector<std::string>;

TEST(PluginGroup, ConstructionSortsAndDeduplicatesTheMembers) {
    PluginGroup group("G", " Pro-Q 3 ", {"b", "a", "b"});
    EXPECT_EQ(group.name, " Pro-Q 3 "); // trimming is the store's business
    EXPECT_EQ(group.pluginIDs, (Ids{"a", "b"}));
    // Plain code-point order: upper case before lower case, "é" after every ASCII letter.
    EXPECT_EQ(PluginGroup("G", "N", {"é", "b", "B", "a10", "a9"}).pluginIDs,
              (Ids{"B", "a10", "a9", "b", "é"}));
}

TEST(PluginGroup, JsonKeepsTheStoredMemberList) {
    auto read =
        PluginGroup::fromJson(json::parse(R"({"id":"G","name":"Foo","pluginIDs":["b","a","b"],"x":1})"));
    EXPECT_EQ(read.pluginIDs, (Ids{"b", "a", "b"}));
    EXPECT_EQ(PluginGroup::fromJson(read.toJson()), read);
    EXPECT_EQ(json::write(PluginGroup("G", "Foo", {"b", "a"}).toJson(), json::Style::compact),
              R"({"id":"G","name":"Foo","pluginIDs":["a","b"]})");

    const char* broken[] = {
        R"({"id":"G","pluginIDs":["a","b"]})",
        R"({"name":"Foo","pluginIDs":["a","b"]})",
        R"({"id":"G","name":"Foo"})",
        R"({"id":"G","name":["Foo"],"pluginIDs":[]})",
        R"({"id":"G","name":"Foo","pluginIDs":[null]})",
    };
    for (auto text : broken)
        EXPECT_THROW(PluginGroup::fromJson(json::parse(text)), json::JsonError) << text;
}

TEST(PluginGroup, EqualityAndHashCoverEveryField) {
    PluginGroup a("G", "Foo", {"a", "b"});
    auto stored = PluginGroup::fromJson(json::parse(R"({"id":"G","name":"Foo","pluginIDs":["b","a"]})"));
    EXPECT_NE(a, stored); // the stored order counts
    EXPECT_EQ(a, PluginGroup("G", "Foo", {"b", "a", "a"}));
    std::unordered_set<PluginGroup> set{a, stored, PluginGroup("H", "Foo", {"a", "b"}),
                                        PluginGroup("G", "Foo", {"a", "b"})};
    EXPECT_EQ(set.size(), 3u);
}

TEST(PluginGroup, NamesBelongTogether) {
    auto plugins = [](std::vector<std::string> names) {
        std::vector<Plugin> out;
        for (auto& name : names) {
            Plugin p;
            p.name = std::move(name);
            p.manufacturer = "Acme";
            out.push_back(std::move(p));
        }
        return out;
    };
    struct Case {
        std::vector<std::string> names;
        bool together;
    };
    const Case cases[] = {
        {{}, true},
        {{"Anything"}, true},
        {{"Pro-Q 3", "Pro-Q 4"}, true}, // shared start "proq"
        {{"EQ", "EQ Pro"}, false},      // "eq" is too short for either rule
        {{"Vintage Comp", "Comp Vintage X"}, true},
        {{"The Verb", "The Delay"}, false},                          // "the" is a stop word
        {{"Vintage Comp", "Comp Vintage X", "Modern Delay"}, false}, // every name must share the word
        {{"Foo Mono", "Foo Stereo", "Foo"}, true},
        // The channel suffix goes first: "EQ" and "EQ Monster" share no four-character start.
        {{"EQ Mono", "EQ Monster"}, false},
        {{"Kanal Mono", "kanal (Stereo)"}, true},
        // Words of any script, compared in lower case.
        {{"Клон Drive", "Drive КЛОН"}, true},
        {{"Échos", "Big ÉCHOS"}, true},
        {{"Mono Audio", "Stereo Audio"}, false}, // only stop words in common
    };
    for (const auto& c : cases) {
        std::string label;
        for (const auto& n : c.names)
            label += n + " | ";
        EXPECT_EQ(PluginGroup::namesBelongTogether(plugins(c.names)), c.together) << label;
    }
}
