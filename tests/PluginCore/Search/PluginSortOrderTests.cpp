/*
 * Checks the sort orders for plug-in lists: their stored names and titles, the sequence each
 * gives, and how often it asks for data. Small lists go through sorted or sortedReferences
 * together with Accessors, a set of callbacks that supply favourites, ratings, usage, dates and
 * categories by id or plug-in. Ties fall back to the name and then the maker. Ranks hold name and
 * maker positions worked out once for a whole list, and the last two tests require them to agree
 * with the sort keys they stand in for.
 */
#include "PluginCore/Search/PluginSortOrder.h"
#include "PluginCore/Support/Text.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <map>

using namespace qel;
using O = PluginSortOrder;
using Texts = std::vector<std::string>;

namespace {

// The shared default maker makes plug-ins tie on the maker, so that the name alone decides unless
// a test passes another one.
Plugin plugin(std::string id, std::string name, std::string maker = "Acme") {
    Plugin p;
    p.id = std::move(id);
    p.name = std::move(name);
    p.manufacturer = std::move(maker);
    return p;
}

Texts ids(const std::vector<Plugin>& plugins) {
    Texts out;
    for (const auto& p : plugins)
        out.push_back(p.id);
    return out;
}

// Dates are built from seconds, 86400 to a day. Negative days are valid too and are used further
// down.
Date day(int n) {
    return Date{86400.0 * n};
}

} // namespace

TEST(PluginSortOrder, CasesLabelsAndResolve) {
    Texts raws, titles;
    // The raw value has to survive the round trip and double as the id, while the title is a
    // separate text that may differ from it.
    for (auto o : sortOrder::allCases) {
        raws.push_back(rawValue(o));
        titles.push_back(sortOrder::title(o));
        EXPECT_EQ(pluginSortOrderFromRaw(rawValue(o)), o);
        EXPECT_EQ(sortOrder::id(o), rawValue(o));
    }
    EXPECT_EQ(raws, (Texts{"Name", "Hersteller", "Kategorie", "Favoriten", "Bewertung", "Hinzugefügt",
                           "Eingefügt", "Verwendet", "Häufigkeit"}));
    EXPECT_EQ(titles, (Texts{"Name A\u2013Z", "Hersteller A\u2013Z", "Kategorie", "Favoriten zuerst",
                             "Beste Bewertung", "Zuletzt hinzugefügt", "Zuletzt eingefügt",
                             "Zuletzt verwendet", "Am häufigsten eingefügt"}));
    EXPECT_EQ(sortOrder::symbol(O::rating), "star.leadinghalf.filled");
    EXPECT_EQ(sortOrder::symbol(O::recentlyInserted), "arrow.down.to.line");
    // Collected while walking allCases, so the expected list depends on the declared order as well
    // as on which orders count as activity.
    std::vector<O> activity;
    for (auto o : sortOrder::allCases)
        if (sortOrder::isActivity(o))
            activity.push_back(o);
    EXPECT_EQ(activity,
              (std::vector<O>{O::recentlyAdded, O::recentlyInserted, O::recentlyUsed, O::mostInserted}));

    // resolve and pluginSortOrderFromRaw both need the exact spelling, but they differ on a miss:
    // resolve falls back to the manufacturer order, the raw lookup gives nothing.
    EXPECT_EQ(sortOrder::resolve("Bewertung"), O::rating);
    EXPECT_EQ(sortOrder::resolve("bewertung"), O::manufacturer);
    EXPECT_EQ(sortOrder::resolve(""), O::manufacturer);
    EXPECT_EQ(pluginSortOrderFromRaw("name"), std::nullopt);
}

TEST(PluginSortOrder, NameOrderIsFinderOrderWithTheMakerAsTieBreak) {
    // Digits compare as numbers, so "Comp 9" precedes "Comp 10". "comp" and "Comp" tie on the
    // name, so the maker decides, again without regard to case: alpha before Beta. x1 and x2 tie
    // on both and come out in list order.
    const std::vector<Plugin> plugins{plugin("10", "Comp 10"),     plugin("9", "Comp 9"),
                                      plugin("b", "comp", "Beta"), plugin("a", "Comp", "alpha"),
                                      plugin("x1", "Same", "Zed"), plugin("x2", "Same", "Zed"),
                                      plugin("y", "Same", "Yon")};
    EXPECT_EQ(ids(sortOrder::sorted(O::name, plugins, {})), (Texts{"a", "b", "9", "10", "y", "x1", "x2"}));
    // By maker the groups run Acme, alpha, Beta, Yon, Zed. Both Acme plug-ins tie there and go by
    // name, 9 before 10.
    EXPECT_EQ(ids(sortOrder::sorted(O::manufacturer, plugins, {})),
              (Texts{"9", "10", "a", "b", "y", "x1", "x2"}));
}

TEST(PluginSortOrder, EachOrderReadsItsAccessorOncePerPlugin) {
    // Each id is the first letter of its name and the list is shuffled, so the name order reads a
    // to e. All makers are equal, which makes the manufacturer order the same.
    const std::vector<Plugin> plugins{plugin("c", "Charlie"), plugin("a", "Alpha"), plugin("d", "Delta"),
                                      plugin("b", "Bravo"), plugin("e", "Echo")};
    // Counts calls per accessor name. The lambdas capture it by reference, so it can be cleared
    // between cases.
    std::map<std::string, int> calls;
    const std::map<std::string, std::int64_t> ratings{{"c", 5}, {"d", 3}, {"b", 0}};
    // The fields are last insertion, last use and insert count. "e" has an empty record and "a"
    // has none; the expected orders rank both last and by name, so the two must be treated alike.
    const std::map<std::string, PluginUsage> usage{
        {"c", {day(10), day(12), 2}}, {"d", {day(20), day(20), 7}}, {"b", {day(10), day(30), 7}}, {"e", {}}};
    const std::map<std::string, Date> added{{"a", day(1)}, {"e", day(3)}, {"b", day(3)}};
    const std::map<std::string, std::string> labels{
        {"c", "EQ"}, {"a", "Reverb"}, {"d", "eq"}, {"b", "Delay"}};

    sortOrder::Accessors accessors;
    // The comma operator counts the call first and then yields the comparison as the result.
    accessors.favorite = [&](const std::string& id) { return ++calls["favorite"], id == "d" || id == "e"; };
    accessors.rating = [&](const std::string& id) -> std::optional<std::int64_t> {
        ++calls["rating"];
        auto it = ratings.find(id);
        return it == ratings.end() ? std::nullopt : std::optional(it->second);
    };
    accessors.usage = [&](const std::string& id) -> std::optional<PluginUsage> {
        ++calls["usage"];
        auto it = usage.find(id);
        return it == usage.end() ? std::nullopt : std::optional(it->second);
    };
    accessors.added = [&](const Plugin& p) -> std::optional<Date> {
        ++calls["added"];
        auto it = added.find(p.id);
        return it == added.end() ? std::nullopt : std::optional(it->second);
    };
    accessors.category = [&](const Plugin& p) {
        ++calls["category"];
        auto it = labels.find(p.id);
        return it == labels.end() ? std::string() : it->second;
    };

    // A null accessor means that the order must not call any accessor at all.
    struct Case {
        O order;
        const char* accessor;
        Texts expected;
    };
    // The usage rows trace back to the table above. By insertion, d has day 20, while b and c
    // share day 10 and go by name. By use, the days are 30, 20 and 12 for b, d and c. By count, b
    // and d tie at 7 and c follows with 2.
    const Case cases[] = {
        {O::name, nullptr, {"a", "b", "c", "d", "e"}},
        {O::manufacturer, nullptr, {"a", "b", "c", "d", "e"}},
        // No label sorts first; "EQ" and "eq" are the same label and fall back to the name.
        {O::category, "category", {"e", "b", "c", "d", "a"}},
        {O::favorites, "favorite", {"d", "e", "a", "b", "c"}},
        // 5, 3, then unrated and rated 0 alike by name.
        {O::rating, "rating", {"c", "d", "a", "b", "e"}},
        // Plug-ins without a date come last; equal dates go by name.
        {O::recentlyAdded, "added", {"b", "e", "a", "c", "d"}},
        {O::recentlyInserted, "usage", {"d", "b", "c", "a", "e"}},
        {O::recentlyUsed, "usage", {"b", "d", "c", "a", "e"}},
        {O::mostInserted, "usage", {"b", "d", "c", "a", "e"}},
    };
    for (const auto& c : cases) {
        calls.clear();
        EXPECT_EQ(ids(sortOrder::sorted(c.order, plugins, accessors)), c.expected) << rawValue(c.order);
        if (c.accessor) {
            // Five plug-ins must cost five calls, however many comparisons the sort makes, so
            // values have to be fetched before sorting. The size is checked first because
            // calls[...] would itself insert a missing entry.
            EXPECT_EQ(calls.size(), 1u) << rawValue(c.order);
            EXPECT_EQ(calls[c.accessor], 5) << rawValue(c.order);
        } else {
            EXPECT_TRUE(calls.empty()) << rawValue(c.order);
        }
    }

    // An empty list calls nothing.
    for (auto o : sortOrder::allCases) {
        // Cleared for every order, so a stray call is reported for the order that made it.
        calls.clear();
        EXPECT_TRUE(sortOrder::sorted(o, {}, accessors).empty());
        EXPECT_TRUE(calls.empty());
    }
    // Without usage records the count order is the name order; unset accessors read as defaults.
    EXPECT_EQ(ids(sortOrder::sorted(O::mostInserted, plugins, {})),
              ids(sortOrder::sorted(O::name, plugins, {})));
    EXPECT_EQ(ids(sortOrder::sorted(O::favorites, plugins, {})),
              ids(sortOrder::sorted(O::name, plugins, {})));
}

TEST(PluginSortOrder, RepeatedIdsKeepTheFirstValue) {
    // The second "x" reads the first one's rating, so both sort ahead of "a".
    const std::vector<Plugin> plugins{plugin("x", "Zulu"), plugin("a", "Alpha"), plugin("x", "Yankee")};
    int calls = 0;
    sortOrder::Accessors accessors;
    // The second "x" gets no date from here. If that answer counted, "Alpha" would sort before
    // "Yankee" and the result would be x, a, x.
    accessors.added = [&](const Plugin& p) -> std::optional<Date> {
        ++calls;
        return p.name == "Zulu" ? std::optional(day(5)) : std::nullopt;
    };
    EXPECT_EQ(ids(sortOrder::sorted(O::recentlyAdded, plugins, accessors)), (Texts{"x", "x", "a"}));
    // The accessor still runs for the repeated id, three calls for three plug-ins; the later
    // answer just does not replace the first.
    EXPECT_EQ(calls, 3);
}

TEST(PluginSortOrder, RanksGiveTheOrderOfTheSortKeysInEveryOrder) {
    // Ties everywhere: equal names under other makers, case and accents that Finder order
    // treats alike or not, numbers in names, a repeated id and an empty name.
    const std::vector<Plugin> plugins{
        plugin("a", "Comp 10", "Beta"), plugin("b", "comp 9", "alpha"), plugin("c", "Comp 9", "Alpha"),
        plugin("d", "Écho", "Beta"),    plugin("e", "Echo", "Beta"),    plugin("a", "Comp 10", "Beta"),
        plugin("f", "", "Zeta"),        plugin("g", "Comp 9", "Alpha"), plugin("h", "Delay", "")};
    // These pointers refer to the elements of plugins, so that vector must neither grow nor move
    // while they are in use.
    std::vector<const Plugin*> refs;
    for (const auto& p : plugins)
        refs.push_back(&p);
    // Holds one name rank and one maker rank per position in plugins, which is why the lookup
    // below needs the index of a plug-in.
    const auto ranks = sortOrder::Ranks::of(plugins);

    // One score feeds favourites, ratings, dates and counts, so the same plug-ins tie in each of
    // them: a, c and g at 2, e at 1, the others at 0.
    const std::map<std::string, int> score{{"a", 2}, {"c", 2}, {"e", 1}, {"g", 2}};
    auto scoreOf = [&](const std::string& id) {
        auto found = score.find(id);
        return found == score.end() ? 0 : found->second;
    };
    sortOrder::Accessors accessors;
    accessors.favorite = [&](const std::string& id) { return scoreOf(id) == 2; };
    accessors.rating = [&](const std::string& id) -> std::optional<std::int64_t> {
        // The lowest 64-bit number has no positive counterpart, so a sort that negated ratings to
        // get the highest first would overflow here. "h" has to end up last.
        if (id == "h")
            return std::numeric_limits<std::int64_t>::min();
        return scoreOf(id);
    };
    accessors.category = [&](const Plugin& p) { return p.manufacturer == "Beta" ? "EQ" : "Dynamik"; };
    accessors.added = [&](const Plugin& p) -> std::optional<Date> {
        if (scoreOf(p.id) == 0)
            return std::nullopt;
        return day(scoreOf(p.id));
    };
    accessors.usage = [&](const std::string& id) -> std::optional<PluginUsage> {
        if (scoreOf(id) == 0)
            return std::nullopt;
        PluginUsage u;
        u.insertCount = scoreOf(id);
        u.lastInserted = day(scoreOf(id));
        // The negative day turns the order round: by last use e, at day -1, comes before a, c and
        // g at day -2, although by last insertion it comes after them.
        u.lastUsed = day(-scoreOf(id));
        return u;
    };
    // A copy that differs in the ranks callback alone, so any difference in the results must come
    // from the ranks.
    sortOrder::Accessors ranked = accessors;
    ranked.ranks = [&](const Plugin& p) {
        // The index comes from the address, so this works only for references to the elements of
        // plugins themselves. A copied Plugin would lie outside the array and the subtraction
        // would be undefined.
        const auto at = static_cast<std::size_t>(&p - plugins.data());
        return std::make_pair(ranks.names[at], ranks.makers[at]);
    };

    auto idsOf = [](const std::vector<const Plugin*>& list) {
        Texts out;
        for (const auto* p : list)
            out.push_back(p->id);
        return out;
    };
    // Highest first down to the lowest number there is.
    EXPECT_EQ(idsOf(sortOrder::sortedReferences(O::rating, refs, ranked)),
              (Texts{"c", "g", "a", "a", "e", "f", "b", "d", "h"}));

    for (auto order : sortOrder::allCases) {
        SCOPED_TRACE(rawValue(order));
        const auto byKeys = sortOrder::sortedReferences(order, refs, accessors);
        // Compares pointers rather than ids, so the two entries with id "a" must also come out in
        // the same order both ways.
        EXPECT_EQ(sortOrder::sortedReferences(order, refs, ranked), byKeys);
        // A sub-list in list order sorts alike with the ranks of the whole list.
        std::vector<const Plugin*> part{refs[0], refs[2], refs[4], refs[5], refs[7]};
        // The ranks of the sub-list have gaps, which does no harm because only their relative
        // order matters.
        EXPECT_EQ(sortOrder::sortedReferences(order, part, ranked),
                  sortOrder::sortedReferences(order, part, accessors));
    }
}

// A list already in Finder order takes its name ranks from its neighbours; they must be the
// ranks its sort keys give, and a list out of order must still be ranked by its keys.
TEST(PluginSortOrder, RanksOfAnOrderedListAreTheRanksOfItsSortKeys) {
    // Covers no entry, one entry, equal neighbours and rising numbers, then lists that break the
    // order: "Plugin 10" before "Plugin 2", "b" before "a", and one that goes wrong only at its
    // last entry, so a check that stops early would miss it.
    const std::vector<std::vector<std::string>> lists{
        {},
        {"Solo"},
        {"Comp 2", "Comp 10", "comp 10", "Delay", "Écho", "Echo", "echo"},
        {"", "", "a", "A", "b"},
        {"Plugin 1", "Plugin 2", "Plugin 10", "Plugin 100"},
        {"Plugin 10", "Plugin 2"},
        {"b", "a", "c"},
        {"a", "b", "c", "c", "B"},
    };
    // Owns the keys that keyOf hands out by reference. Inserting into a std::map does not move
    // existing entries, so earlier references stay valid as more keys are made; it must outlive
    // the calls to of.
    std::map<std::string, std::string> made;
    const std::function<const std::string&(const std::string&)> keyOf =
        [&](const std::string& text) -> const std::string& {
        return made.try_emplace(text, text::finderSortKey(text)).first->second;
    };
    for (const auto& names : lists) {
        std::vector<Plugin> plugins;
        // Makers alternate between alpha and Beta, so from three entries on they are out of order
        // even where the names are in order. Name ranks and maker ranks thus need not take the
        // same path.
        for (std::size_t i = 0; i < names.size(); ++i)
            plugins.push_back(plugin(std::to_string(i), names[i], i % 2 ? "Beta" : "alpha"));
        const auto fast = sortOrder::Ranks::of(plugins);
        const auto byKeys = sortOrder::Ranks::of(plugins, keyOf); // the caller's keys always sort
        SCOPED_TRACE(testing::PrintToString(names));
        EXPECT_EQ(fast.names, byKeys.names);
        EXPECT_EQ(fast.makers, byKeys.makers);
    }
}
