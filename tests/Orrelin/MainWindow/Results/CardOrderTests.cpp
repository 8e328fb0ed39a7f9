// Card order, selection clicks, drags and maker headers over a small library with a channel family.

#include "Orrelin/MainWindow/Results/BrowserResults.h"
#include "Orrelin/MainWindow/Results/CardOrder.h"
#include "Orrelin/MainWindow/Results/ManufacturerHeader.h"
#include "tests/Orrelin/MainWindow/LibraryWindowFixture.h"

#include <gtest/gtest.h>

namespace qel::test {
namespace {

// Exercises how the visible cards are ordered, selected, dragged, counted and headed. SetUp opens
// a store whose library has two extra Plate Verb plug-ins that collapse into one family card. The
// tests then change the shared state and view settings and build a query and a CardOrder over
// them, from which BrowserResults and ManufacturerHeader take their texts. Several tests keep one
// CardOrder while state or view changes under it, so its answers have to follow the values at the
// time of the call.
class CardOrderTest : public LibraryWindowTest {
protected:
    Plugin monoVerb = pluginIn("Plate Verb Mono", "Beta Audio", "Reverb");
    Plugin stereoVerb = pluginIn("Plate Verb Stereo", "Beta Audio", "Reverb");

    // The two verbs go into the library copy before the store opens, so the family is there from
    // the start. The sort has to be "Name", because an activity order such as "Eingefügt" forms no
    // families.
    void SetUp() override {
        auto l = library();
        l.plugins.push_back(monoVerb);
        l.plugins.push_back(stereoVerb);
        openWith(l);
        state.sort = "Name";
    }

    // Builds a new query and CardOrder on each call, so a change to state or view shows in the
    // next result. The ids are returned as a copy, so a list taken earlier stays as it was.
    std::vector<std::string> order() {
        auto q = query();
        return *CardOrder(q, view).visibleCardOrder();
    }
    // rfind with position 0 tests for the prefix "auto:" at the start of the id. An empty result
    // means that no family card is in the current order, and the tests rely on that reading.
    std::string family() {
        for (const auto& id : order())
            if (id.rfind("auto:", 0) == 0)
                return id;
        return {};
    }
};

TEST_F(CardOrderTest, FamiliesComeFirstUnlessFlat) {
    const auto ids = order();
    ASSERT_FALSE(family().empty());
    EXPECT_EQ(ids.front(), family());
    EXPECT_EQ(ids.size(), 6u) << "five singles and one family card";
    view.setGrouping("Einzeln");
    // Seven plug-ins in all: grouped, the two verbs share one card, 7 - 2 + 1 = 6; ungrouped, they
    // take two.
    EXPECT_EQ(order().size(), 7u);
    EXPECT_TRUE(family().empty());
    // The grouping goes back to the one that had a family above, so the missing family can only
    // come from the sort.
    view.setGrouping("Keine");
    state.sort = "Eingefügt";
    EXPECT_TRUE(family().empty()) << "activity orders form no families";
}

TEST_F(CardOrderTest, ClicksFollowTheSelectionRules) {
    view.setGrouping("Einzeln");
    const auto ids = order();
    // One click and what must hold after it. Card numbers are indexes into the order, and the
    // anchor is the card from which a later shift click measures its range.
    struct Step {
        int card;
        bool command, shift;
        std::set<int> selected;
        int anchor;
    };
    // The steps of a run build on each other. Run one: a click on 1 sets the anchor, shift on 4
    // selects 1 to 4, and shift on 2 replaces that with 1 to 2. Run two: a command click takes 2
    // out but leaves the anchor there. Run three: shift without an anchor acts as a plain click.
    // Run four: a command click on 5 keeps 0 and moves the anchor to 5, then command and shift on
    // 2 add 2 to 5 without dropping 0.
    const std::vector<std::vector<Step>> runs{
        {{1, false, false, {1}, 1}, {4, false, true, {1, 2, 3, 4}, 1}, {2, false, true, {1, 2}, 1}},
        {{2, false, false, {2}, 2}, {2, true, false, {}, 2}},
        {{3, false, true, {3}, 3}},
        {{0, false, false, {0}, 0}, {5, true, false, {0, 5}, 5}, {2, true, true, {0, 2, 3, 4, 5}, 5}},
    };
    for (const auto& run : runs) {
        // Both have to be cleared: an anchor left from the run before would turn the lone shift
        // click of run three into a range.
        state.selectedRows.clear();
        state.cardSelectionAnchor.reset();
        for (const auto& step : run) {
            selectCard(state, ids, ids[std::size_t(step.card)], step.command, step.shift);
            std::set<std::string> expected;
            for (int i : step.selected)
                expected.insert(ids[std::size_t(i)]);
            EXPECT_EQ(state.selectedRows, expected) << "click on " << step.card;
            EXPECT_EQ(state.cardSelectionAnchor, ids[std::size_t(step.anchor)]);
        }
    }
}

TEST_F(CardOrderTest, CategoryGroupingListsAPluginOncePerCategory) {
    // The library is edited as a copy and takes effect with setLibrary; until then the store keeps
    // its old content.
    Library l = store->document().library();
    // With two categories the plug-in stands in two sections, so its id occurs twice in one order
    // and an id no longer names a single position.
    l.details[hall.id].categories = std::vector<std::string>{"Reverb", "Delay"};
    store->document().setLibrary(l);
    view.setGrouping("Kategorie");
    const auto ids = order();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), hall.id), 2);
    // A shift range counts the first occurrence.
    selectCard(state, ids, echo.id, false, false);
    selectCard(state, ids, hall.id, false, true);
    // std::find stops at the first occurrence, which is the rule the selection follows. Either
    // plug-in may come first, hence min and max, and the + 1 takes in the last card because the
    // end of a range is exclusive. The set folds ids that occur twice within the range.
    const auto first = std::find(ids.begin(), ids.end(), hall.id) - ids.begin();
    const auto from = std::find(ids.begin(), ids.end(), echo.id) - ids.begin();
    const std::set<std::string> range(ids.begin() + std::min(first, from),
                                      ids.begin() + std::max(first, from) + 1);
    EXPECT_EQ(state.selectedRows, range);
}

TEST_F(CardOrderTest, MakerChoiceNarrowsTheOrderButNotTheHeaderCount) {
    view.setGrouping("Hersteller");
    // The choice is stored per maker name, so it narrows Beta Audio and leaves the other makers
    // without an entry.
    state.makerCategories["Beta Audio"] = {"Reverb"};
    const auto ids = order();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), parametric.id), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), hall.id), 1);
    auto q = query();
    const auto sections = CardOrder(q, view).makerSections();
    // beta points into sections, so sections has to stay alive as long as the headers built from
    // it are in use.
    const auto beta =
        std::find_if(sections->begin(), sections->end(), [](auto& g) { return g.name == "Beta Audio"; });
    ASSERT_NE(beta, sections->end());
    const ManufacturerHeader header(*beta, *store, state);
    // Four although the order now leaves parametric out: the header counts hall, parametric and
    // the two verbs. The strip likewise keeps "EQ", which the choice has hidden.
    EXPECT_EQ(header.countText(), "4 Plugins");
    EXPECT_EQ(header.strip(), (std::vector<std::string>{"EQ", "Reverb"}));
    EXPECT_TRUE(header.showsOnlyThisMaker());
    // "Reverb" was the one chosen category, so toggling it empties the choice. The whole entry
    // goes then, and no empty set stays behind under the maker's name.
    header.toggle(state, "Reverb");
    EXPECT_FALSE(state.makerCategories.contains("Beta Audio")) << "an emptied choice is removed";
    header.onlyThisMaker(state);
    EXPECT_FALSE(ManufacturerHeader(*beta, *store, state).showsOnlyThisMaker());
}

TEST_F(CardOrderTest, HeaderOfAMakerWithOneCategoryHasNoStrip) {
    // The loop runs on after a match, so the last plug-in with one category is taken. Which one it
    // is does not matter here.
    const Plugin* single = nullptr;
    for (const auto& plugin : store->document().library().plugins)
        if (store->queries().categories(plugin).size() == 1)
            single = &plugin;
    ASSERT_NE(single, nullptr);
    // The same plug-in stands in the group twice: two entries but one distinct category, so the
    // strip goes by categories and not by the number of plug-ins.
    EXPECT_TRUE(ManufacturerHeader({"One", {single, single}}, *store, state).strip().empty());
    // Pins how the nested braces are read, as a name and a list with one pointer, before the next
    // check depends on it for the singular text.
    EXPECT_EQ(MakerGroup({"Solo", {&store->document().library().plugins[0]}}).plugins.size(), 1u);
    EXPECT_EQ(
        ManufacturerHeader({"Solo", {&store->document().library().plugins[0]}}, *store, state).countText(),
        "1 Plugin");
}

TEST_F(CardOrderTest, DragsCarryTheSelectionInDisplayOrder) {
    const auto ids = order();
    const std::string fam = family();
    auto q = query();
    // Built once, before any selection is made. The checks below change state.selectedRows in
    // between, so dragIDs has to read the selection when it is called.
    const CardOrder cards(q, view);
    EXPECT_EQ(cards.dragIDs(echo.id, echo.id), std::vector<std::string>{echo.id}) << "not selected";
    state.selectedRows = {echo.id};
    EXPECT_EQ(cards.dragIDs(echo.id, echo.id), std::vector<std::string>{echo.id}) << "alone";
    // selectedRows is a set sorted by id, so it cannot supply the display order; the expected list
    // is made by walking the cards instead. Four ids go in and three come out, as "gone" matches
    // no card and the family id turns into that of monoVerb.
    state.selectedRows = {echo.id, fam, compressor.id, "gone"};
    std::vector<std::string> expected;
    for (const auto& id : ids)
        if (state.selectedRows.contains(id))
            expected.push_back(id == fam ? monoVerb.id : id);
    EXPECT_EQ(cards.dragIDs(echo.id, echo.id), expected)
        << "family as its first member, unknown ids left out";
}

TEST_F(CardOrderTest, EmptyStates) {
    struct Case {
        std::string section, search;
        std::optional<EmptyResults::Kind> kind;
        QString title;
    };
    Library l = store->document().library();
    // A folder without members, so that "folder:F1" is empty even with no search text.
    l.folders = std::vector<PluginFolder>{PluginFolder("F1", "Leer", {})};
    store->document().setLibrary(l);
    // The rosetta and folder sections appear once without a search and once with one that finds
    // nothing. The search wins: with "zzz" both report no results instead of their own message.
    // "all" has cards and so has no empty state.
    const std::vector<Case> cases{
        {"rosetta", "", EmptyResults::Kind::allNative, "Alles nativ für Apple Silicon"},
        {"rosetta", "zzz", EmptyResults::Kind::noResults, "Keine Treffer"},
        {"folder:F1", "", EmptyResults::Kind::emptyFolder, "«Leer» ist noch leer"},
        {"folder:F1", "zzz", EmptyResults::Kind::noResults, "Keine Treffer"},
        {"all", "", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        state.section = c.section;
        state.search = state.filteredSearch = c.search;
        auto q = query();
        const CardOrder cards(q, view);
        const auto empty = BrowserResults(cards, view, {store->usageRecords().usage(), {}, {}}).emptyState();
        // Fatal on a mismatch, so that *c.kind below is read only when the case has a kind.
        ASSERT_EQ(empty.has_value(), c.kind.has_value()) << c.section << " " << c.search;
        if (empty) {
            EXPECT_EQ(empty->kind, *c.kind);
            EXPECT_EQ(empty->title, c.title);
        }
    }
    // With a saved section the restored scope decides, so the answer is that of "rosetta" itself.
    // This needs the empty search left by the last case; with a text that finds nothing it would
    // be noResults.
    state.section = "saved:x";
    state.restoredScope = "rosetta";
    auto q = query();
    const CardOrder cards(q, view);
    EXPECT_EQ(BrowserResults(cards, view, {store->usageRecords().usage(), {}, {}}).emptyState()->kind,
              EmptyResults::Kind::allNative);
}

TEST_F(CardOrderTest, ProductCountCountsCards) {
    auto q = query();
    const CardOrder cards(q, view);
    EXPECT_EQ(BrowserResults(cards, view, {store->usageRecords().usage(), {}, {}}).selectionSummary(),
              "6 Produkte");
    // The same CardOrder now gives 7 instead of 6, so the grouping is read at the time of the
    // count.
    view.setGrouping("Einzeln");
    EXPECT_EQ(BrowserResults(cards, view, {store->usageRecords().usage(), {}, {}}).selectionSummary(),
              "7 Produkte");
    EXPECT_EQ(productCount(1), "1 Produkt");

    // The count is kept per state and library: a change of either counts afresh.
    view.setGrouping("Keine");
    // Query, order and results are new on each call, so an outdated number could come only from a
    // count kept beyond them.
    const auto summary = [&] {
        auto again = query();
        const CardOrder order(again, view);
        return BrowserResults(order, view, {store->usageRecords().usage(), {}, {}}).selectionSummary();
    };
    EXPECT_EQ(summary(), "6 Produkte");
    // Setting filteredSearch alone is enough to narrow the count; state.search stays untouched.
    state.filteredSearch = "Plate";
    EXPECT_EQ(summary(), "1 Produkt") << "the family alone";
    state.filteredSearch.clear();
    Library l = store->document().library();
    l.plugins.push_back(pluginIn("Zeta Gate", "Zeta", "Dynamik"));
    store->document().setLibrary(l);
    EXPECT_EQ(summary(), "7 Produkte") << "one more single";
    // l still holds Zeta Gate, so the count starts from 7 cards. Two singles become one group
    // card: 7 - 2 + 1 = 6.
    l.pluginGroups = std::vector<PluginGroup>{PluginGroup("G1", "Acme Pair", {compressor.id, limiter.id})};
    store->document().setLibrary(l);
    EXPECT_EQ(summary(), "6 Produkte") << "a user group makes one card of two";
}

// The count goes by the family rule without splitting the list: it must give what the split gives
// over families wholly, partly or not at all in the results, user groups and a doubled entry.
TEST_F(CardOrderTest, TheCardCountMatchesTheFamilySplit) {
    view.setGrouping("Keine");
    Library l = store->document().library();
    // A copy with the id of compressor and another installation path, which puts one id into the
    // library twice.
    Plugin twin = compressor;
    twin.installations.front().path += " 2";
    l.plugins.push_back(twin);
    l.plugins.push_back(pluginIn("Plate Verb Quad", "Beta Audio", "Reverb"));
    // G1 has both its members in the library. G2 names an id that does not exist, which leaves
    // hall as its one real member.
    l.pluginGroups = std::vector<PluginGroup>{PluginGroup("G1", "Pair", {limiter.id, echo.id}),
                                              PluginGroup("G2", "Gone", {"missing-id", hall.id})};
    store->document().setLibrary(l);
    // The words change how much of a family is in the results: "Plate" finds all three Plate Verb
    // entries, "Mono" one of them, and "zzz" nothing at all.
    for (const char* search : {"", "Plate", "Mono", "Brick", "Hall", "Smooth", "zzz"}) {
        SCOPED_TRACE(search);
        state.filteredSearch = search;
        auto q = query();
        const CardOrder order(q, view);
        // The reference value: one card for each single and one for each family that has members
        // left. A family without members adds nothing.
        const auto split = order.split(*q.filtered());
        std::size_t cards = split.singles.size();
        for (const auto& family : split.families)
            cards += family.members.empty() ? 0 : 1;
        EXPECT_EQ(BrowserResults(order, view, {store->usageRecords().usage(), {}, {}}).cardCount(), cards);
    }
}

// One and several differ in the plural, while zero has a wording of its own, since nothing was
// moved.
TEST(GroupDropNotice, Texts) {
    EXPECT_EQ(groupDropNotice(1, "Hall"), "1 Plugin in die Gruppe «Hall» gelegt");
    EXPECT_EQ(groupDropNotice(3, "Hall"), "3 Plugins in die Gruppe «Hall» gelegt");
    EXPECT_EQ(groupDropNotice(0, "Hall"), "Schon in «Hall»");
}

} // namespace
} // namespace qel::test
