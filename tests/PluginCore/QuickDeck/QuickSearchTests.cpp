// The quick search's ranked list over a small library: filters, scores, order, folding, cut,
// fall-back, hints and the arrow step.
#include "PluginCore/QuickDeck/QuickSearch.h"
#include "PluginCore/Search/PluginSearchIndex.h"

#include <gtest/gtest.h>
#include <set>

namespace qel {
namespace {

Plugin plugin(const std::string& name, std::vector<PluginFormat> formats, const std::string& maker = "Acme") {
    Plugin p;
    p.name = name;
    p.manufacturer = maker;
    p.id = Plugin::identity(name, maker);
    p.category = "Effect";
    int n = 0;
    for (auto format : formats)
        p.installations.emplace_back("/Plug-Ins/" + name + std::to_string(n++), format, "1.0",
                                     "com.acme." + name, std::vector<std::string>{"arm64"});
    return p;
}

class QuickSearchTest : public ::testing::Test {
protected:
    Plugin add(const std::string& name, std::vector<PluginFormat> formats = {PluginFormat::vst3},
               const std::string& maker = "Acme") {
        library.plugins.push_back(plugin(name, std::move(formats), maker));
        return library.plugins.back();
    }
    void favour(const Plugin& p) { library.details[p.id].favorite = true; }

    QuickSearchSources sources() {
        index.emplace(library);
        QuickSearchSources s;
        s.matching = [this](const std::string& q) { return index->matching(q, {}); };
        s.unavailableReason = [this](const Plugin p) -> std::optional<std::string> {
            if (unavailable.count(p.name) || unavailableMakers.count(p.manufacturer))
                return "nicht jetzt";
            return std::nullopt;
        };
        return s;
    }
    std::vector<std::string> names(QuickDeckScope scope) {
        std::vector<std::string> out;
        for (const auto& p : quick_search::results(library, state, scope, sources()))
            out.push_back(p.name);
        return out;
    }
    std::vector<std::string> names() { return names(state.scope); }

    Library library;
    QuickSearchState state;
    std::set<std::string> unavailable;
    std::set<std::string> unavailableMakers;
    std::optional<PluginSearchIndex> index;
};

TEST_F(QuickSearchTest, WithoutAQueryTheBonusesOrderTheList) {
    add("Delta");
    const Plugin bound = add("Charlie");
    const Plugin fav = add("Bravo");
    const Plugin recent = add("Alpha");
    add("Echo");
    state.bindings = {{"3", bound.id}};
    favour(fav);
    state.recent = {recent.id, recent.id};
    // Bound 30 > favourite 20 > the last inserted 16 > the rest by name.
    EXPECT_EQ(names(), (std::vector<std::string>{"Charlie", "Bravo", "Alpha", "Delta", "Echo"}));

    // With a target, what it can take now comes first (100 beats every other bonus).
    state.target = DAWTarget::reaper;
    unavailable = {"Charlie", "Bravo", "Alpha"};
    EXPECT_EQ(names(), (std::vector<std::string>{"Delta", "Echo", "Charlie", "Bravo", "Alpha"}));
}

TEST_F(QuickSearchTest, RecencyCountsTheFirstPositionAndNeverLessThanOne) {
    std::vector<std::string> recent;
    for (int i = 0; i < 18; ++i)
        recent.push_back(add("P" + std::to_string(i)).id);
    add("Unused");
    state.recent = recent;
    state.recent.push_back(recent[2]); // a repeat ranks by its first place
    const auto list = names();
    EXPECT_EQ(list.front(), "P0");
    EXPECT_EQ(list[2], "P2");
    // Positions 15, 16 and 17 all add 1: they tie and fall back to the name order, above the unused.
    EXPECT_EQ((std::vector<std::string>{list[15], list[16], list[17]}),
              (std::vector<std::string>{"P15", "P16", "P17"}));
    EXPECT_EQ(list.back(), "Unused");
    EXPECT_EQ(names(QuickDeckScope::recent).size(), 18u);
}

TEST_F(QuickSearchTest, TiesAreInFinderOrderWithDigitRunsAsNumbers) {
    add("Comp 10");
    add("comp 2");
    add("Comp 1");
    EXPECT_EQ(names(), (std::vector<std::string>{"Comp 1", "comp 2", "Comp 10"}));
}

TEST_F(QuickSearchTest, ATargetFiltersFormatsOnlyWithoutAQuery) {
    add("Tape AAX", {PluginFormat::aax});
    add("Tape VST", {PluginFormat::vst3});
    state.target = DAWTarget::proTools;
    EXPECT_EQ(names(), (std::vector<std::string>{"Tape AAX"}));
    // Blanks count as no query: the format test still applies.
    state.query = "   ";
    EXPECT_EQ(names(), (std::vector<std::string>{"Tape AAX"}));
    // A query lists the VST too, below the insertable AAX of equal relevance.
    unavailable = {"Tape VST"};
    state.query = "tape";
    EXPECT_EQ(names(), (std::vector<std::string>{"Tape AAX", "Tape VST"}));
}

TEST_F(QuickSearchTest, RelevanceDominatesAndTheInsertBonusLiftsWithinIt) {
    add("Shimmer Verb Deluxe");
    add("Shimmer", {PluginFormat::vst3}, "Zeta");
    add("Shimmer", {PluginFormat::vst3}, "Beta");
    state.query = "shimmer";
    // Exact names first, the prefix match after; equal scores by name (either maker).
    EXPECT_EQ(names(), (std::vector<std::string>{"Shimmer", "Shimmer", "Shimmer Verb Deluxe"}));
    state.target = DAWTarget::reaper;
    const auto ranked = [&] {
        std::vector<std::string> makers;
        for (const auto& p : quick_search::results(library, state, state.scope, sources()))
            makers.push_back(p.manufacturer);
        return makers;
    };
    unavailable = {"Shimmer Verb Deluxe"};
    EXPECT_EQ(ranked().back(), "Acme");
    // The insertable twin of equal relevance goes above the one the DAW cannot take; a weaker
    // match that can be inserted stays below an exact one that cannot.
    unavailableMakers = {"Zeta"};
    EXPECT_EQ(ranked(), (std::vector<std::string>{"Beta", "Zeta", "Acme"}));
    unavailableMakers = {"Zeta", "Beta"};
    unavailable = {};
    EXPECT_EQ(ranked().back(), "Acme");
}

TEST_F(QuickSearchTest, HiddenArchivedAndAuxiliaryEntriesNeverAppear) {
    const Plugin hidden = add("Hidden Comp");
    const Plugin archived = add("Archived Comp");
    add("Maker Hidden Comp", {PluginFormat::vst3}, "Ghost");
    add("Shell Comp");
    library.plugins.back().installations.front().warning = "Shell-Bundle: viele";
    add("Kept Comp");
    library.details[hidden.id].visibility = LibraryVisibility::hidden;
    library.details[archived.id].visibility = LibraryVisibility::archived;
    library.details[archived.id].favorite = true;
    library.manufacturerVisibility = {{"Ghost", LibraryVisibility::hidden}};
    state.recent = {hidden.id, archived.id};
    state.bindings = {{"1", hidden.id}};
    for (const std::string query : {"", "comp"}) {
        state.query = query;
        EXPECT_EQ(names(), (std::vector<std::string>{"Kept Comp"})) << query;
    }
}

TEST_F(QuickSearchTest, ChannelVariantsFoldAndTheListIsCut) {
    add("Tube Comp Mono");
    add("Tube Comp Stereo");
    state.query = "tube";
    EXPECT_EQ(names().size(), 1u);
    state.query = "";
    for (int i = 0; i < 150; ++i)
        add("Bulk " + std::to_string(i));
    const auto list = names();
    ASSERT_EQ(list.size(), quick_search::resultLimit);
    EXPECT_EQ(list.front(), "Bulk 0");
    EXPECT_EQ(list.back(), "Bulk 119");
}

TEST_F(QuickSearchTest, ANarrowScopeWidensToAllForAQueryOnly) {
    favour(add("Favourite Delay"));
    add("Plate Reverb");
    state.scope = QuickDeckScope::favorites;
    state.query = "plate";
    auto outcome = quick_search::outcome(library, state, sources());
    EXPECT_TRUE(outcome.widened);
    ASSERT_EQ(outcome.plugins.size(), 1u);
    EXPECT_EQ(outcome.plugins.front().name, "Plate Reverb");

    state.scope = QuickDeckScope::all;
    state.query = "nothing like it";
    outcome = quick_search::outcome(library, state, sources());
    EXPECT_FALSE(outcome.widened);
    EXPECT_TRUE(outcome.plugins.empty());

    state.scope = QuickDeckScope::recent;
    state.query = "";
    outcome = quick_search::outcome(library, state, sources());
    EXPECT_FALSE(outcome.widened);
    EXPECT_TRUE(outcome.plugins.empty());
}

TEST(QuickSearchTexts, HintsAndAuditLines) {
    struct Case {
        std::string query;
        QuickDeckScope scope;
        std::string hint;
    };
    const Case cases[] = {
        {"x", QuickDeckScope::favorites, "Versuche einen kürzeren Namen oder einen Hersteller."},
        {" ", QuickDeckScope::all, "Versuche einen kürzeren Namen oder einen Hersteller."},
        {"", QuickDeckScope::all, "Scanne deine Plugins in der Bibliothek."},
        {"", QuickDeckScope::favorites, "Markiere Plugins mit dem Stern, um sie hier zu finden."},
        {"", QuickDeckScope::recent, "Erfolgreich eingesetzte Plugins erscheinen hier."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quick_search::emptyHint(c.query, c.scope), c.hint);
    EXPECT_EQ(quick_search::auditMessage("shimmer", QuickDeckScope::favorites, 812, false, 0),
              "0 Treffer für «shimmer» · Ansicht Favoriten · 812 Produkte");
    EXPECT_EQ(
        quick_search::auditMessage("x", QuickDeckScope::recent, 3, true, 2),
        "0 Treffer für «x» · Ansicht Zuletzt eingesetzt · 3 Produkte · Schnellstarter · Index war veraltet, "
        "neu aufgebaut (2 Treffer)");
    EXPECT_EQ(quick_search::trimmed(" \t\u00A0Verb\n"), "Verb");
}

TEST(QuickSearchStep, StopsAtTheEndsAndStartsFromTheFirstRow) {
    std::vector<Plugin> list{plugin("A", {}), plugin("B", {}), plugin("C", {})};
    struct Case {
        std::optional<std::string> selected;
        int delta;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {std::nullopt, 1, list[1].id}, // a fresh search: Down selects the second row
        {list[0].id, -1, list[0].id},  // Up on the first row stays
        {list[2].id, 1, list[2].id},   // Down on the last row stays
        {"gone", 1, list[1].id},       // an id no longer listed counts as the first row
        {list[1].id, -1, list[0].id},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quick_search::step(list, c.selected, c.delta), c.expected);
    EXPECT_EQ(quick_search::step({}, std::nullopt, 1), std::nullopt);
    EXPECT_EQ(quick_search::current(list, "gone"), &list[0]);
    EXPECT_EQ(quick_search::current({}, std::nullopt), nullptr);
}

} // namespace
} // namespace qel
