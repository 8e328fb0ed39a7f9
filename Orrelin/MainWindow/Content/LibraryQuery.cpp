/*
 * Turns the window's filters, sort and search text into the plug-in, maker and category lists it
 * shows, most of them memoised in the store. The path runs from criteria() to scoped(), which
 * matches without the category filters and sorts, and on to filtered(), which narrows that list by
 * the full criteria. Memo keys are built from the view state and settings, so a changed filter
 * leads to another entry. The lists point into the library's plug-in vector and the keys do not
 * cover its content, so the memo must be emptied whenever that vector changes.
 */
#include "Orrelin/MainWindow/Content/LibraryQuery.h"

#include "Orrelin/MainWindow/Content/DerivedResults.h"
#include "Orrelin/MainWindow/Sidebar/SidebarSelection.h"
#include "Orrelin/Store/Store.h"
#include "PluginCore/Classification/PluginChannels.h"
#include "PluginCore/Classification/ProductHints.h"
#include "PluginCore/Model/PluginCategory.h"
#include "PluginCore/Model/PluginSubtype.h"
#include "PluginCore/Support/Joined.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace qel {

namespace {

// Control characters, since search text and maker names may hold commas or spaces. The unit
// separator divides the parts of scopeKey(), the record separator those of resultsScope(), and
// filtered() puts a record separator between the two keys.
constexpr char unitSeparator = '\x1f';
constexpr char recordSeparator = '\x1e';
// The platform's distant past (0001-01-01 UTC) in seconds since 1970: the stand-in of a
// record that was never used.
constexpr std::int64_t distantPastSince1970 = -62135596800;

using text::joined;

const char* boolText(bool value) {
    return value ? "true" : "false";
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

} // namespace

std::int64_t usageRevision(const std::map<std::string, PluginUsage>& usage) {
    std::int64_t sum = static_cast<std::int64_t>(usage.size());
    for (const auto& [id, record] : usage) {
        sum += record.insertCount;
        sum += record.lastUsed ? static_cast<std::int64_t>(std::trunc(record.lastUsed->secondsSince1970()))
                               : distantPastSince1970;
    }
    return sum;
}

// The key is computed at the first request for a text and afterwards returned by reference from
// the cache's own entry, so a caller must not use it once that entry is removed.
const std::string& SortKeyCache::key(const std::string& text) {
    if (auto found = keys_.find(text); found != keys_.end())
        return found->second;
    return keys_.emplace(text, text::finderSortKey(text)).first->second;
}

LibraryQuery::LibraryQuery(const ContentViewState& state, const ContentViewSettings& settings, Store& store,
                           LibraryQuerySources sources)
    : state_(state), settings_(settings), store_(store), sources_(std::move(sources)) {}

// The formats the view is limited to, or nothing when it sets no such limit. The order of the
// checks decides: a selected DAW wins, then the installed DAWs, then the saved search. A saved
// search whose own scope is the installed DAWs therefore takes their formats before its own.
std::optional<std::vector<PluginFormat>> LibraryQuery::compatibleViewFormats() const {
    if (auto target = sidebar::selectedDAW(state_))
        return daw::libraryFormats(*target);
    if (sidebar::effectiveScope(state_) == sidebar::myDAWs) {
        // An empty answer is not passed on as a limit; control falls through to the saved search's
        // formats, or to no limit at all.
        auto preferred = daw::preferredFormats(store_.hosts().installedDAWs());
        if (!preferred.empty())
            return preferred;
    }
    if (startsWith(state_.section, sidebar::savedPrefix)) {
        if (const auto* saved = sidebar::activeSavedSearch(state_, store_.document().library()))
            return saved->criteria.compatibleFormats;
        return std::nullopt;
    }
    return std::nullopt;
}

PluginSearchCriteria LibraryQuery::criteria(const std::string& query) const {
    const std::string& scope = sidebar::effectiveScope(state_);
    const auto target = sidebar::selectedDAW(state_);

    // The no-filter choice is a display text kept in the same field as real maker names, so it has
    // to become an absent value here or it would be searched for as a maker.
    std::optional<std::string> manufacturer;
    if (state_.manufacturer != ContentViewState::allManufacturers)
        manufacturer = state_.manufacturer;
    std::optional<PluginFormat> sidebarFormat;
    if (startsWith(scope, sidebar::formatPrefix))
        sidebarFormat = pluginFormatFromRaw(std::string_view(scope).substr(sidebar::formatPrefix.size()));
    // The state keeps the per-maker categories while another grouping is on; they take part only
    // when the list is grouped by maker.
    std::map<std::string, std::vector<std::string>> makerCategories;
    if (settings_.grouping() == ContentViewSettings::groupingByMaker)
        for (const auto& [maker, names] : state_.makerCategories)
            makerCategories.emplace(maker, std::vector<std::string>(names.begin(), names.end()));
    // A sub-type narrows its own category only: it is dropped while that category is off.
    std::vector<std::string> subtypes;
    for (auto s : state_.selectedSubtypes)
        if (state_.selectedCategories.contains(rawValue(subtype::parent(s))))
            subtypes.push_back(rawValue(s));

    // With a selected DAW the target itself is passed and the format list is left out; otherwise
    // the format list stands alone. A scope that names no search scope, such as a single format's,
    // counts as all plug-ins, and sidebarFormat does the narrowing.
    return PluginSearchCriteria(
        query, std::move(manufacturer),
        std::vector<std::string>(state_.selectedCategories.begin(), state_.selectedCategories.end()),
        pluginFormatFromRaw(state_.format), sidebarFormat, target,
        target ? std::nullopt : compatibleViewFormats(),
        pluginSearchScopeFromRaw(scope).value_or(PluginSearchScope::all), settings_.showSystem(),
        std::move(makerCategories), std::move(subtypes), state_.channels,
        ProToolsDSP::rawValue(state_.engine));
}

// Before the double colon the name means the namespace, not this method, because C++ lookup
// ignores functions there.
PluginSortOrder LibraryQuery::sortOrder() const {
    return sortOrder::resolve(state_.sort);
}

// A supplied source replaces the default, which walks all usage records at each call.
std::int64_t LibraryQuery::currentUsageRevision() const {
    return sources_.usageRevision ? sources_.usageRevision() : usageRevision(store_.usageRecords().usage());
}

// The memo key of the lists in scope. The category filters are left out because scoped() ignores
// them, so switching a category reuses the sorted list. Whatever else comes to influence scoped()
// from the view state has to be added here, or an outdated list would be returned.
std::string LibraryQuery::scopeKey() const {
    std::string formats;
    if (auto compatible = compatibleViewFormats()) {
        std::vector<std::string> raws;
        for (auto f : *compatible)
            raws.push_back(rawValue(f));
        formats = joined(raws, ",");
    }
    std::string folderIDs;
    if (const auto* folder = sidebar::activeFolder(state_, store_.document().library()))
        folderIDs = joined(folder->pluginIDs, ",");
    // The usage revision enters the key only for orders that depend on activity; under the others
    // a newly recorded use leaves the memoised lists valid and spares the walk over the records.
    const PluginSortOrder order = sortOrder();
    return joined(
        std::vector<std::string>{
            state_.filteredSearch, sidebar::effectiveScope(state_), state_.manufacturer, state_.format,
            PluginChannels::rawValue(state_.channels), ProToolsDSP::rawValue(state_.engine), state_.sort,
            boolText(settings_.showSystem()), formats, folderIDs,
            sortOrder::isActivity(order) ? std::to_string(currentUsageRevision()) : std::string()},
        std::string_view(&unitSeparator, 1));
}

// The filters that narrow the scope to the results, as one text. It holds the section as selected,
// not the effective scope, so two saved searches with the same scope stay apart. The grouping
// belongs in it because it decides whether the per-maker categories apply.
std::string LibraryQuery::resultsScope() const {
    std::vector<std::string> subtypes;
    for (auto s : state_.selectedSubtypes)
        subtypes.push_back(rawValue(s));
    // The set is ordered by enum value; sorting the texts keeps the key independent of the order
    // in which the enum lists its values.
    std::sort(subtypes.begin(), subtypes.end());
    std::vector<std::string> makerEntries;
    // A maker "A" with the categories "eq" and "comp" becomes "A:comp+eq", since the set is
    // already sorted; several makers are then joined with a bar.
    for (const auto& [maker, names] : state_.makerCategories)
        makerEntries.push_back(maker + ":" + joined(names, "+"));
    return joined(std::vector<std::string>{state_.section, state_.manufacturer,
                                           joined(state_.selectedCategories, "+"), joined(subtypes, "+"),
                                           state_.format, PluginChannels::rawValue(state_.channels),
                                           ProToolsDSP::rawValue(state_.engine), state_.filteredSearch,
                                           settings_.grouping(), joined(makerEntries, "|")},
                  std::string_view(&recordSeparator, 1));
}

// Keeps the library's own order and depends on the system setting alone, so at most two such lists
// are memoised, one for each value.
LibraryQuery::Plugins LibraryQuery::visiblePlugins() const {
    const bool showSystem = settings_.showSystem();
    return derived<PluginRefs>(store_, std::string("visible:") + boolText(showSystem), [&] {
        const Library& library = store_.document().library();
        const LibraryLookup& lookup = store_.queries().libraryLookup();
        PluginRefs visible;
        visible.reserve(library.plugins.size());
        for (std::size_t i = 0; i < library.plugins.size(); ++i)
            if (lookup.showsInBrowser(i, showSystem))
                visible.push_back(&library.plugins[i]);
        return visible;
    });
}

// Takes the categories from the search index and asks the store only for a plug-in without an
// entry there. The names are handed to a callback so that neither source needs copying; the
// callback must not keep the reference after it returns.
template <typename Use> void LibraryQuery::withCategories(const Plugin& plugin, Use&& use) const {
    if (const auto* entry = store_.queries().currentSearchIndex().entry(plugin.id))
        use(entry->categories);
    else
        use(store_.queries().categories(plugin));
}

// Returns a sorted copy and leaves the given list as it is. The accessors let the sort fetch only
// what the chosen order asks for; they capture references to the store's data and are meant for
// this one call.
PluginRefs LibraryQuery::sortedForView(const PluginRefs& plugins) const {
    const Library& library = store_.document().library();
    auto detailsOf = [&library](const std::string& id) -> const PluginDetails* {
        auto found = library.details.find(id);
        return found == library.details.end() ? nullptr : &found->second;
    };
    sortOrder::Accessors accessors;
    accessors.favorite = [detailsOf](const std::string& id) {
        const auto* details = detailsOf(id);
        return details && details->favorite;
    };
    // The first category decides the place. A plug-in without categories keeps the raw value of
    // the effect category set here.
    accessors.category = [this](const Plugin& plugin) {
        std::string title = rawValue(PluginCategory::effect);
        withCategories(plugin, [&title](const std::vector<std::string>& names) {
            if (!names.empty())
                title = category::title(category::resolve(names.front()));
        });
        return title;
    };
    accessors.added = [this](const Plugin& plugin) -> std::optional<Date> {
        if (sources_.installDate)
            return sources_.installDate(plugin);
        return store_.usageRecords().installDate(plugin);
    };
    accessors.usage = [this](const std::string& id) -> std::optional<PluginUsage> {
        auto found = store_.usageRecords().usage().find(id);
        return found == store_.usageRecords().usage().end() ? std::nullopt
                                                            : std::optional<PluginUsage>(found->second);
    };
    accessors.rating = [detailsOf](const std::string& id) -> std::optional<std::int64_t> {
        const auto* details = detailsOf(id);
        return details ? details->rating : std::nullopt;
    };
    // Trimming comes before the sort, not during it, because the accessor below hands out
    // references to cached keys while elements are compared.
    if (sources_.sortKeys)
        sources_.sortKeys->trim();
    if (sources_.sortKeys)
        accessors.sortKey = [keys = sources_.sortKeys](const std::string& text) -> const std::string& {
            return keys->key(text);
        };
    // The lists hold plug-ins of the store's library, whose names and makers are ranked once.
    const LibraryLookup& lookup = store_.queries().libraryLookup();
    if (std::all_of(plugins.begin(), plugins.end(),
                    [&](const Plugin* p) { return lookup.position(p).has_value(); })) {
        // The accessor dereferences the position without asking, which the check above makes
        // valid. A single plug-in outside the lookup leaves the ranks unset for the whole list, so
        // ranked and unranked plug-ins are never compared with each other.
        const sortOrder::Ranks& ranks = store_.queries().sortRanks();
        accessors.ranks = [&ranks, &lookup](const Plugin& plugin) {
            const std::size_t position = *lookup.position(&plugin);
            return std::make_pair(ranks.names[position], ranks.makers[position]);
        };
    }
    return sortOrder::sortedReferences(sortOrder(), plugins, accessors);
}

LibraryQuery::Plugins LibraryQuery::scoped() const {
    return derived<PluginRefs>(store_, "scoped:" + scopeKey(), [&] {
        // The category facet is the results' business: the scope ignores it.
        PluginSearchCriteria scopeQuery = criteria(state_.filteredSearch);
        // All three category filters go together; a sub-type or per-maker category left in would
        // still narrow the scope and hide other categories from categoriesInScope().
        scopeQuery.categories.clear();
        scopeQuery.subtypes.reset();
        scopeQuery.manufacturerCategories.clear();
        const auto matches = store_.queries().matchingPositions(scopeQuery, scopeCacheKey);

        // Absent means that no folder is active and nothing is narrowed; a present but empty set
        // is a folder without plug-ins and gives an empty list.
        std::optional<std::unordered_set<std::string>> folderIDs;
        if (const auto* folder = sidebar::activeFolder(state_, store_.document().library()))
            folderIDs.emplace(folder->pluginIDs.begin(), folder->pluginIDs.end());
        // The matching plug-ins are all visible ones (the criteria apply the same visibility with
        // the same setting), so walking the library gives the visible list's order without making it.
        const auto& plugins = store_.document().library().plugins;
        PluginRefs kept;
        kept.reserve(static_cast<std::size_t>(std::count(matches->begin(), matches->end(), 1)));
        for (std::size_t i = 0; i < plugins.size(); ++i)
            if ((*matches)[i] && (!folderIDs || folderIDs->contains(plugins[i].id)))
                kept.push_back(&plugins[i]);
        return sortedForView(kept);
    });
}

// Walks the sorted scope instead of the library, so order and folder limit carry over without a
// second sort. With the scope C, A, B and matches for A and C, the result is C, A.
LibraryQuery::Plugins LibraryQuery::filtered() const {
    return derived<PluginRefs>(store_, "filtered:" + scopeKey() + recordSeparator + resultsScope(), [&] {
        const auto matches =
            store_.queries().matchingPositions(criteria(state_.filteredSearch), filteredCacheKey);
        // The shared pointer keeps the scope's list alive even if the memo is emptied while this
        // one is being made.
        const auto inScope = scoped();
        const LibraryLookup& lookup = store_.queries().libraryLookup();
        PluginRefs results;
        for (const auto* plugin : *inScope)
            if (auto position = lookup.position(plugin); position && (*matches)[*position])
                results.push_back(plugin);
        return results;
    });
}

// Groups appear in order of their sort key, and the plug-ins inside a group keep the order they
// came in.
std::vector<MakerGroup> groupByMaker(const PluginRefs& plugins, const ManufacturerCatalog& catalog,
                                     const ManufacturerAliases& aliases,
                                     const std::function<std::string(const std::string& name)>& sortKey) {
    std::vector<MakerGroup> groups;
    // A maker's text is looked up in the catalogue once; texts with one name share a group.
    std::unordered_map<std::string, std::size_t> indexByName;
    std::unordered_map<std::string, std::size_t> indexByText;
    for (const auto* plugin : plugins) {
        auto known = indexByText.find(plugin->manufacturer);
        if (known == indexByText.end()) {
            // The index offered is that of the group about to be added. If the name is already
            // known, try_emplace keeps the old index and no group is added: when two maker texts
            // resolve to one name, the first creates group 0 and the second is mapped to 0 as
            // well.
            auto [slot, inserted] =
                indexByName.try_emplace(catalog.name(plugin->manufacturer, aliases), groups.size());
            if (inserted)
                groups.push_back({slot->first, {}});
            known = indexByText.emplace(plugin->manufacturer, slot->second).first;
        }
        groups[known->second].plugins.push_back(plugin);
    }
    std::vector<std::string> keys;
    keys.reserve(groups.size());
    for (const auto& group : groups)
        keys.push_back(sortKey(group.name));
    std::vector<std::size_t> order(groups.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Indices are sorted instead of groups, so each key is made once and each group moves once.
    // Being stable, the sort leaves groups with equal keys in the order of their first plug-in.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<MakerGroup> sorted;
    sorted.reserve(groups.size());
    for (auto i : order)
        sorted.push_back(std::move(groups[i]));
    return sorted;
}

// Built from the visible plug-ins alone, so neither the search nor any filter but the system
// setting changes it; matchingMakers() narrows the result afterwards.
LibraryQuery::Makers LibraryQuery::makers() const {
    const bool showSystem = settings_.showSystem();
    return derived<std::vector<MakerGroup>>(store_, std::string("makers:") + boolText(showSystem), [&] {
        const auto visible = visiblePlugins();
        if (sources_.sortKeys)
            sources_.sortKeys->trim();
        return groupByMaker(*visible, store_.queries().manufacturerCatalog(),
                            store_.document().library().manufacturerAliases.value_or(ManufacturerAliases{}),
                            [&](const std::string& name) {
                                return sources_.sortKeys ? sources_.sortKeys->key(name)
                                                         : text::finderSortKey(name);
                            });
    });
}

// Picks the makers that match the maker search, favourites first. Both parts are filled in the
// order of makers(), so each stays sorted by itself. The groups are copied, because the memoised
// list is shared and constant.
std::vector<MakerGroup> LibraryQuery::matchingMakers() const {
    std::unordered_set<std::string> names;
    for (const auto* group : store_.queries().manufacturerCatalog().matchingGroups(state_.manufacturerSearch))
        names.insert(group->name);
    const Library& library = store_.document().library();
    const auto aliases = library.manufacturerAliases.value_or(ManufacturerAliases{});
    const auto favoriteKeys = library.favoriteManufacturers.value_or(std::vector<std::string>{});
    // Favourites are stored as catalogue keys, not as display names, so a group's name has to go
    // through the same key function before the comparison.
    const std::set<std::string> favorites(favoriteKeys.begin(), favoriteKeys.end());
    std::vector<MakerGroup> first;
    std::vector<MakerGroup> rest;
    const auto all = makers();
    for (const auto& group : *all) {
        if (!names.contains(group.name))
            continue;
        (favorites.contains(ManufacturerCatalog::key(group.name, aliases)) ? first : rest).push_back(group);
    }
    first.insert(first.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
    return first;
}

// Reads scoped() and not filtered(), so choosing one category does not remove the others from the
// choice. The result follows the canonical order, not the order of the plug-ins, and names outside
// the canonical list are dropped.
LibraryQuery::Categories LibraryQuery::categoriesInScope() const {
    return derived<std::vector<std::string>>(store_, "categories:" + scopeKey(), [&] {
        // Only canonical names count, so a flag per canonical name is all there is to collect.
        const auto& canonical = ProductHints::categories();
        std::vector<char> found(canonical.size(), 0);
        const auto inScope = scoped();
        for (const auto* plugin : *inScope)
            withCategories(*plugin, [&](const std::vector<std::string>& names) {
                for (const auto& name : names)
                    if (auto at = std::find(canonical.begin(), canonical.end(), name); at != canonical.end())
                        found[static_cast<std::size_t>(at - canonical.begin())] = 1;
            });
        std::vector<std::string> present;
        for (std::size_t i = 0; i < canonical.size(); ++i)
            if (found[i])
                present.push_back(canonical[i]);
        return present;
    });
}

} // namespace qel
