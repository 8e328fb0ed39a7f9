// The tags as the comma-separated line of the inspector.

#include "Orrelin/PluginInspector/TagText.h"

#include <gtest/gtest.h>

using namespace qel;

// Pins both directions between a list of tags and the single line that shows it. Splitting drops
// empty pieces but keeps duplicates, order and case. Blanks, tabs and no-break spaces are trimmed
// at the edges while a line feed stays, so "Lead\n, Pad" gives "Lead\n" and "Pad".
TEST(TagText, TheTextGivesTheTrimmedNonEmptyPiecesInTheirOrder) {
    using Tags = std::vector<std::string>;
    struct Case {
        const char* text;
        Tags tags;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {",,", {}},
        {"Vocals ,,Mixbus,  ", {"Vocals", "Mixbus"}},
        {" Vocals , Mixbus ", {"Vocals", "Mixbus"}},
        {"Bus, bus, Bus", {"Bus", "bus", "Bus"}},
        {"\tDrums\t,\u00a0Keys\u00a0", {"Drums", "Keys"}},
        {"Lead\n, Pad", {"Lead\n", "Pad"}},
        {"Mix Bus, Über", {"Mix Bus", "Über"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TagText::tags(c.text), c.tags);
    }
}

TEST(TagText, TagsAreShownJoinedByACommaAndABlank) {
    EXPECT_EQ(TagText::text(std::nullopt), "");
    EXPECT_EQ(TagText::text(std::vector<std::string>{}), "");
    EXPECT_EQ(TagText::text(std::vector<std::string>{"Vocals"}), "Vocals");
    EXPECT_EQ(TagText::text(std::vector<std::string>{"Vocals", "Mixbus"}), "Vocals, Mixbus");
    // Joining adds a blank after the comma and splitting trims it away again, so the list survives
    // the round trip unchanged.
    EXPECT_EQ(TagText::tags(TagText::text(std::vector<std::string>{"Vocals", "Mixbus"})),
              (std::vector<std::string>{"Vocals", "Mixbus"}));
}
