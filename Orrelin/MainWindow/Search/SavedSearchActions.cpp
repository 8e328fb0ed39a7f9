#include "Orrelin/MainWindow/Search/SavedSearchActions.h"

#include "Orrelin/MainWindow/Sidebar/SidebarSelection.h"
#include "Orrelin/Store/Store.h"
#include "PluginCore/Support/Uuid.h"

namespace qel {

void applySearch(ContentViewState& state, ContentViewSettings& settings, const SavedPluginSearch& search) {
    const PluginSearchCriteria& c = search.criteria;
    if (c.daw)
        state.restoredScope = sidebar::daw(*c.daw);
    else if (c.sidebarFormat)
        state.restoredScope = sidebar::format(*c.sidebarFormat);
    else
        state.restoredScope = rawValue(c.scope);
    state.search = c.query;
    state.filteredSearch = c.query;
    state.manufacturer = c.manufacturer.value_or(ContentViewState::allManufacturers);
    state.selectedCategories = std::set<std::string>(c.categories.begin(), c.categories.end());
    state.format = c.format ? rawValue(*c.format) : std::string(ContentViewState::allFormats);
    state.channels = c.channelFilter();
    if (c.engine == "dsp")
        state.engine = ProToolsDSP::Filter::dsp;
    else if (c.engine == "native")
        state.engine = ProToolsDSP::Filter::native;
    else
        state.engine = ProToolsDSP::Filter::all;
    state.selectedSubtypes.clear();
    for (const auto& name : c.subtypes.value_or(std::vector<std::string>{}))
        if (auto s = subtype::resolve(name))
            state.selectedSubtypes.insert(*s);
    settings.setShowSystem(c.includeSystemComponents);
    if (!c.manufacturerCategories.empty())
        settings.setGrouping(ContentViewSettings::groupingByMaker);
    state.makerCategories.clear();
    for (const auto& [maker, names] : c.manufacturerCategories)
        state.makerCategories.emplace(maker, std::set<std::string>(names.begin(), names.end()));
    state.columnVisibility = SplitColumnVisibility::all;
}

void saveCurrentSearch(ContentViewState& state, const LibraryQuery& query) {
    const auto* active = sidebar::activeSavedSearch(state, query.store().document().library());
    SavedPluginSearch proposal;
    proposal.id = Uuid::random().string();
    proposal.name = active ? active->name : std::string();
    proposal.criteria = query.criteria(state.search);
    state.searchEditor = std::move(proposal);
}

} // namespace qel
