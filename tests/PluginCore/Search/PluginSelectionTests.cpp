/*
 * Pins how one click on a card turns the old selection, the anchor and the shown order into a new
 * selection and anchor. The arguments run: clicked id, selected ids, anchor, shown order, command
 * flag, shift flag. Each expectation compares the whole result, so a wrong anchor fails just as
 * wrong ids do. One result is also fed into the next call, the way successive shift-clicks build
 * on each other.
 */
#include "PluginCore/Search/PluginSelection.h"

#include <gtest/gtest.h>

using namespace qel;
using IDs = std::set<std::string>;
using R = PluginSelection::Result;

namespace {
const std::vector<std::string> shown{"A", "B", "C", "D", "E"};
}

TEST(PluginSelection, PlainAndCommandClicks) {
    EXPECT_EQ(PluginSelection::applying("C", {"A", "B"}, "A", shown, false, false), (R{{"C"}, "C"}));
    EXPECT_EQ(PluginSelection::applying("C", {"A", "B"}, "A", shown, true, false), (R{{"A", "B", "C"}, "C"}));
    // Command-click on a selected card takes it out, yet the anchor still moves to it: B leaves
    // {A, B} and becomes the anchor.
    EXPECT_EQ(PluginSelection::applying("B", {"A", "B"}, "A", shown, true, false), (R{{"A"}, "B"}));
    // Command-click on the only selected card empties the selection and anchors there.
    EXPECT_EQ(PluginSelection::applying("B", {"B"}, "B", shown, true, false), (R{{}, "B"}));
}

TEST(PluginSelection, ShiftClicksSelectTheShownRunFromTheAnchor) {
    // A range leaves the anchor where it was, so after B to D the next shift-click still measures
    // from B.
    auto first = PluginSelection::applying("D", {"B"}, "B", shown, false, true);
    EXPECT_EQ(first, (R{{"B", "C", "D"}, "B"}));
    // The next range replaces the earlier one; with command it joins the selection.
    EXPECT_EQ(PluginSelection::applying("A", first.ids, first.anchor, shown, false, true),
              (R{{"A", "B"}, "B"}));
    EXPECT_EQ(PluginSelection::applying("A", first.ids, first.anchor, shown, true, true),
              (R{{"A", "B", "C", "D"}, "B"}));
    // Shift-click on the anchor itself is a range of one card, so C drops out.
    EXPECT_EQ(PluginSelection::applying("B", {"B", "C"}, "B", shown, false, true), (R{{"B"}, "B"}));
    // A repeated id counts at its first position.
    EXPECT_EQ(PluginSelection::applying("D", {}, "A", {"A", "B", "D", "C", "D"}, false, true),
              (R{{"A", "B", "D"}, "A"}));
}

TEST(PluginSelection, ShiftClicksWithoutARangeFallBack) {
    struct Case {
        const char* label;
        const char* clicked;
        std::optional<std::string> anchor;
        std::vector<std::string> order;
        bool command;
        R expected;
    };
    // Every row runs with shift held and "A" selected, and must end like the same click without
    // shift: plain replaces, command toggles. Toggling "A" therefore leaves nothing selected.
    const Case cases[] = {
        {"no anchor", "C", std::nullopt, shown, false, {{"C"}, "C"}},
        {"no anchor, command", "C", std::nullopt, shown, true, {{"A", "C"}, "C"}},
        {"anchor filtered away", "C", "Z", shown, false, {{"C"}, "C"}},
        {"anchor filtered away, command", "A", "Z", shown, true, {{}, "A"}},
        {"clicked card not shown", "Q", "B", shown, false, {{"Q"}, "Q"}},
        {"nothing shown", "C", "B", {}, false, {{"C"}, "C"}},
        {"nothing shown, command", "C", "B", {}, true, {{"A", "C"}, "C"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PluginSelection::applying(c.clicked, {"A"}, c.anchor, c.order, c.command, true), c.expected)
            << c.label;
}
