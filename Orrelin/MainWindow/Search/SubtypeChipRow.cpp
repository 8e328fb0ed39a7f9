#include "Orrelin/MainWindow/Search/SubtypeChipRow.h"

#include "Orrelin/MainWindow/Content/LibraryQuery.h"
#include "Orrelin/Store/Store.h"

#include <set>

namespace qel {

std::vector<PluginSubtype> subtypesInScope(const LibraryQuery& query) {
    const ContentViewState& state = query.state();
    std::set<PluginCategory> active;
    for (auto c : {PluginCategory::dynamics, PluginCategory::eq})
        if (state.selectedCategories.contains(rawValue(c)))
            active.insert(c);
    if (active.empty())
        return {};

    PluginSearchCriteria others = query.criteria(state.filteredSearch);
    others.subtypes.reset();
    Store& store = query.store();
    // Flags per position, as the results read theirs: no set of ids is made and copied.
    const auto matches = store.queries().matchingPositions(others, LibraryQuery::subtypesCacheKey);
    const LibraryLookup& lookup = store.queries().libraryLookup();
    std::set<PluginSubtype> counted;
    const auto inScope = query.scoped();
    for (const auto* plugin : *inScope) {
        const auto position = lookup.position(plugin);
        if (!position || !(*matches)[*position])
            continue;
        for (auto s : store.queries().subtypes(*plugin))
            if (active.contains(subtype::parent(s)))
                counted.insert(s);
    }
    std::vector<PluginSubtype> offered;
    for (auto s : subtype::allCases)
        if (counted.contains(s) || state.selectedSubtypes.contains(s))
            offered.push_back(s);
    return offered;
}

SubtypeChipRow SubtypeChipRow::make(const std::vector<PluginSubtype>& offered,
                                    const ContentViewState& state) {
    SubtypeChipRow row;
    for (std::size_t i = 0; i < offered.size(); ++i) {
        const PluginSubtype s = offered[i];
        const bool differs = i > 0 && (subtype::facet(s) != subtype::facet(offered[i - 1]) ||
                                       subtype::parent(s) != subtype::parent(offered[i - 1]));
        row.chips.push_back({s, state.selectedSubtypes.contains(s), differs});
    }
    row.showsReset = row.visible() && !state.selectedSubtypes.empty();
    return row;
}

} // namespace qel
