#pragma once
// The quick search's ranked list: which library plug-ins qualify for a scope and a query, how they
// are scored, ordered, folded by channel variant and cut; the fall-back to all plug-ins, the hint
// under an empty list, the arrow-key step and the audit line of a search that found nothing.

#include "PluginCore/Model/DAWTarget.h"
#include "PluginCore/Model/Library.h"
#include "PluginCore/QuickDeck/QuickDeckScope.h"
#include "PluginCore/QuickDeck/QuickSearchCatalog.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace qel {

struct QuickSearchState {
    // As typed; the search trims it, the hints do not.
    std::string query;
    QuickDeckScope scope = QuickDeckScope::all;
    // Plug-in ids, most recently inserted first.
    std::vector<std::string> recent;
    // Slot text -> plug-in id.
    std::map<std::string, std::string> bindings;
    std::optional<DAWTarget> target;

    bool operator==(const QuickSearchState&) const = default;
};

// What the store knows; each is asked only where the ranking needs it.
struct QuickSearchSources {
    // The ids matching a (trimmed, non-empty) query.
    std::function<std::unordered_set<std::string>(const std::string& query)> matching;
    // Why the plug-in cannot go into the target now; asked only with a target.
    std::function<std::optional<std::string>(const Plugin& plugin)> unavailableReason;
    // The catalogue's display name of the plug-in's maker.
    std::function<std::string(const Plugin& plugin)> makerName;
    // Finder-order rank of each library position's name; without them names are compared.
    const std::vector<std::uint32_t>* nameRanks = nullptr;
    // The same hits as `matching` as ascending library positions; absent where they cannot be had.
    std::function<std::optional<std::vector<std::size_t>>(const std::string& query)> matchingPositions;
    // Whether the plug-in at this position can go into the target now; in place of
    // `unavailableReason` for callers that remember the answers.
    std::function<bool(std::size_t position, const Plugin& plugin)> available;
    // Made once per library; without one that fits, the search makes its own.
    const QuickSearchCatalog* catalog = nullptr;
};

struct QuickSearchOutcome {
    std::vector<Plugin> plugins;
    bool widened = false;
};

namespace quick_search {

constexpr std::size_t resultLimit = 120;

// White space and line breaks off both ends.
std::string trimmed(std::string_view text);
// Whether the plug-in may be listed at all: active, neither a system component nor a shell entry.
bool listable(const Library& library, const Plugin& plugin);

// `reuse` lends the plug-ins of a list nobody reads any more: copying into them keeps their buffers,
// which spares a key most of the allocations of the rows it lists.
std::vector<Plugin> results(const Library& library, const QuickSearchState& state, QuickDeckScope scope,
                            const QuickSearchSources& sources, std::vector<Plugin> reuse = {});
// The scope's list, or all plug-ins' when the scope found nothing for a query.
QuickSearchOutcome outcome(const Library& library, const QuickSearchState& state,
                           const QuickSearchSources& sources, std::vector<Plugin> reuse = {});

// The plug-in with `selectedID`, else the first; null for an empty list.
const Plugin* current(const std::vector<Plugin>& plugins, const std::optional<std::string>& selectedID);
// The id the arrow step selects; none for an empty list. Stops at the first and last row.
std::optional<std::string> step(const std::vector<Plugin>& plugins,
                                const std::optional<std::string>& selectedID, int delta);

std::string emptyHint(const std::string& query, QuickDeckScope scope);
// "0 Treffer für «…» · Ansicht … · N Produkte", with the companion and stale-index remarks.
std::string auditMessage(const std::string& trimmedQuery, QuickDeckScope scope, std::size_t librarySize,
                         bool companion, std::size_t freshHits);
// How many listable plug-ins of the library a fresh index's ids name.
std::size_t listableHits(const Library& library, const std::unordered_set<std::string>& ids);

} // namespace quick_search

} // namespace qel
