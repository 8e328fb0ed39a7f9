/*
 * Filters a library's plug-ins by a set of search criteria. One walk does the work for both result
 * forms: it takes its candidates from the search index or, when the criteria ask nothing of the
 * index, from the whole list. It then puts each candidate through the remaining filters and hands
 * the list positions that pass to a callback. The callers turn these positions into a set of ids
 * or into one flag per list position. The walk also reports whether the ids in the list are known
 * to be unique, which decides if the flags need a second step for ids held twice.
 */
#include "PluginCore/Search/PluginSearchMatch.h"

#include "PluginCore/Classification/ManufacturerCatalog.h"
#include "PluginCore/Classification/PluginChannels.h"
#include "PluginCore/Model/Library.h"
#include "PluginCore/Model/PluginCategory.h"
#include "PluginCore/Model/PluginSubtype.h"
#include "PluginCore/Search/LibraryLookup.h"
#include "PluginCore/Search/PluginSearchIndex.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace qel {

namespace {

using HostLayouts = PluginSearchCriteria::HostLayouts;
using Engine = PluginSearchCriteria::Engine;

// The plug-in's formats as bits, without building the list.
unsigned formatBit(PluginFormat f) {
    // The enum value is the bit number, so value 2 gives 4. This holds only while the values stay
    // below the bit width of unsigned.
    return 1u << static_cast<unsigned>(f);
}

// A plug-in without installations gives 0 and therefore fails any format filter that is set.
unsigned formatBits(const Plugin& plugin) {
    unsigned bits = 0;
    for (const auto& installation : plugin.installations)
        bits |= formatBit(installation.format());
    return bits;
}

// A manual setting decides; otherwise an AAX plug-in that Pro Tools lists as DSP-capable.
bool supportsDSP(const Plugin& plugin, unsigned formats, const PluginDetails& details,
                 const std::set<std::string>& hostDSP) {
    // A stored false decides as well: it rules DSP out even for an id in the host's list.
    if (details.manualDSP)
        return *details.manualDSP;
    return (formats & formatBit(PluginFormat::aax)) && hostDSP.contains(plugin.id);
}

// Still to be completed: no cover, a cover to review, or no price and no known parent product.
bool isIncomplete(const Plugin& plugin, const PluginDetails& details) {
    // An empty image path counts as no cover.
    if (!details.imageFile || details.imageFile->empty())
        return true;
    // Only the first gallery picture is asked for a warning; warnings on later ones do not count.
    auto gallery = details.gallery();
    if (!gallery.empty() && gallery.front().reviewWarning)
        return true;
    // Any one of the three is enough to make the plug-in complete at this point.
    return !details.publicPriceLabel() && !details.manufacturerCollection() && !plugin.includedIn;
}

// The set holds views of the ids instead of copies, which is sound because the library outlives it
// and is not changed here.
bool holdsAnIDTwice(const Library& library) {
    std::unordered_set<std::string_view> seen;
    seen.reserve(library.plugins.size());
    for (const auto& plugin : library.plugins)
        if (!seen.insert(plugin.id).second)
            return true;
    return false;
}

// Calls `pass` with the position of each plug-in that passes every filter, in list order; true
// when the index gave the candidates by position (then every id of the list is unique).
template <typename Pass>
bool forEachMatch(const PluginSearchCriteria& criteria, const Library& library,
                  const PluginSearchIndex& index, const HostLayouts& hostLayouts,
                  const std::set<std::string>& hostDSP, const LibraryLookup* lookup, Pass&& pass) {
    const auto& query = criteria.query;
    const auto& manufacturer = criteria.manufacturer;
    const auto& categories = criteria.categories;
    const auto& format = criteria.format;
    const auto& sidebarFormat = criteria.sidebarFormat;
    const auto& daw = criteria.daw;
    const auto& compatibleFormats = criteria.compatibleFormats;
    const auto scope = criteria.scope;
    const bool includeSystemComponents = criteria.includeSystemComponents;
    const auto& manufacturerCategories = criteria.manufacturerCategories;
    const auto& subtypes = criteria.subtypes;
    // The lookup answers by position, so one made for another list would describe the wrong
    // plug-ins. Without it, the formats and details below are read from the library itself.
    if (lookup && !lookup->fits(library))
        lookup = nullptr;
    const Engine engineFilter = criteria.engineFilter();
    const PluginChannels::Filter channelsWanted = criteria.channelFilter();
    // The index gives the hits as positions in the plug-in list when it was built from this very
    // list; otherwise every plug-in is looked up among the hits by id.
    const std::set<std::string> required(categories.begin(), categories.end());
    std::vector<std::size_t> candidates;
    bool byPosition = false;
    if (!PluginSearchMatch::needsIndex(criteria)) {
        // Every plug-in is a candidate, as the index would give them.
        candidates.resize(library.plugins.size());
        // Three plug-ins give 0, 1, 2, the same ascending order as the index's positions.
        std::iota(candidates.begin(), candidates.end(), std::size_t{0});
        // The candidates are already complete here; this only settles whether the ids are unique,
        // as the return value promises. Without a lookup that costs a pass over the list.
        byPosition = lookup ? !lookup->holdsAnIDTwice() : !holdsAnIDTwice(library);
    } else if (auto positions = index.matchingPositions(library, query, required, lookup)) {
        candidates = std::move(*positions);
        byPosition = true;
    } else {
        // Here an id held twice brings in each of its positions, and each is then filtered by its
        // own plug-in data. The flag stays false so that the caller knows of this case.
        const std::unordered_set<std::string> ids = index.matching(query, required);
        for (std::size_t position = 0; position < library.plugins.size(); ++position)
            if (ids.contains(library.plugins[position].id))
                candidates.push_back(position);
    }
    if (candidates.empty())
        return byPosition;

    const ManufacturerAliases aliases = library.manufacturerAliases.value_or(ManufacturerAliases{});
    std::unordered_map<std::string, std::string> keys; // maker text -> maker key
    // Works out the key once per distinct maker text. The returned reference stays valid while
    // further makers are added, since an unordered_map does not move its elements when it grows.
    auto makerKey = [&](const std::string& maker) -> const std::string& {
        auto [it, inserted] = keys.try_emplace(maker);
        if (inserted)
            it->second = ManufacturerCatalog::key(maker, aliases);
        return it->second;
    };
    std::optional<std::string> wantedMaker;
    if (manufacturer)
        wantedMaker = ManufacturerCatalog::key(*manufacturer, aliases);
    // Names that share a maker key pool their categories: one list with A and another with B let
    // that maker's plug-ins match against both A and B.
    std::map<std::string, std::set<std::string>> makerCategories;
    for (const auto& [maker, list] : manufacturerCategories)
        makerCategories[ManufacturerCatalog::key(maker, aliases)].insert(list.begin(), list.end());
    // Sub-types that do not resolve are dropped. If none is left, the set is empty and the filter
    // is off, in step with needsIndex.
    std::set<PluginSubtype> selectedSubtypes;
    if (subtypes)
        for (const auto& s : *subtypes)
            if (auto resolved = subtype::resolve(s))
                selectedSubtypes.insert(*resolved);
    // A given DAW takes precedence over the compatible formats. Unset means no filter, while a set
    // value of 0 rejects every plug-in. For example, formats with the values 0 and 2 give 1 | 4 =
    // 5, and a plug-in holding only value 1 has 2 & 5 = 0 and is left out.
    std::optional<unsigned> formatFilter;
    if (daw) {
        formatFilter = 0u;
        for (auto f : daw::libraryFormats(*daw))
            *formatFilter |= formatBit(f);
    } else if (compatibleFormats) {
        formatFilter = 0u;
        for (auto f : *compatibleFormats)
            *formatFilter |= formatBit(f);
    }

    const PluginDetails noDetails;
    const std::vector<std::string> noLayouts;
    for (const std::size_t position : candidates) {
        const Plugin& plugin = library.plugins[position];
        // Every test is a pure check, so the cheap ones that need no details go first.
        if (wantedMaker && makerKey(plugin.manufacturer) != *wantedMaker)
            continue;
        const unsigned formats = lookup ? lookup->formats(position) : formatBits(plugin);
        if (formatFilter && !(formats & *formatFilter))
            continue;
        // The format filters are tested separately, so different installations of one plug-in may
        // satisfy them.
        if (format && !(formats & formatBit(*format)))
            continue;
        if (sidebarFormat && !(formats & formatBit(*sidebarFormat)))
            continue;
        // Hidden and archived plug-ins, also those hidden with their maker, are left out.
        const PluginDetails* own = nullptr;
        if (lookup) {
            if (!lookup->showsInBrowser(position, includeSystemComponents))
                continue;
            own = lookup->details(position);
        } else {
            auto stored = library.details.find(plugin.id);
            own = stored == library.details.end() ? nullptr : &stored->second;
            if (!library.showsInBrowser(plugin, own, includeSystemComponents))
                continue;
        }
        // The pointer stays null for a plug-in without stored details, and the visibility check
        // receives it that way; the tests from here on read empty details instead.
        const PluginDetails& details = own ? *own : noDetails;
        if (scope == PluginSearchScope::rosetta && plugin.intelOnlyFormats().empty())
            continue;
        if (scope == PluginSearchScope::favorites && !details.favorite)
            continue;
        // A plug-in for which the host reported no layouts is still tested, with an empty list.
        if (channelsWanted != PluginChannels::Filter::all) {
            auto layouts = hostLayouts.find(plugin.id);
            if (!PluginChannels::matches(channelsWanted, plugin, details,
                                         layouts == hostLayouts.end() ? noLayouts : layouts->second))
                continue;
        }
        // Both sides are booleans, so unequal means the wrong engine: a DSP-capable plug-in gives
        // true != true under the DSP filter and stays, but true != false under the other one and
        // is skipped.
        if (engineFilter != Engine::all &&
            supportsDSP(plugin, formats, details, hostDSP) != (engineFilter == Engine::dsp))
            continue;
        if (scope == PluginSearchScope::missing && !isIncomplete(plugin, details))
            continue;

        // Either set can be filled only when needsIndex is true for the criteria. Keep the two in
        // step, or this block would read an index that the caller was told it could do without.
        if (!selectedSubtypes.empty() || !makerCategories.empty()) {
            static const PluginSearchIndex::Entry noEntry;
            const PluginSearchIndex::Entry* found = index.entry(plugin.id);
            const PluginSearchIndex::Entry& entry = found ? *found : noEntry;
            if (!selectedSubtypes.empty() && !subtype::matches(entry.subtypes, selectedSubtypes))
                continue;
            if (!makerCategories.empty()) {
                // A maker without a category list of its own is not restricted.
                auto wanted = makerCategories.find(makerKey(plugin.manufacturer));
                if (wanted != makerCategories.end() && !category::matches(entry.categories, wanted->second))
                    continue;
            }
        }
        // Reached at most once per position and in ascending order.
        pass(position);
    }
    return byPosition;
}

} // namespace

// Tells whether the criteria read anything from the index. A sub-type counts only if it resolves,
// and a query only if it yields at least one word, so text without words leaves the whole list as
// candidates.
bool PluginSearchMatch::needsIndex(const PluginSearchCriteria& criteria) {
    if (!criteria.categories.empty() || !criteria.manufacturerCategories.empty())
        return true;
    if (criteria.subtypes &&
        std::any_of(criteria.subtypes->begin(), criteria.subtypes->end(),
                    [](const std::string& s) { return subtype::resolve(s).has_value(); }))
        return true;
    return !PluginSearchIndex::queryWords(criteria.query).empty();
}

// Plug-ins sharing an id collapse into one entry of the set, so the walk's return value is not
// needed here.
std::unordered_set<std::string>
PluginSearchMatch::matchingIDs(const PluginSearchCriteria& criteria, const Library& library,
                               const PluginSearchIndex& index, const HostLayouts& hostLayouts,
                               const std::set<std::string>& hostDSP, const LibraryLookup* lookup) {
    std::vector<std::size_t> positions;
    forEachMatch(criteria, library, index, hostLayouts, hostDSP, lookup,
                 [&](std::size_t position) { positions.push_back(position); });
    // Sized once: thousands of hits would otherwise grow the set step by step.
    std::unordered_set<std::string> result;
    result.reserve(positions.size());
    for (const std::size_t position : positions)
        result.insert(library.plugins[position].id);
    return result;
}

// Gives one flag per plug-in, 1 for a match, in the order of the list and of the same length. It
// marks the same plug-ins whose ids matchingIDs would return.
std::vector<char> PluginSearchMatch::matchingPositions(const PluginSearchCriteria& criteria,
                                                       const Library& library, const PluginSearchIndex& index,
                                                       const HostLayouts& hostLayouts,
                                                       const std::set<std::string>& hostDSP,
                                                       const LibraryLookup& lookup) {
    std::vector<char> matches(library.plugins.size(), 0);
    const bool byPosition = forEachMatch(criteria, library, index, hostLayouts, hostDSP, &lookup,
                                         [&](std::size_t position) { matches[position] = 1; });
    if (byPosition)
        return matches;
    // An id held twice matches at every position once one of its plug-ins passes.
    std::unordered_set<std::string> ids;
    // The ids are collected in full before any flag is added, because the passing plug-in may
    // stand after its twin. With the ids a, b, a and only the last passing, the flags go from 0,
    // 0, 1 to 1, 0, 1.
    for (std::size_t position = 0; position < library.plugins.size(); ++position)
        if (matches[position])
            ids.insert(library.plugins[position].id);
    for (std::size_t position = 0; position < library.plugins.size(); ++position)
        if (!matches[position] && ids.contains(library.plugins[position].id))
            matches[position] = 1;
    return matches;
}

} // namespace qel
