#include "PluginCore/Model/PluginFolder.h"

#include <gtest/gtest.h>
#include <unordered_set>

using namespace qel;
using Ids = std::vector<std::string>;

namespace {

Ids numberedIds(std::size_t from, std::size_t count) {
    Ids ids;
    for (std::size_t i = from; i < from + count; ++i)
        ids.push_back("id" + std::to_string(i));
    return ids;
}

std::string repeated(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

} // namespace

TEST(PluginFolder, ConstructionTrimsTheNameAndCleansTheIds) {
    PluginFolder folder("F1", " \t Mixing Bus\n ", {"a", "b", "", "a"});
    EXPECT_EQ(folder.id, "F1");
    EXPECT_EQ(folder.name, "Mixing Bus");
    EXPECT_EQ(folder.pluginIDs, (Ids{"a", "b"}));
    EXPECT_EQ(PluginFolder::unique({"c", "", "a", "c", "b", "a"}), (Ids{"c", "a", "b"}));
    EXPECT_EQ(PluginFolder::unique({}), Ids{});
}

TEST(PluginFolder, ValidityCountsGraphemesAndIds) {
    struct Case {
        std::string name;
        bool valid;
    };
    const Case cases[] = {
        {repeated("a", 80), true},
        {repeated("a", 81), false},
        {"", false},
        {"   \n", false},                  // trims to nothing
        {repeated("e\xCC\x81", 80), true}, // letter plus combining mark is one character
        {repeated("e\xCC\x81", 81), false},
        {repeated("🎛️", 80), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PluginFolder("F", c.name, {}).isValid(), c.valid) << c.name;

    EXPECT_TRUE(PluginFolder("F", "Full", numberedIds(0, 5000)).isValid());
    PluginFolder tooMany;
    tooMany.name = "Too many";
    tooMany.pluginIDs = numberedIds(0, 5001);
    EXPECT_FALSE(tooMany.isValid());
}

TEST(PluginFolder, AddAppendsNewIdsAndKeepsTheFirst5000) {
    PluginFolder folder("F", "Synths", {"y"});
    EXPECT_EQ(folder.add({"x", "y"}), 1);
    EXPECT_EQ(folder.pluginIDs, (Ids{"y", "x"}));
    EXPECT_EQ(folder.add({"x", "y", ""}), 0);
    EXPECT_EQ(folder.pluginIDs, (Ids{"y", "x"}));

    PluginFolder full("F", "Full", numberedIds(0, 5000));
    EXPECT_EQ(full.add(numberedIds(5000, 10)), 0);
    EXPECT_EQ(full.pluginIDs, numberedIds(0, 5000));

    PluginFolder nearlyFull("F", "Nearly", numberedIds(0, 4998));
    EXPECT_EQ(nearlyFull.add({"new1", "id3", "new2", "new3"}), 2);
    ASSERT_EQ(nearlyFull.pluginIDs.size(), 5000u);
    EXPECT_EQ(nearlyFull.pluginIDs[4998], "new1");
    EXPECT_EQ(nearlyFull.pluginIDs[4999], "new2");
}

TEST(PluginFolder, RemoveKeepsTheOrderOfTheRest) {
    PluginFolder folder("F", "Bus", {"a", "b", "c", "d"});
    folder.remove({"x", "y"});
    EXPECT_EQ(folder.pluginIDs, (Ids{"a", "b", "c", "d"}));
    folder.remove({"c", "a", "z"});
    EXPECT_EQ(folder.pluginIDs, (Ids{"b", "d"}));
}

TEST(PluginFolder, JsonKeepsStoredValuesAsTheyAre) {
    PluginFolder folder("5C0E2B1A-0000-4000-8000-000000000001", "Mixing / Bus", {"b", "a"});
    json::Value written = folder.toJson();
    EXPECT_EQ(
        json::write(written, json::Style::compact),
        R"({"id":"5C0E2B1A-0000-4000-8000-000000000001","name":"Mixing \/ Bus","pluginIDs":["b","a"]})");
    EXPECT_EQ(PluginFolder::fromJson(json::parse(json::write(written))), folder);

    // No trimming, no cleaning, no limits on reading; unknown keys are ignored.
    auto read = PluginFolder::fromJson(
        json::parse(R"({"id":"","name":"  Loose  ","pluginIDs":["a","","a"],"colour":"red"})"));
    EXPECT_EQ(read.id, "");
    EXPECT_EQ(read.name, "  Loose  ");
    EXPECT_EQ(read.pluginIDs, (Ids{"a", "", "a"}));
    EXPECT_FALSE(read.isValid());
    // A later add cleans the stored repeats away, so the list may shrink.
    EXPECT_EQ(read.add({}), -2);
    EXPECT_EQ(read.pluginIDs, Ids{"a"});
}

TEST(PluginFolder, JsonRefusesMissingOrMistypedKeys) {
    const char* broken[] = {
        R"({"name":"N","pluginIDs":[]})",
        R"({"id":"F","pluginIDs":[]})",
        R"({"id":"F","name":"N"})",
        R"({"id":"F","name":null,"pluginIDs":[]})",
        R"({"id":7,"name":"N","pluginIDs":[]})",
        R"({"id":"F","name":"N","pluginIDs":"a"})",
        R"({"id":"F","name":"N","pluginIDs":["a",1]})",
        R"(["F","N",[]])",
    };
    for (auto text : broken)
        EXPECT_THROW(PluginFolder::fromJson(json::parse(text)), json::JsonError) << text;
}

TEST(PluginFolder, EqualityAndHashFollowEveryFieldInOrder) {
    PluginFolder a("F", "Bus", {"a", "b"});
    PluginFolder reordered("F", "Bus", {"b", "a"});
    PluginFolder renamed("F", "Bus 2", {"a", "b"});
    EXPECT_NE(a, reordered);
    EXPECT_NE(a, renamed);
    EXPECT_EQ(a, PluginFolder("F", " Bus ", {"a", "b", "a"}));
    std::unordered_set<PluginFolder> set{a, reordered, renamed, PluginFolder("F", "Bus", {"a", "b"})};
    EXPECT_EQ(set.size(), 3u);
}
