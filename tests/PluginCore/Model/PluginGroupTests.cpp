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
