#include "PluginCore/Support/CommaList.h"

#include <gtest/gtest.h>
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

} // namespace
} // namespace qel
