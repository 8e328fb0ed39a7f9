/*
 * Sorts plug-in lists by reducing every order to numbers. sortedReferences turns names and makers
 * into ranks, fills one SortRow per plug-in from the accessor the order needs, sorts those small
 * rows and maps them back to pointers through their index; sorted wraps it and copies the plug-ins
 * out. Ranks::of works out the name and maker ranks ahead, for a caller that hands them back
 * through Accessors::ranks. Raw values, titles, symbols and activity flags come from one static
 * table.
 */
#include "PluginCore/Search/PluginSortOrder.h"

#include "PluginCore/Support/FinderSteps.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <deque>
#include <numeric>
#include <tuple>
#include <unordered_map>

namespace qel {

namespace {

struct Row {
    // The text that pluginSortOrderFromRaw parses; after a change here, values stored under the
    // old text resolve to manufacturer.
    std::string raw;
    std::string title;
    std::string symbol;
    bool activity;
};

// The rows stand in the order of the enumerators, because rowOf uses the enumerator's number as
// index: mostInserted is 8 and reads the ninth row. The table is static, so the references handed
// out by rawValue, title and symbol stay valid.
const std::array<Row, 9>& rows() {
    static const std::array<Row, 9> table{{
        {"Name", "Name A\u2013Z", "textformat", false},
        {"Hersteller", "Hersteller A\u2013Z", "building.2", false},
        {"Kategorie", "Kategorie", "square.grid.3x3", false},
        {"Favoriten", "Favoriten zuerst", "star", false},
        {"Bewertung", "Beste Bewertung", "star.leadinghalf.filled", false},
        {"Hinzugefügt", "Zuletzt hinzugefügt", "shippingbox", true},
        {"Eingefügt", "Zuletzt eingefügt", "arrow.down.to.line", true},
        {"Verwendet", "Zuletzt verwendet", "clock", true},
        {"Häufigkeit", "Am häufigsten eingefügt", "chart.bar", true},
    }};
    return table;
}

const Row& rowOf(PluginSortOrder o) {
    return rows()[static_cast<std::size_t>(o)];
}

// The value each plug-in sorts by, read once per plug-in; a repeated id keeps its first value.
template <typename Value, typename Read>
std::vector<Value> collect(const std::vector<const Plugin*>& plugins, Read&& read) {
    std::unordered_map<std::string, std::size_t> first;
    std::vector<Value> values;
    values.reserve(plugins.size());
    for (std::size_t i = 0; i < plugins.size(); ++i) {
        Value v = read(*plugins[i]);
        // Remembers the first position of each id: for ids a, b, a the third value is a copy of
        // the first, and the one just read is dropped. Two entries with one id therefore never
        // sort apart by differing values.
        auto [it, inserted] = first.try_emplace(plugins[i]->id, i);
        values.push_back(inserted ? std::move(v) : values[it->second]);
    }
    return values;
}

// The sort keys of one sort: the caller's when it passes a memo, else made here once per text.
// A deque keeps the keys in place.
class SortKeys {
public:
    // Keeps a reference to the function, not a copy, so the function must outlive this object.
    explicit SortKeys(const std::function<const std::string&(const std::string&)>& external)
        : external_(external) {}

    const std::string& of(const std::string& text) {
        if (external_)
            return external_(text);
        // The null pointer is a placeholder that is filled at once when the text is new. Callers
        // hold the addresses of the returned keys, so a key must not move while later ones are
        // added.
        auto [it, inserted] = made_.try_emplace(text, nullptr);
        if (inserted)
            it->second = &keys_.emplace_back(text::finderSortKey(text));
        return *it->second;
    }

private:
    const std::function<const std::string&(const std::string&)>& external_;
    std::unordered_map<std::string, const std::string*> made_;
    std::deque<std::string> keys_;
};

// Equal keys share a rank; ranks grow with the keys.
std::vector<std::uint32_t> ranksOf(const std::vector<const std::string*>& keys) {
    // Sorts positions instead of keys, so the ranks can be written back to the places the keys
    // came from. Keys "b", "a", "b" give the ranks 1, 0, 1.
    std::vector<std::uint32_t> order(keys.size());
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return keys[a] != keys[b] && *keys[a] < *keys[b]; });
    std::vector<std::uint32_t> ranks(keys.size());
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Comparing the pointers first saves the text comparison for entries that share one
        // memoised key; different pointers can still hold equal text, so the text decides then.
        if (i > 0 && keys[order[i]] != keys[order[i - 1]] && *keys[order[i]] != *keys[order[i - 1]])
            ++rank;
        ranks[order[i]] = rank;
    }
    return ranks;
}

// One plug-in's sort values, compared field by field from first to index. As index differs in
// every row, no two rows are equal, and an unstable sort still keeps tied plug-ins in their
// original order.
struct SortRow {
    std::int64_t first;
    double second;
    std::uint32_t name;
    std::uint32_t maker;
    std::uint32_t index;

    bool operator<(const SortRow& other) const {
        if (first != other.first)
            return first < other.first;
        if (second != other.second)
            return second < other.second;
        if (name != other.name)
            return name < other.name;
        if (maker != other.maker)
            return maker < other.maker;
        return index < other.index;
    }
};

} // namespace

const std::string& rawValue(PluginSortOrder order) {
    return rowOf(order).raw;
}

std::optional<PluginSortOrder> pluginSortOrderFromRaw(std::string_view raw) {
    for (auto o : sortOrder::allCases)
        if (rawValue(o) == raw)
            return o;
    return std::nullopt;
}

namespace sortOrder {

PluginSortOrder resolve(std::string_view raw) {
    return pluginSortOrderFromRaw(raw).value_or(PluginSortOrder::manufacturer);
}

const std::string& title(PluginSortOrder order) {
    return rowOf(order).title;
}
const std::string& symbol(PluginSortOrder order) {
    return rowOf(order).symbol;
}
bool isActivity(PluginSortOrder order) {
    return rowOf(order).activity;
}

std::vector<const Plugin*> sortedReferences(PluginSortOrder order, const std::vector<const Plugin*>& plugins,
                                            const Accessors& accessors) {
    if (plugins.empty())
        return {};
    using O = PluginSortOrder;
    const std::size_t count = plugins.size();

    // Finder-order sort keys, made once per text rather than per comparison.
    // The keys live in the caller's memo when it passes one, else here.
    SortKeys keys(accessors.sortKey);
    std::vector<std::uint32_t> nameRanks(count), makerRanks(count);
    // Ranks from the caller are used as they are, so they must all come from one Ranks value;
    // numbers from different lists do not compare.
    if (accessors.ranks) {
        for (std::size_t i = 0; i < count; ++i)
            std::tie(nameRanks[i], makerRanks[i]) = accessors.ranks(*plugins[i]);
    } else {
        std::vector<const std::string*> names, makers;
        names.reserve(count);
        makers.reserve(count);
        for (const auto* p : plugins) {
            names.push_back(&keys.of(p->name));
            makers.push_back(&keys.of(p->manufacturer));
        }
        nameRanks = ranksOf(names);
        makerRanks = ranksOf(makers);
    }

    // The order's own key first, then name, maker and the place in the list (the sort is stable).
    std::vector<SortRow> rows(count);
    // With first and second left at 0, a row sorts by name, then maker, then position; the cases
    // below only overwrite what their order needs.
    for (std::size_t i = 0; i < count; ++i)
        rows[i] = SortRow{0, 0, nameRanks[i], makerRanks[i], static_cast<std::uint32_t>(i)};
    auto usageOf = [&](const Plugin& p) {
        return accessors.usage ? accessors.usage(p.id) : std::optional<PluginUsage>();
    };

    switch (order) {
    case O::name:
        break;
    case O::manufacturer:
        // The maker moves ahead of the name, so the name decides within one maker.
        for (auto& row : rows)
            row.first = row.maker;
        break;
    case O::category: {
        // Collects the sort keys of the labels, not the labels themselves. labelKeys points into
        // this vector, which must stay unchanged until the ranks are made.
        const auto labels = collect<std::string>(plugins, [&](const Plugin& p) {
            return keys.of(accessors.category ? accessors.category(p) : std::string());
        });
        std::vector<const std::string*> labelKeys;
        labelKeys.reserve(count);
        for (const auto& label : labels)
            labelKeys.push_back(&label);
        const auto labelRanks = ranksOf(labelKeys);
        for (std::size_t i = 0; i < count; ++i)
            rows[i].first = labelRanks[i];
        break;
    }
    case O::favorites: {
        const auto favorites = collect<char>(plugins, [&](const Plugin& p) {
            return static_cast<char>(accessors.favorite && accessors.favorite(p.id));
        });
        // A favourite becomes -1 and sorts before the others at 0.
        for (std::size_t i = 0; i < count; ++i)
            rows[i].first = -static_cast<std::int64_t>(favorites[i]);
        break;
    }
    case O::rating:
    case O::mostInserted: {
        const auto numbers = collect<std::int64_t>(plugins, [&](const Plugin& p) -> std::int64_t {
            if (order == O::rating)
                return accessors.rating ? accessors.rating(p.id).value_or(0) : 0;
            auto usage = usageOf(p);
            return usage ? usage->insertCount : 0;
        });
        // Highest first; the complement turns the order round without overflowing.
        for (std::size_t i = 0; i < count; ++i)
            rows[i].first = ~numbers[i];
        break;
    }
    case O::recentlyAdded:
    case O::recentlyInserted:
    case O::recentlyUsed: {
        const auto dates = collect<std::optional<Date>>(plugins, [&](const Plugin& p) -> std::optional<Date> {
            if (order == O::recentlyAdded)
                return accessors.added ? accessors.added(p) : std::nullopt;
            auto usage = usageOf(p);
            if (!usage)
                return std::nullopt;
            return order == O::recentlyInserted ? usage->lastInserted : usage->lastUsed;
        });
        // Newest first, undated last.
        for (std::size_t i = 0; i < count; ++i) {
            // The flag keeps undated plug-ins behind all dated ones, whatever the date: one before
            // the reference date has negative seconds, turns positive here and would otherwise
            // land behind the 0.0 of an undated row. Seconds 100 and 200 become -100 and -200, so
            // the later date leads.
            rows[i].first = dates[i] ? 0 : 1;
            rows[i].second = dates[i] ? -dates[i]->secondsSinceReference : 0.0;
        }
        break;
    }
    }

    std::sort(rows.begin(), rows.end());
    std::vector<const Plugin*> out;
    out.reserve(count);
    for (const auto& row : rows)
        out.push_back(plugins[row.index]);
    return out;
}

namespace {

// The name ranks of a list already in Finder order of its names (a consolidated library is), from
// its neighbours alone; nothing when the list is not in that order.
std::optional<std::vector<std::uint32_t>> ranksInOrder(const std::vector<Plugin>& plugins) {
    std::vector<std::string_view> names;
    names.reserve(plugins.size());
    for (const auto& plugin : plugins)
        names.push_back(plugin.name);
    const std::vector<signed char> steps = text::finderSteps(names);
    std::vector<std::uint32_t> ranks(plugins.size(), 0);
    // One step per neighbouring pair is expected; fewer means there is no usable answer. An empty
    // list passes and gets empty ranks.
    if (steps.size() + 1 < plugins.size())
        return std::nullopt;
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // A positive step means a name sorts before its predecessor, which rules the shortcut out.
        // Otherwise a negative step starts a new rank and zero keeps it: steps -1, 0, -1 give the
        // ranks 0, 1, 1, 2.
        if (steps[i] > 0)
            return std::nullopt;
        if (steps[i] < 0)
            ++rank;
        ranks[i + 1] = rank;
    }
    return ranks;
}

} // namespace

// Makers always go through sort keys, since the list is not expected to be grouped by them; names
// need keys only when the neighbour check fails. The ranks belong to positions, so they must be
// made again when the list changes.
Ranks Ranks::of(const std::vector<Plugin>& plugins,
                const std::function<const std::string&(const std::string& text)>& sortKey) {
    SortKeys keys(sortKey);
    std::vector<const std::string*> makers;
    makers.reserve(plugins.size());
    for (const auto& p : plugins)
        makers.push_back(&keys.of(p.manufacturer));
    // The caller's keys decide when it has its own.
    if (!sortKey)
        if (auto names = ranksInOrder(plugins))
            return Ranks{std::move(*names), ranksOf(makers)};
    std::vector<const std::string*> names;
    names.reserve(plugins.size());
    for (const auto& p : plugins)
        names.push_back(&keys.of(p.name));
    return Ranks{ranksOf(names), ranksOf(makers)};
}

// The pointers refer to the caller's list, which must stay unchanged until the copies are made.
std::vector<Plugin> sorted(PluginSortOrder order, const std::vector<Plugin>& plugins,
                           const Accessors& accessors) {
    std::vector<const Plugin*> refs;
    refs.reserve(plugins.size());
    for (const auto& p : plugins)
        refs.push_back(&p);
    std::vector<Plugin> out;
    out.reserve(plugins.size());
    for (const auto* p : sortedReferences(order, refs, accessors))
        out.push_back(*p);
    return out;
}

} // namespace sortOrder

} // namespace qel
