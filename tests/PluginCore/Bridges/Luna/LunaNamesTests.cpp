// The names of LUNA's editor windows, browser and slot menus, and the search terms of a plug-in.

#include "PluginCore/Bridges/Luna/LunaNames.h"

#include <gtest/gtest.h>

namespace qel::luna {
namespace {

// Checks the pure text rules for window titles, slot headers and plug-in search. Titles are parsed
// or built from a track name and an insert number, and the terms made from a plug-in's name are
// later compared with a header to recognise the plug-in.
TEST(LunaNames, EditorTitlesEndInTheInsertNumber) {
    // The last insert suffix is split off, so a track name may itself contain one. A trailing
    // space, a lower-case word or a number of eleven digits gives no title, while an empty track
    // name is accepted.
    struct Case {
        const char* title;
        std::optional<EditorTitle> expected;
    } cases[] = {
        {"Vocals, Insert 3", EditorTitle{"Vocals", 3}},
        {"Vocals, Insert 3 ", std::nullopt},
        {"Bus A, Insert 2, Insert 5", EditorTitle{"Bus A, Insert 2", 5}},
        {", Insert 12", EditorTitle{"", 12}},
        {"Vocals, insert 3", std::nullopt},
        {"Vocals, Insert 99999999999", std::nullopt},
        {"LUNA", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(editorTitle(c.title), c.expected) << c.title;
}

TEST(LunaNames, TheBrowserTitleAndTheEmptySlotHeader) {
    EXPECT_TRUE(isBrowserTitle("Bass: INSERT 12"));
    EXPECT_FALSE(isBrowserTitle("Bass: Insert 12"));
    EXPECT_FALSE(isBrowserTitle("Bass: INSERT 12 "));
    EXPECT_EQ(browserTitle("Gesang Ä", 3), "GESANG Ä: INSERT 3");

    EXPECT_TRUE(isEmptySlotHeader("INSERT 3 (EMPTY)", 3));
    EXPECT_TRUE(isEmptySlotHeader("insert 3 (empty)", 3));
    // The number is compared by value, so 03 equals 3. Letter case is ignored too, but a trailing
    // space still fails.
    EXPECT_TRUE(isEmptySlotHeader("INSERT 03 (EMPTY)", 3));
    EXPECT_FALSE(isEmptySlotHeader("INSERT 4 (EMPTY)", 3));
    EXPECT_FALSE(isEmptySlotHeader("INSERT 3 (EMPTY) ", 3));
    EXPECT_FALSE(isEmptySlotHeader("Pultec EQP-1A", 3));
}

Plugin plugin(const std::string& name, const std::string& maker) {
    Plugin p;
    p.name = name;
    p.manufacturer = maker;
    return p;
}

TEST(LunaNames, SearchTermsRunFromTheNameToTheProductWithoutUADPrefixes) {
    using Terms = std::vector<std::string>;
    EXPECT_EQ(searchTerms(plugin(" Pro-Q 3\t", "FabFilter")), (Terms{"Pro-Q 3"}));
    // Terms go from the full name to the shortest: first the format suffix falls away, then the
    // prefix.
    EXPECT_EQ(searchTerms(plugin("UADx Pultec EQP-1A AU", "Universal Audio")),
              (Terms{"UADx Pultec EQP-1A AU", "UADx Pultec EQP-1A", "Pultec EQP-1A"}));
    EXPECT_EQ(searchTerms(plugin("UAD 1176 Rev E", "Universal Audio")),
              (Terms{"UAD 1176 Rev E", "1176 Rev E"}));
    // A blank name must give no term at all, not one empty term.
    EXPECT_EQ(searchTerms(plugin("  ", "Nobody")), Terms{});
}

TEST(LunaNames, AHeaderNamesATermByItsNormalisedForm) {
    const std::vector<std::string> terms{"UADx Pultec EQP-1A", "Pultec EQP-1A"};
    // Case and the hyphen vanish in the comparison, so EQP1A meets EQP-1A.
    EXPECT_TRUE(headerNamesTerm("PULTEC EQP1A", terms));
    EXPECT_FALSE(headerNamesTerm("Pultec HLF-3C", terms));
    EXPECT_FALSE(headerNamesTerm("", terms));
}

} // namespace
} // namespace qel::luna
