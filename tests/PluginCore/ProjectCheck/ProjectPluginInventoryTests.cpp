#include "PluginCore/ProjectCheck/ProjectPluginInventory.h"

#include <gtest/gtest.h>

using namespace qel;

TEST(ProjectPluginInventory, CanonicalClassID) {
    struct Case {
        std::optional<std::string> in;
        std::optional<std::string> out;
    } cases[] = {
        {"{56534546-6162-7150-7133-000000000000}", "56534546616271507133000000000000"},
        {"{5653ef4c-6162-7150-7133-abcdefabcdef}", "5653EF4C616271507133ABCDEFABCDEF"},
        {"ABCDEF0123456789ABCDEF0123456789", "ABCDEF0123456789ABCDEF0123456789"},
        {"--{ABCDEF0123456789}-{ABCDEF0123456789}--", "ABCDEF0123456789ABCDEF0123456789"},
        {"ABCDEF0123456789ABCDEF012345678", std::nullopt},   // 31 digits
        {"ABCDEF0123456789ABCDEF01234567890", std::nullopt}, // 33 digits
        {"ABCDEF0123456789 ABCDEF012345678", std::nullopt},  // a blank counts
        {"GBCDEF0123456789ABCDEF0123456789", std::nullopt},
        {"ÄBCDEF0123456789ABCDEF0123456789", std::nullopt},
        {"\xEF\xAC\x80"
         "CDEF0123456789ABCDEF0123456789",
         "FFCDEF0123456789ABCDEF0123456789"}, // "ﬀ" upper-cases to "FF"
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProjectPluginInventory::canonicalID(c.in), c.out) << c.in.value_or("(absent)");
}
