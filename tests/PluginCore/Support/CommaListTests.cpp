#include "PluginCore/Support/CommaList.h"
#include "PluginCore/Support/Joined.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qel {
namespace {

using Pieces = std::vector<std::string_view>;

TEST(CommaList, KeepsEveryPieceUntrimmed) {
    const struct {
        std::string_view list;
        Pieces pieces;
    } cases[] = {
        {"", {""}},
        {"aax", {"aax"}},
        {"aax,vst3", {"aax", "vst3"}},
        {"a,,b,", {"a", "", "b", ""}},
        {",", {"", ""}},
        {" a , b", {" a ", " b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::commaSeparated(c.list), c.pieces) << c.list;
}

TEST(CommaList, JoiningPutsTheSeparatorBetweenEveryTwoPieces) {
    // Empty pieces keep their places, so a list read and written back is the same list.
    for (std::string_view list : {"", "aax", "aax,vst3", "a,,b,", ",", " a , b", ",a"})
        EXPECT_EQ(text::joined(text::commaSeparated(list), ","), list) << list;
    EXPECT_EQ(text::joined(std::vector<std::string>{}, " + "), "");
    EXPECT_EQ(text::joined(std::set<std::string>{"vst3", "aax"}, " \u00b7 "), "aax \u00b7 vst3");
}

} // namespace
} // namespace qel
