/*
 * Turns a query, a scope and the library into the ranked, capped list of plug-ins that the quick
 * search shows. `results` gathers candidate positions, drops those the scope or the target rules
 * out, adds up a score for each, then orders only as much as the cut needs while it folds channel
 * variants. Facts about each plug-in come from a catalogue whose entries run parallel to the
 * library's list, so one position indexes both. `outcome` adds the retry over all plug-ins, and
 * the smaller functions handle selection, stepping and the German texts around the list. No state
 * is kept between calls.
 */
#include "PluginCore/QuickDeck/QuickSearch.h"

#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/Search/LibraryLookup.h"
#include "PluginCore/Search/PluginSearchIndex.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <unordered_map>

namespace qel {

// `auditMessage` puts these texts into its line. The return after the switch answers a value that
// is none of the enumerators, which is then treated like `all`.
std::string_view rawValue(QuickDeckScope scope) {
    switch (scope) {
    case QuickDeckScope::all:
        return "Alle";
    case QuickDeckScope::favorites:
        return "Favoriten";
    case QuickDeckScope::recent:
        return "Zuletzt eingesetzt";
    }
    return "Alle";
}

std::string_view symbol(QuickDeckScope scope) {
    switch (scope) {
    case QuickDeckScope::all:
        return "line.3.horizontal";
    case QuickDeckScope::favorites:
        return "star";
    case QuickDeckScope::recent:
        return "clock";
    }
    return "line.3.horizontal";
}

namespace quick_search {

namespace {

// A fixed ASCII set, independent of the locale. The bytes of multi-byte UTF-8 characters are 0x80
// or higher, so none of them is taken for a blank here; `trimmed` compares those characters as
// whole sequences.
bool isBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

std::string trimmed(std::string_view text) {
    // Unicode line and paragraph separators and the no-break space count as white space too.
    static const std::string_view wide[] = {"\u00A0", "\u2028", "\u2029", "\u0085", "\u3000"};
    // Gives the byte length of the blank at the chosen end, or 0 when there is none, which ends
    // the loops below. A tab gives 1 and a no-break space in UTF-8 gives 2, so a character is
    // removed whole or not at all.
    const auto blankAt = [&](std::string_view rest, bool front) -> std::size_t {
        if (rest.empty())
            return 0;
        const unsigned char c = static_cast<unsigned char>(front ? rest.front() : rest.back());
        if (isBlank(c))
            return 1;
        for (const auto w : wide)
            if (front ? rest.starts_with(w) : rest.ends_with(w))
                return w.size();
        return 0;
    };
    while (const std::size_t n = blankAt(text, true))
        text.remove_prefix(n);
    while (const std::size_t n = blankAt(text, false))
        text.remove_suffix(n);
    return std::string(text);
}

// The catalogue stores this answer in each entry, so `results` reads the stored flag, while
// `listableHits` asks afresh.
bool listable(const Library& library, const Plugin& plugin) {
    return library.visibility(plugin) == LibraryVisibility::active && !plugin.isSystemComponent() &&
           !plugin.isShell();
}

std::vector<Plugin> results(const Library& library, const QuickSearchState& state, QuickDeckScope scope,
                            const QuickSearchSources& sources, std::vector<Plugin> reuse) {
    std::optional<QuickSearchCatalog> own;
    const QuickSearchCatalog* catalog = sources.catalog;
    // Positions index `entries` and `library.plugins` alike, so a catalogue of another list must
    // not be used. The replacement sits in `own`, which has to outlive the loops because `catalog`
    // and `entries` point into it.
    if (!catalog || !catalog->fits(library))
        catalog = &own.emplace(library, sources.makerName);
    const auto& entries = catalog->entries();

    // The candidates in library order: every position without a query, else the hits.
    const std::string query = trimmed(state.query);
    // `matchingPositions` is preferred. When it is absent or answers none, the ids from `matching`
    // are turned into positions by walking the library, which keeps them ascending. With neither
    // source a query has no candidates.
    std::vector<std::size_t> candidates;
    if (query.empty()) {
        candidates.resize(library.plugins.size());
        for (std::size_t position = 0; position < candidates.size(); ++position)
            candidates[position] = position;
    } else if (auto positions = sources.matchingPositions ? sources.matchingPositions(query) : std::nullopt) {
        candidates = std::move(*positions);
    } else if (sources.matching) {
        const auto ids = sources.matching(query);
        for (std::size_t position = 0; position < library.plugins.size() && !ids.empty(); ++position)
            if (ids.count(library.plugins[position].id))
                candidates.push_back(position);
    }

    // Recent and bound plug-ins by position: a handful, looked up for each candidate.
    std::unordered_map<std::size_t, std::size_t> recency;
    for (std::size_t i = 0; i < state.recent.size(); ++i)
        for (const std::size_t position : catalog->positions(state.recent[i]))
            recency.emplace(position, i); // the first position in the list counts
    // A set, so a plug-in bound to several slots earns the bonus once.
    std::unordered_set<std::size_t> bound;
    for (const auto& [slot, id] : state.bindings)
        for (const std::size_t position : catalog->positions(id))
            bound.insert(position);
    // The formats the target can load, as the same bits the entries carry. The value is read only
    // where a target is set; a target without formats leaves it 0, and the list without a query is
    // then empty.
    std::uint32_t loads = 0;
    if (state.target)
        for (const auto format : daw::libraryFormats(*state.target))
            loads |= LibraryLookup::formatBit(format);
    std::optional<PluginSearchIndex::RelevanceQuery> relevance;
    if (!query.empty())
        relevance.emplace(query);

    struct Scored {
        std::size_t position;
        long score;
    };
    std::vector<Scored> kept;
    kept.reserve(candidates.size());
    // Channel variants fold into their first plug-in where the list holds a variant of that family;
    // noted while the entry is at hand.
    std::vector<char> foldable(catalog->familyCount(), 0);
    for (const std::size_t position : candidates) {
        const QuickSearchCatalog::Entry& entry = entries[position];
        if (!entry.listable)
            continue;
        if (scope == QuickDeckScope::favorites && !entry.favourite)
            continue;
        const auto recent = recency.empty() ? recency.end() : recency.find(position);
        if (scope == QuickDeckScope::recent && recent == recency.end())
            continue;
        // Only browsing without a query hides plug-ins in formats the target cannot load. A search
        // still lists them, but further down, as they can miss the bonus for being insertable.
        if (state.target && query.empty() && (entry.formats & loads) == 0)
            continue;
        long score = 0;
        if (relevance)
            score += 10L * relevance->score(catalog->subject(entry));
        if (state.target) {
            const Plugin& plugin = library.plugins[position];
            const bool now = sources.available
                                 ? sources.available(position, plugin)
                                 : sources.unavailableReason && !sources.unavailableReason(plugin);
            // With a query the bonus equals 90 points of relevance: an insertable plug-in with
            // relevance 40 reaches 400 + 900 = 1300 and passes one with relevance 120 that cannot
            // be inserted, at 1200. If neither source can answer, nobody gets the bonus.
            if (now)
                score += query.empty() ? 100 : 900;
        }
        // Binding, favourite and recency add at most 30 + 20 + 16 = 66. That is less than 7 points
        // of relevance, and less than the 100 for an insertable plug-in without a query, so they
        // only arrange plug-ins that are otherwise close.
        if (!bound.empty() && bound.count(position))
            score += 30;
        if (entry.favourite)
            score += 20;
        // The newest entry (index 0) gives 16, index 14 gives 2, and from index 15 on each gives
        // 1, so a long history never subtracts.
        if (recent != recency.end())
            score += std::max<long>(1, 16 - static_cast<long>(recent->second));
        kept.push_back({position, score});
        // The mark has to be complete before the ordering below: a plain plug-in may rank ahead of
        // its variants and must already be known as foldable when it is reached. Families without
        // a kept variant stay unfolded, even if several plug-ins share the key.
        if (entry.variant)
            foldable[entry.family] = 1;
    }

    // Highest score first, then Finder order; equal ones keep library order.
    const auto* ranks = sources.nameRanks && sources.nameRanks->size() == library.plugins.size()
                            ? sources.nameRanks
                            : nullptr;
    const auto before = [&](const Scored& a, const Scored& b) {
        if (a.score != b.score)
            return a.score > b.score;
        // Ranks are used only when there is one for each position of this library. Equal ranks,
        // like names of which neither sorts before the other, fall through to the position, which
        // makes the order total.
        if (ranks) {
            if ((*ranks)[a.position] != (*ranks)[b.position])
                return (*ranks)[a.position] < (*ranks)[b.position];
        } else {
            const auto& left = library.plugins[a.position].name;
            const auto& right = library.plugins[b.position].name;
            if (text::finderLess(left, right))
                return true;
            if (text::finderLess(right, left))
                return false;
        }
        return a.position < b.position;
    };

    std::vector<char> seen(catalog->familyCount(), 0);
    // The lent plug-ins stay in the vector and are overwritten from the front. Until the final
    // erase, `shown` and not `folded.size()` is the number of valid rows.
    std::vector<Plugin> folded = std::move(reuse);
    folded.reserve(std::min(resultLimit, kept.size()));
    std::size_t shown = 0;
    const auto show = [&](const Plugin& plugin) {
        if (shown < folded.size())
            folded[shown] = plugin;
        else
            folded.push_back(plugin);
        ++shown;
    };
    // Only as much of the list is ordered as the cut needs: folding drops few.
    std::size_t ordered = 0;
    // The first round orders 240 entries, twice the limit. If folding leaves only 90 rows of them,
    // the next round takes up to 480 more, from index 240 on, and so forth until 120 rows are
    // shown or nothing is left.
    std::size_t chunk = resultLimit * 2;
    while (shown < resultLimit && ordered < kept.size()) {
        const std::size_t end = std::min(kept.size(), ordered + chunk);
        // The order is total (the position decides last), so selecting and then sorting the front
        // gives what sorting everything would.
        const auto from = kept.begin() + static_cast<std::ptrdiff_t>(ordered);
        const auto to = kept.begin() + static_cast<std::ptrdiff_t>(end);
        // `nth_element` moves the best entries of the remainder in front of `to`, so later rounds
        // never hold anything that belonged in this one. When the chunk reaches the end there is
        // nothing to separate, and `to` would not be an element.
        if (to != kept.end())
            std::nth_element(from, to, kept.end(), before);
        std::sort(from, to, before);
        for (; ordered < end && shown < resultLimit; ++ordered) {
            const auto& entry = entries[kept[ordered].position];
            // The list is walked best first, so the row that stands for a family is its
            // highest-ranked member, whether that is a variant or the plain plug-in.
            if (foldable[entry.family]) {
                if (seen[entry.family])
                    continue;
                seen[entry.family] = 1;
            }
            show(library.plugins[kept[ordered].position]);
        }
        chunk *= 2;
    }
    // Drops lent plug-ins beyond the last row written; without this, rows of the earlier list
    // would follow the new ones.
    folded.erase(folded.begin() + static_cast<std::ptrdiff_t>(shown), folded.end());
    return folded;
}

QuickSearchOutcome outcome(const Library& library, const QuickSearchState& state,
                           const QuickSearchSources& sources, std::vector<Plugin> reuse) {
    auto plugins = results(library, state, state.scope, sources, std::move(reuse));
    // A query of blanks only counts as none, so an empty favourites or recent list stays empty
    // instead of widening. `widened` is set only when the second search did find something.
    if (plugins.empty() && !trimmed(state.query).empty() && state.scope != QuickDeckScope::all) {
        auto all = results(library, state, QuickDeckScope::all, sources, std::move(plugins));
        if (!all.empty())
            return {std::move(all), true};
    }
    return {std::move(plugins), false};
}

// The pointer leads into `plugins` and holds only while that vector is neither changed nor
// destroyed.
const Plugin* current(const std::vector<Plugin>& plugins, const std::optional<std::string>& selectedID) {
    if (selectedID)
        for (const auto& plugin : plugins)
            if (plugin.id == *selectedID)
                return &plugin;
    return plugins.empty() ? nullptr : &plugins.front();
}

std::optional<std::string> step(const std::vector<Plugin>& plugins,
                                const std::optional<std::string>& selectedID, int delta) {
    if (plugins.empty())
        return std::nullopt;
    long index = 0;
    // `current` returns an element of this same vector, so the pointer difference is its row. A
    // missing or unknown selection counts as row 0, and a step of 1 then selects the second row.
    if (const Plugin* at = current(plugins, selectedID))
        index = at - plugins.data();
    const long last = static_cast<long>(plugins.size()) - 1;
    // In a list of five, a step of 1 from row 4 gives 5 and is clamped back to 4; a step of -10
    // ends at row 0.
    return plugins[static_cast<std::size_t>(std::clamp(index + delta, 0L, last))].id;
}

// The query decides before the scope, so the scope hints appear only while nothing is typed.
std::string emptyHint(const std::string& query, QuickDeckScope scope) {
    if (!query.empty())
        return "Versuche einen kürzeren Namen oder einen Hersteller.";
    switch (scope) {
    case QuickDeckScope::all:
        return "Scanne deine Plugins in der Bibliothek.";
    case QuickDeckScope::favorites:
        return "Markiere Plugins mit dem Stern, um sie hier zu finden.";
    case QuickDeckScope::recent:
        return "Erfolgreich eingesetzte Plugins erscheinen hier.";
    }
    return {};
}

// For the query "eq" in favourites with 250 plug-ins and 3 fresh hits the line reads: 0 Treffer
// für «eq» · Ansicht Favoriten · 250 Produkte · Index war veraltet, neu aufgebaut (3 Treffer).
std::string auditMessage(const std::string& trimmedQuery, QuickDeckScope scope, std::size_t librarySize,
                         bool companion, std::size_t freshHits) {
    std::string message = "0 Treffer für «" + trimmedQuery + "» · Ansicht " + std::string(rawValue(scope)) +
                          " · " + std::to_string(librarySize) + " Produkte";
    if (companion)
        message += " · Schnellstarter";
    if (freshHits > 0)
        message += " · Index war veraltet, neu aufgebaut (" + std::to_string(freshHits) + " Treffer)";
    return message;
}

// Walks the library rather than the ids, so ids the library does not hold are not counted.
std::size_t listableHits(const Library& library, const std::unordered_set<std::string>& ids) {
    std::size_t n = 0;
    for (const auto& plugin : library.plugins)
        if (ids.count(plugin.id) && listable(library, plugin))
            ++n;
    return n;
}

} // namespace quick_search

} // namespace qel
