// The inspector's building blocks: the field's prompt and binding, the card's title and the
// merge of the sections' positions.

#include "Orrelin/PluginInspector/DetailBlock.h"
#include "Orrelin/PluginInspector/DetailField.h"
#include "Orrelin/PluginInspector/InspectorSectionPositions.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace qel;

// Exercises three small pieces with no store and no virtual time: a field over a binding, a block
// whose body is a callback, and a static merge of maps from section index to position. The field
// and the block work through closures over local variables, so a test can see what was read,
// written or drawn. The tables trace the row they are on, so a failure names its case.
TEST(DetailField, ThePromptIsThePlaceholderOrElseTheTitle) {
    struct Case {
        const char* placeholder;
        const char* prompt;
    } cases[] = {{"", "Tags mit Komma trennen"}, {"Vocals, Mixbus, Favorit", "Vocals, Mixbus, Favorit"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placeholder);
        const DetailField field("Tags mit Komma trennen", c.placeholder, Binding<std::string>::constant(""));
        EXPECT_EQ(field.prompt(), QString::fromUtf8(c.prompt));
        EXPECT_EQ(field.caption(), QStringLiteral("Tags mit Komma trennen"));
        EXPECT_EQ(field.accessibilityLabel(), field.caption());
    }
}

TEST(DetailField, EveryChangeGoesStraightThroughTheBinding) {
    std::string owned = "https://acme.example";
    std::vector<std::string> written;
    DetailField field(
        "Produktseite", "https://…",
        {[&] { return owned; }, [&](const std::string& v) { owned = v, written.push_back(v); }});
    // An empty text counts as a change like any other: it has to reach the setter once, which
    // leaves one entry in the list.
    field.setText("");
    EXPECT_EQ(owned, "");
    EXPECT_EQ(written, std::vector<std::string>{""});
    EXPECT_EQ(field.text(), "");
}

TEST(DetailBlock, KeepsItsHeaderForAnEmptyBody) {
    int drawn = 0;
    const DetailBlock<std::vector<int>> block("Deine Arbeitsnotizen", "square.and.pencil", [&] {
        ++drawn;
        return std::vector<int>{};
    });
    EXPECT_EQ(block.shownTitle(), QStringLiteral("Deine Arbeitsnotizen"));
    EXPECT_EQ(block.symbol, "square.and.pencil");
    EXPECT_TRUE(block.content().empty());
    block.content();
    // The callback runs anew at each content() call, with nothing cached. Two calls give 2, so
    // neither building the block nor reading its title draws the body.
    EXPECT_EQ(drawn, 2);
}

TEST(InspectorSectionPositions, LaterContributionsWinAndNothingIsRemoved) {
    using Value = InspectorSectionPositions::Value;
    struct Case {
        const char* what;
        // Contributions are merged in order: {1: 400} followed by {1: 410} gives {1: 410}.
        std::vector<Value> contributions;
        Value merged;
    } cases[] = {
        {"no section laid out", {}, {}},
        {"one section each", {{{0, 0.0}}, {{1, 420.5}}, {{2, 980.0}}}, {{0, 0.0}, {1, 420.5}, {2, 980.0}}},
        {"the later one for the same index", {{{1, 400.0}}, {{1, 410.0}}}, {{1, 410.0}}},
        {"scrolled past the top",
         {{{0, -612.0}}, {{1, -35.25}}, {{3, 220.0}}},
         {{0, -612.0}, {1, -35.25}, {3, 220.0}}},
        {"an empty contribution keeps what is there", {{{0, 12.0}}, {}}, {{0, 12.0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(InspectorSectionPositions::merged(c.contributions), c.merged);
    }
    EXPECT_TRUE(InspectorSectionPositions::defaultValue().empty());
}
