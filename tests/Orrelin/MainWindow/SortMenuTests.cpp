// The sort menu: its label, groups, check marks and what choosing writes, and the button that shows it.

#include "Orrelin/MainWindow/Browser/SortMenu.h"
#include "Orrelin/MainWindow/Browser/SortMenuButton.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>
#include <memory>

using namespace qel;

namespace {

// Pairs the text kept in the settings binding with the German title the menu shows for it.
struct LabelCase {
    std::string stored;
    QString label;
};

class SortMenuLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(SortMenuLabel, ShowsTheCurrentOrderAndNamesItForAssistiveTechnology) {
    SortMenu menu(Binding<std::string>::constant(GetParam().stored));
    EXPECT_EQ(menu.label(), GetParam().label);
    EXPECT_EQ(menu.accessibilityLabel(), "Sortieren: " + GetParam().label);
}

// A stored text has to match an order's raw value exactly. \"name\" differs from \"Name\" only in
// case and still falls back to the label \"Hersteller A–Z\".
INSTANTIATE_TEST_SUITE_P(Orders, SortMenuLabel,
                         ::testing::Values(LabelCase{"Hersteller", "Hersteller A–Z"},
                                           LabelCase{"Name", "Name A–Z"}, LabelCase{"Kategorie", "Kategorie"},
                                           LabelCase{"Eingefügt", "Zuletzt eingefügt"},
                                           LabelCase{"Häufigkeit", "Am häufigsten eingefügt"},
                                           // Not a raw value, nor one in another case.
                                           LabelCase{"name", "Hersteller A–Z"},
                                           LabelCase{"", "Hersteller A–Z"}));

// The stored text \"Verwendet\" equals the tag of one entry, so the expected lists hold a single
// true, in the second group. Comparing whole entries fixes their order as well.
TEST(SortMenu, OffersTheNineOrdersInTwoGroupsWithTheirSymbols) {
    SortMenu menu(Binding<std::string>::constant("Verwendet"));
    const auto groups = menu.groups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].title, "Sortieren");
    EXPECT_EQ(groups[1].title, "Aktivität");
    // An entry is written as title, symbol, the text that choosing it stores, and whether it is
    // checked. Title and stored text often differ, as in \"Favoriten zuerst\" and \"Favoriten\".
    const std::vector<SortMenu::Entry> sorting{
        {"Name A–Z", "textformat", "Name", false},
        {"Hersteller A–Z", "building.2", "Hersteller", false},
        {"Kategorie", "square.grid.3x3", "Kategorie", false},
        {"Favoriten zuerst", "star", "Favoriten", false},
        {"Beste Bewertung", "star.leadinghalf.filled", "Bewertung", false},
    };
    const std::vector<SortMenu::Entry> activity{
        {"Zuletzt hinzugefügt", "shippingbox", "Hinzugefügt", false},
        {"Zuletzt eingefügt", "arrow.down.to.line", "Eingefügt", false},
        {"Zuletzt verwendet", "clock", "Verwendet", true},
        {"Am häufigsten eingefügt", "chart.bar", "Häufigkeit", false},
    };
    EXPECT_EQ(groups[0].entries, sorting);
    EXPECT_EQ(groups[1].entries, activity);
    // The lists above compare symbol names only; this makes sure that an icon exists behind each
    // name.
    for (const auto& group : groups)
        for (const auto& entry : group.entries)
            EXPECT_TRUE(SymbolIcons::has(entry.symbol)) << entry.symbol;
    EXPECT_TRUE(SymbolIcons::has(SortMenu::labelSymbol));
}

// Check marks need an exact match and have no fallback, unlike the label, which shows \"Hersteller
// A–Z\" for a text it does not know.
TEST(SortMenu, AnUnknownStoredTextChecksNothingUntilTheUserChooses) {
    // Despite its name, a constant binding takes writes here, and its copies share one value: what
    // the menu stores through its copy is read back through sort below.
    auto sort = Binding<std::string>::constant("Beliebig");
    SortMenu menu(sort);
    for (const auto& group : menu.groups())
        for (const auto& entry : group.entries)
            EXPECT_FALSE(entry.checked) << entry.tag;

    menu.choose("Kategorie");
    EXPECT_EQ(sort.get(), "Kategorie");
    EXPECT_EQ(menu.currentOrder(), PluginSortOrder::category);
    EXPECT_EQ(menu.label(), "Kategorie");
    // Index 2 of the first group is \"Kategorie\". The groups are asked for again because those
    // fetched before the choice describe the old state.
    EXPECT_TRUE(menu.groups()[0].entries[2].checked);
}

TEST(SortMenuButton, ItsMenuWritesTheChosenOrderAndTheLabelFollows) {
    test::styleKitApplication();
    auto sort = Binding<std::string>::constant("Hersteller");
    SortMenuButton button{SortMenu(sort)};
    // Counts the signal, so that a choice reported twice would show as well as one not reported.
    int chosen = 0;
    QObject::connect(&button, &SortMenuButton::chosen, [&] { ++chosen; });
    EXPECT_EQ(button.accessibleName(), "Sortieren: Hersteller A–Z");
    EXPECT_TRUE(button.toolTip().startsWith("Zuletzt hinzugefügt: Installationsdatum"));
    // Taken while the label is \"Hersteller A–Z\", for comparison with the longer title at the
    // end.
    const int narrowWidth = button.sizeHint().width();

    // Built without a parent, so no widget deletes the menu and the test has to own it.
    std::unique_ptr<QMenu> menu(button.buildMenu(nullptr));
    QStringList texts;
    QAction* mostInserted = nullptr;
    for (auto* action : menu->actions()) {
        // Group titles are separators with a text. The brackets keep them apart from real items in
        // the list compared below.
        texts << (action->isSeparator() ? "[" + action->text() + "]" : action->text());
        // An action carries the text to be stored as its data, so the item is found by what it
        // writes and not by its title.
        if (action->data().toString() == "Häufigkeit")
            mostInserted = action;
        if (action->data().toString() == "Hersteller") {
            EXPECT_TRUE(action->isChecked());
        }
    }
    EXPECT_EQ(texts, (QStringList{"[Sortieren]", "Name A–Z", "Hersteller A–Z", "Kategorie",
                                  "Favoriten zuerst", "Beste Bewertung", "[Aktivität]", "Zuletzt hinzugefügt",
                                  "Zuletzt eingefügt", "Zuletzt verwendet", "Am häufigsten eingefügt"}));
    ASSERT_NE(mostInserted, nullptr);
    // trigger runs the connected code before it returns, so the binding, the signal count and the
    // button's name can be checked at once.
    mostInserted->trigger();
    EXPECT_EQ(sort.get(), "Häufigkeit");
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(button.accessibleName(), "Sortieren: Am häufigsten eingefügt");
    // The button keeps its natural size, so a longer title makes it wider.
    EXPECT_GT(button.sizeHint().width(), narrowWidth);
}

} // namespace
