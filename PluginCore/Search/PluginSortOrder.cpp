#include "PluginCore/Search/PluginSortOrder.h"

#include <algorithm>
#include <deque>
#include <numeric>
#include <unordered_map>

#include "PluginCore/Support/Text.h"

namespace qel {

namespace {

struct Row {
    std::string raw;
    std::string title;
    std::string symbol;
    bool activity;
};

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

const Row& rowOf(PluginSortOrder o) { return rows()[static_cast<std::size_t>(o)]; }

// -1: a first, 1: b first, 0: undecided.
int newer(const std::optional<Date>& a, const std::optional<Date>& b) {
    if (!a && !b) return 0;
    if (!a) return 1;
    if (!b) return -1;
    if (*a == *b) return 0;
    return *a > *b ? -1 : 1;
}

// The value each plug-in sorts by, read once per plug-in; a repeated id keeps its first value.
template <typename Value, typename Read>
std::vector<Value> collect(const std::vector<const Plugin*>& plugins, Read&& read) {
    std::unordered_map<std::string, std::size_t> first;
    std::vector<Value> values;
    values.reserve(plugins.size());
    for (std::size_t i = 0; i < plugins.size(); ++i) {
        Value v = read(*plugins[i]);
        auto [it, inserted] = first.try_emplace(plugins[i]->id, i);
        values.push_back(inserted ? std::move(v) : values[it->second]);
    }
    return values;
}

}  // namespace

const std::string& rawValue(PluginSortOrder order) { return rowOf(order).raw; }

std::optional<PluginSortOrder> pluginSortOrderFromRaw(std::string_view raw) {
    for (auto o : sortOrder::allCases)
        if (rawValue(o) == raw) return o;
    return std::nullopt;
}

namespace sortOrder {

PluginSortOrder resolve(std::string_view raw) {
    return pluginSortOrderFromRaw(raw).value_or(PluginSortOrder::manufacturer);
}

const std::string& title(PluginSortOrder order) { return rowOf(order).title; }
const std::string& symbol(PluginSortOrder order) { return rowOf(order).symbol; }
bool isActivity(PluginSortOrder order) { return rowOf(order).activity; }

std::vector<const Plugin*> sortedReferences(PluginSortOrder order, const std::vector<const Plugin*>& plugins,
                                            const Accessors& accessors) {
    if (plugins.empty()) return {};
    using O = PluginSortOrder;

    // Finder-order sort keys, made once per plug-in rather than per comparison.
    // The keys live in the caller's memo when it passes one, else here; a deque keeps them in place.
    std::deque<std::string> ownKeys;
    auto sortKey = [&](const std::string& text) -> const std::string* {
        if (accessors.sortKey) return &accessors.sortKey(text);
        return &ownKeys.emplace_back(text::finderSortKey(text));
    };
    std::vector<const std::string*> names, makers;
    names.reserve(plugins.size());
    makers.reserve(plugins.size());
    for (const auto* p : plugins) {
        names.push_back(sortKey(p->name));
        makers.push_back(sortKey(p->manufacturer));
    }
    auto byName = [&](std::size_t a, std::size_t b) {
        if (int c = names[a]->compare(*names[b]); c != 0) return c < 0;
        return *makers[a] < *makers[b];
    };

    // The order's own key: negative when a comes first, positive when b does, 0 when undecided.
    std::function<int(std::size_t, std::size_t)> key;
    std::vector<std::string> labels;
    std::vector<char> favorites;
    std::vector<std::int64_t> numbers;
    std::vector<std::optional<Date>> dates;
    auto usageOf = [&](const Plugin& p) {
        return accessors.usage ? accessors.usage(p.id) : std::optional<PluginUsage>();
    };

    switch (order) {
    case O::name:
        break;
    case O::manufacturer:
        key = [&](std::size_t a, std::size_t b) { return makers[a]->compare(*makers[b]); };
        break;
    case O::category:
        labels = collect<std::string>(plugins, [&](const Plugin& p) {
            return *sortKey(accessors.category ? accessors.category(p) : std::string());
        });
        key = [&](std::size_t a, std::size_t b) { return labels[a].compare(labels[b]); };
        break;
    case O::favorites:
        favorites = collect<char>(plugins, [&](const Plugin& p) {
            return static_cast<char>(accessors.favorite && accessors.favorite(p.id));
        });
        key = [&](std::size_t a, std::size_t b) { return favorites[b] - favorites[a]; };
        break;
    case O::rating:
    case O::mostInserted:
        numbers = collect<std::int64_t>(plugins, [&](const Plugin& p) -> std::int64_t {
            if (order == O::rating) return accessors.rating ? accessors.rating(p.id).value_or(0) : 0;
            auto usage = usageOf(p);
            return usage ? usage->insertCount : 0;
        });
        key = [&](std::size_t a, std::size_t b) {
            return numbers[a] == numbers[b] ? 0 : (numbers[a] > numbers[b] ? -1 : 1);
        };
        break;
    case O::recentlyAdded:
    case O::recentlyInserted:
    case O::recentlyUsed:
        dates = collect<std::optional<Date>>(plugins, [&](const Plugin& p) -> std::optional<Date> {
            if (order == O::recentlyAdded) return accessors.added ? accessors.added(p) : std::nullopt;
            auto usage = usageOf(p);
            if (!usage) return std::nullopt;
            return order == O::recentlyInserted ? usage->lastInserted : usage->lastUsed;
        });
        key = [&](std::size_t a, std::size_t b) { return newer(dates[a], dates[b]); };
        break;
    }

    std::vector<std::size_t> positions(plugins.size());
    std::iota(positions.begin(), positions.end(), std::size_t{0});
    std::stable_sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
        if (key)
            if (int c = key(a, b); c != 0) return c < 0;
        return byName(a, b);
    });

    std::vector<const Plugin*> out;
    out.reserve(plugins.size());
    for (auto i : positions) out.push_back(plugins[i]);
    return out;
}

std::vector<Plugin> sorted(PluginSortOrder order, const std::vector<Plugin>& plugins, const Accessors& accessors) {
    std::vector<const Plugin*> refs;
    refs.reserve(plugins.size());
    for (const auto& p : plugins) refs.push_back(&p);
    std::vector<Plugin> out;
    out.reserve(plugins.size());
    for (const auto* p : sortedReferences(order, refs, accessors)) out.push_back(*p);
    return out;
}

}  // namespace sortOrder

}  // namespace qel
