// The detail list and the detail browser headless, over the small test library with a channel
// family: count and sort row texts, rows, chips and summary, the back button, where the list
// scrolls for a selection made elsewhere, and what the detail browser shows.

#include "Orrelin/MainWindow/Results/DetailBrowser.h"
#include "Orrelin/MainWindow/Results/DetailList.h"
#include "tests/Orrelin/MainWindow/LibraryWindowFixture.h"

#include <gtest/gtest.h>

namespace qel::test {
namespace {

// Checks the detail list and the detail browser without widgets. list() makes a new DetailList for
// each call over the same state and view settings, so what one list changes is seen by the next;
// nothing needs to be kept in the list itself. SetUp adds two plug-ins that form a family and
// switches the inspector on, which is the state that back() ends. DetailBrowser turns the
// selection and the tab into the inputs for an inspector, or into nothing when there is no plug-in
// to show.
class DetailListTest : public LibraryWindowTest {
protected:
    Plugin monoVerb = pluginIn("Plate Verb Mono", "Beta Audio", "Reverb");
    Plugin stereoVerb = pluginIn("Plate Verb Stereo", "Beta Audio", "Reverb");

    void SetUp() override {
        auto l = library();
        l.plugins.push_back(monoVerb);
        l.plugins.push_back(stereoVerb);
        openWith(l);
        state.sort = "Name";
        state.inspector = true;
    }

    DetailList list() {
        return DetailList(BrowserContext{state, view, *store, [this] { ++notifications; }});
    }
    // The first family row of the current list, or an empty id when the sort or grouping forms
    // none.
    std::string familyID() {
        for (const auto& row : list().rows())
            if (row.kind == PluginListEntry::Kind::family)
                return row.rowID;
        return {};
    }

    // Goes up whenever a list made by list() calls its callback. GoogleTest makes a new fixture
    // for each test, so it starts at 0.
    int notifications = 0;
};

TEST_F(DetailListTest, CountRowAndEmptyOverlayFollowTheResults) {
    struct Case {
        std::string search;
        QString count;
        bool empty;
    };
    // "Plate Verb" gives 2: this count is of plug-ins, while the card view counts the same family
    // as one product.
    for (const Case& c : {Case{"zzzz", "0 Produkte", true}, Case{"Tape Echo", "1 Produkt", false},
                          Case{"Plate Verb", "2 Produkte", false}}) {
        state.search = state.filteredSearch = c.search;
        EXPECT_EQ(list().count(), c.count) << c.search;
        EXPECT_EQ(list().showsNoResults(), c.empty) << c.search;
    }
    state.search = state.filteredSearch = "zzzz";
    EXPECT_TRUE(list().rows().empty());
    EXPECT_EQ(DetailList::noResults, QStringLiteral("Keine Treffer. Filter anpassen."));
}

TEST_F(DetailListTest, RowsAreTheCompactListOfTheResultsWithFamiliesUnlessFlat) {
    auto rows = list().rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().kind, PluginListEntry::Kind::family) << "families first";
    // Copied out, because rows is replaced below while the id is still needed.
    const std::string family = rows.front().rowID;
    for (const auto& row : rows)
        EXPECT_NE(row.rowID, monoVerb.id) << "a collapsed family hides its members";

    // Expanding puts the members right after their family row: at least the family and two
    // members, with the first member at index 1.
    state.expandedFamilies.insert(family);
    rows = list().rows();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_TRUE(rows[1].member);

    // The family is still marked as expanded here, but the flat grouping forms none, so plain rows
    // remain.
    view.setGrouping(ContentViewSettings::singlePlugins);
    for (const auto& row : list().rows())
        EXPECT_EQ(row.kind, PluginListEntry::Kind::plain);
}

TEST_F(DetailListTest, ScopeChangesWithTheFilters) {
    const auto before = list().scope();
    // Toggled on one list and read from another: the scope is worked out from the shared state.
    list().toggle("EQ");
    EXPECT_NE(list().scope(), before);
}

TEST_F(DetailListTest, BackButtonShowsTheOverviewItReturnsToAndClosesTheDetails) {
    EXPECT_EQ(list().backSymbol(), "square.grid.2x2");
    view.setGrid(false);
    EXPECT_EQ(list().backSymbol(), "list.bullet");
    list().back();
    EXPECT_FALSE(state.inspector);
    // One notification for the whole test, so it comes from back() and reading the symbol causes
    // none.
    EXPECT_EQ(notifications, 1);
}

TEST_F(DetailListTest, MakerOptionsAndChips) {
    const auto makers = list().makerOptions();
    ASSERT_FALSE(makers.empty());
    // The first entry stands for no maker filter and is not the name of a maker.
    EXPECT_EQ(makers.front(), "Alle Hersteller");
    EXPECT_NE(std::find(makers.begin(), makers.end(), "Beta Audio"), makers.end());
    state.selectedCategories = {"Reverb"};
    list().chooseMaker("Zeta");
    EXPECT_EQ(state.manufacturer, "Zeta");
    EXPECT_TRUE(state.selectedCategories.empty()) << "a maker choice empties the categories";

    const auto chips = list().chips();
    // The manufacturer is still "Zeta" here, so the choice of a maker does not reduce the chips to
    // that maker's categories.
    ASSERT_EQ(chips.size(), 15u);
    EXPECT_EQ(chips.front().category, "EQ");
    EXPECT_EQ(chips.back().category, "Sonstiges");
    // The stored category at index 1 is "Dynamik", as the summary test shows, while the spoken
    // name says "Dynamics". Filters have to use the stored one.
    EXPECT_EQ(chips[1].accessibleName, QStringLiteral("Nach Dynamics filtern"));
}

TEST_F(DetailListTest, CategorySummaryFromTheFirstChipUntilReset) {
    EXPECT_FALSE(list().categorySummary());
    list().toggle("Dynamik");
    // Fatal, because the summary is optional and is dereferenced in the next line.
    ASSERT_TRUE(list().categorySummary());
    EXPECT_TRUE(list().categorySummary()->endsWith(QStringLiteral(" · UND")));
    EXPECT_TRUE(list().chips()[1].active);
    list().toggle("EQ");
    EXPECT_TRUE(list().categorySummary()->contains(QStringLiteral(" + ")));
    list().resetCategories();
    EXPECT_FALSE(list().categorySummary());
    EXPECT_TRUE(state.selectedCategories.empty());
}

TEST_F(DetailListTest, ScrollTargetForASelectionMadeElsewhere) {
    // Taken before the cases run, since some of them set a sort or grouping under which no family
    // row exists.
    const std::string family = familyID();
    ASSERT_FALSE(family.empty());
    struct Case {
        const char* what;
        std::optional<std::string> selected;
        bool fromList;
        bool expanded;
        std::string sort;
        std::string grouping;
        std::optional<std::string> target;
    };
    // The target is the row that can be seen. For monoVerb that is the family while it is
    // collapsed, and the plug-in itself once the family is expanded, the grouping is flat or an
    // activity order forms no families. Without a selection, or after a click in this list, there
    // is nothing to scroll to.
    const std::vector<Case> cases{
        {"nothing selected", std::nullopt, false, false, "Name", "Keine", std::nullopt},
        {"a click in this list", monoVerb.id, true, false, "Name", "Keine", std::nullopt},
        {"a single", echo.id, false, false, "Name", "Keine", echo.id},
        {"member of a collapsed family", monoVerb.id, false, false, "Name", "Keine", family},
        {"member of an expanded family", monoVerb.id, false, true, "Name", "Keine", monoVerb.id},
        {"single plug-ins grouping", monoVerb.id, false, false, "Name", "Einzeln", monoVerb.id},
        {"activity order", monoVerb.id, false, false, "Verwendet", "Keine", monoVerb.id},
    };
    for (const auto& c : cases) {
        state.selected = c.selected;
        state.selectionFromList = c.fromList;
        state.expandedFamilies.clear();
        if (c.expanded)
            state.expandedFamilies.insert(family);
        state.sort = c.sort;
        view.setGrouping(c.grouping);
        EXPECT_EQ(list().scrollTarget(), c.target) << c.what;
        // scrollTarget() uses the flag up. A second call after a click in the list would take the
        // selection for one made elsewhere and return a target, so it should be asked once per
        // change.
        EXPECT_FALSE(state.selectionFromList) << c.what;
    }
}

TEST_F(DetailListTest, DetailBrowserShowsTheSelectedLibraryPluginOrThePlaceholder) {
    std::vector<std::string> browsed;
    // Built before anything is selected; inputs() reads the selection and the tab from state on
    // each call. The callback records the maker it is given.
    DetailBrowser browser(state, *store, {[&](const std::string& m) { browsed.push_back(m); }, {}, {}});
    EXPECT_FALSE(browser.inputs(800)) << "no selection";
    state.selected = "no-such-plugin";
    EXPECT_FALSE(browser.inputs(800));

    state.selected = hall.id;
    state.detailTab = 2;
    auto inputs = browser.inputs(800);
    ASSERT_TRUE(inputs);
    EXPECT_EQ(inputs->plugin.id, hall.id);
    EXPECT_EQ(inputs->identity, hall.id + "2");
    EXPECT_EQ(inputs->initialSection, 2);
    EXPECT_FALSE(inputs->disabledInstallation);
    EXPECT_FALSE(inputs->hiddenInLibrary);
    inputs->browseManufacturer();
    EXPECT_EQ(browsed, std::vector<std::string>{"Beta Audio"});

    struct Size {
        double height, gallery, maximum;
    };
    // The values fit a gallery of 0.32 of the height, kept between 160 and 320: 800 gives 256, 400
    // would give 128 and becomes 160, 2000 would give 640 and becomes 320. The maximum fits the
    // height less 350 with a floor of 120: 800 gives 450, 400 would give 50 and becomes 120.
    for (const Size& s : {Size{800, 256, 450}, Size{400, 160, 120}, Size{2000, 320, 1650}}) {
        const auto sized = browser.inputs(s.height);
        EXPECT_DOUBLE_EQ(sized->galleryHeight, s.gallery) << s.height;
        EXPECT_DOUBLE_EQ(sized->maximumGalleryHeight, s.maximum) << s.height;
    }
    state.detailTab = 3;
    // inputs still holds the identity from tab 2, so the plug-in is the same and only the tab part
    // differs.
    EXPECT_NE(browser.inputs(800)->identity, inputs->identity) << "another tab is a fresh inspector";
}

} // namespace
} // namespace qel::test
