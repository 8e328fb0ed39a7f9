#include "PluginCore/QuickDeck/QuickSearch.h"

#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/Search/PluginSearchIndex.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <unordered_map>

namespace qel {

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

bool isBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool favourite(const Library& library, const std::string& id) {
    const auto details = library.details.find(id);
    return details != library.details.end() && details->second.favorite;
}

} // namespace

std::string trimmed(std::string_view text) {
    // Unicode line and paragraph separators and the no-break space count as white space too.
    static const std::string_view wide[] = {"\u00A0", "\u2028", "\u2029", "\u0085", "\u3000"};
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

bool listable(const Library& library, const Plugin& plugin) {
    return library.visibility(plugin) == LibraryVisibility::active && !plugin.isSystemComponent() &&
           !plugin.isShell();
}

std::vector<Plugin> results(const Library& library, const QuickSearchState& state, QuickDeckScope scope,
                            const QuickSearchSources& sources) {
    const std::string query = trimmed(state.query);
    std::optional<std::unordered_set<std::string>> ids;
    if (!query.empty())
        ids = sources.matching ? sources.matching(query) : std::unordered_set<std::string>{};
    std::unordered_map<std::string, std::size_t> recency;
    for (std::size_t i = 0; i < state.recent.size(); ++i)
        recency.emplace(state.recent[i], i); // the first position counts
    std::unordered_set<std::string> bound;
    for (const auto& [slot, id] : state.bindings)
        bound.insert(id);
    std::vector<PluginFormat> loads;
    if (state.target)
        loads = daw::libraryFormats(*state.target);

    struct Scored {
        std::size_t position;
        long score;
    };
    std::vector<Scored> kept;
    for (std::size_t position = 0; position < library.plugins.size(); ++position) {
        const Plugin& plugin = library.plugins[position];
        if (ids && (ids->empty() || !ids->count(plugin.id)))
            continue;
        if (library.visibility(plugin) != LibraryVisibility::active)
            continue;
        if (plugin.isSystemComponent() || plugin.isShell())
            continue;
        const bool isFavourite = favourite(library, plugin.id);
        if (scope == QuickDeckScope::favorites && !isFavourite)
            continue;
        const auto recent = recency.find(plugin.id);
        if (scope == QuickDeckScope::recent && recent == recency.end())
            continue;
        if (state.target && query.empty()) {
            const auto formats = plugin.formats();
            if (std::none_of(formats.begin(), formats.end(), [&](PluginFormat f) {
                    return std::find(loads.begin(), loads.end(), f) != loads.end();
                }))
                continue;
        }
        long score = 0;
        if (!query.empty())
            score +=
                10L * PluginSearchIndex::relevance(
                          plugin, query, sources.makerName ? sources.makerName(plugin) : plugin.manufacturer);
        if (state.target && sources.unavailableReason && !sources.unavailableReason(plugin))
            score += query.empty() ? 100 : 900;
        if (bound.count(plugin.id))
            score += 30;
        if (isFavourite)
            score += 20;
        if (recent != recency.end())
            score += std::max<long>(1, 16 - static_cast<long>(recent->second));
        kept.push_back({position, score});
    }
    const auto* ranks = sources.nameRanks && sources.nameRanks->size() == library.plugins.size()
                            ? sources.nameRanks
                            : nullptr;
    std::stable_sort(kept.begin(), kept.end(), [&](const Scored& a, const Scored& b) {
        if (a.score != b.score)
            return a.score > b.score;
        if (ranks)
            return (*ranks)[a.position] < (*ranks)[b.position];
        return text::finderLess(library.plugins[a.position].name, library.plugins[b.position].name);
    });
    std::vector<Plugin> ordered;
    ordered.reserve(kept.size());
    for (const auto& entry : kept)
        ordered.push_back(library.plugins[entry.position]);
    std::vector<Plugin> folded = ChannelVariants::quickSelection(ordered);
    if (folded.size() > resultLimit)
        folded.resize(resultLimit);
    return folded;
}

QuickSearchOutcome outcome(const Library& library, const QuickSearchState& state,
                           const QuickSearchSources& sources) {
    auto plugins = results(library, state, state.scope, sources);
    if (plugins.empty() && !trimmed(state.query).empty() && state.scope != QuickDeckScope::all) {
        auto all = results(library, state, QuickDeckScope::all, sources);
        if (!all.empty())
            return {std::move(all), true};
    }
    return {std::move(plugins), false};
}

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
    if (const Plugin* at = current(plugins, selectedID))
        index = at - plugins.data();
    const long last = static_cast<long>(plugins.size()) - 1;
    return plugins[static_cast<std::size_t>(std::clamp(index + delta, 0L, last))].id;
}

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

std::size_t listableHits(const Library& library, const std::unordered_set<std::string>& ids) {
    std::size_t n = 0;
    for (const auto& plugin : library.plugins)
        if (ids.count(plugin.id) && listable(library, plugin))
            ++n;
    return n;
}

} // namespace quick_search

} // namespace qel
