#pragma once
// The nine orders of the library browser, stored by their German raw values, and the sort itself.
// The sort does not know where favourites, ratings, dates or usage live: the caller hands in one
// accessor per kind of value, and each is called once per plug-in before sorting.

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Search/PluginUsage.h"
#include "PluginCore/Support/Date.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qel {

enum class PluginSortOrder {
    name,
    manufacturer,
    category,
    favorites,
    rating,
    recentlyAdded,
    recentlyInserted,
    recentlyUsed,
    mostInserted,
};

// "Name", "Hersteller", "Kategorie", "Favoriten", "Bewertung", "Hinzugefügt", "Eingefügt",
// "Verwendet", "Häufigkeit".
const std::string& rawValue(PluginSortOrder order);
// Exact, case-sensitive match of a raw value.
std::optional<PluginSortOrder> pluginSortOrderFromRaw(std::string_view raw);

namespace sortOrder {

// The order of the sort menu.
inline constexpr std::array<PluginSortOrder, 9> allCases{PluginSortOrder::name,
                                                         PluginSortOrder::manufacturer,
                                                         PluginSortOrder::category,
                                                         PluginSortOrder::favorites,
                                                         PluginSortOrder::rating,
                                                         PluginSortOrder::recentlyAdded,
                                                         PluginSortOrder::recentlyInserted,
                                                         PluginSortOrder::recentlyUsed,
                                                         PluginSortOrder::mostInserted};

// A stored raw value, or `manufacturer` for anything else.
PluginSortOrder resolve(std::string_view raw);

inline const std::string& id(PluginSortOrder order) {
    return rawValue(order);
}
// The menu label, e.g. "Name A–Z".
const std::string& title(PluginSortOrder order);
// The name of the symbol image beside the label.
const std::string& symbol(PluginSortOrder order);
// The recently/most orders, which the browser lists flat.
bool isActivity(PluginSortOrder order);

struct Accessors {
    std::function<bool(const std::string& id)> favorite;
    std::function<std::string(const Plugin&)> category;
    std::function<std::optional<Date>(const Plugin&)> added;
    std::function<std::optional<PluginUsage>(const std::string& id)> usage;
    std::function<std::optional<std::int64_t>(const std::string& id)> rating;
    // The Finder-order sort key of a name, maker or category label; unset: text::finderSortKey.
    // Long lists pass a memo of their own.
    // The key must stay in place until the sort returns.
    std::function<const std::string&(const std::string& text)> sortKey;
    // The plug-in's name and maker rank from Ranks; set, names and makers need no sort keys.
    std::function<std::pair<std::uint32_t, std::uint32_t>(const Plugin&)> ranks;
};

// The Finder order of the names and of the makers of one plug-in list as numbers: equal texts
// share a rank, and ranks grow with the texts' sort keys. A list that sorts often keeps them.
struct Ranks {
    std::vector<std::uint32_t> names;  // per position
    std::vector<std::uint32_t> makers; // per position

    // `sortKey` as in Accessors; unset: text::finderSortKey.
    static Ranks of(const std::vector<Plugin>& plugins,
                    const std::function<const std::string&(const std::string& text)>& sortKey = {});
};

// A new list in the chosen order; stable, with name and then maker (Finder order) as the last
// tie-break. Only the accessor the order needs is called, once per plug-in; an unset accessor
// reads as the default value.
std::vector<Plugin> sorted(PluginSortOrder order, const std::vector<Plugin>& plugins,
                           const Accessors& accessors);
// The same over plug-ins held elsewhere, without copying them.
std::vector<const Plugin*> sortedReferences(PluginSortOrder order, const std::vector<const Plugin*>& plugins,
                                            const Accessors& accessors);

} // namespace sortOrder

} // namespace qel

template <> struct std::hash<qel::PluginSortOrder> {
    std::size_t operator()(qel::PluginSortOrder o) const noexcept {
        return std::hash<std::string>{}(qel::rawValue(o));
    }
};
