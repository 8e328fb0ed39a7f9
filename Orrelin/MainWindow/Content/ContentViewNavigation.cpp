#include "Orrelin/MainWindow/Content/ContentViewModel.h"
#include "Orrelin/MainWindow/Sidebar/SidebarSelection.h"
#include "PluginCore/Classification/PluginChannels.h"

#include <algorithm>

namespace qel {

LibraryNavigationState ContentViewModel::navigationState() const {
    LibraryNavigationState s;
    s.section = state.section;
    s.restoredScope = state.restoredScope;
    s.search = state.search;
    s.manufacturer = state.manufacturer;
    s.manufacturerSearch = state.manufacturerSearch;
    s.format = state.format;
    s.categories = state.selectedCategories;
    s.makerCategories = state.makerCategories;
    s.selected = state.selected;
    s.selection = state.selectedRows;
    s.selectedHidden = state.selectedHidden;
    s.selectedDisabled = state.selectedDisabled;
    s.inspector = state.inspector;
    s.detailTab = state.inspector ? state.detailTab : 0;
    s.grid = settings_.grid();
    s.compactArtwork = settings_.compactArtworkGrid();
    s.grouping = settings_.grouping();
    s.sort = state.sort;
    s.showSystem = settings_.showSystem();
    s.windowWidth = windowWidth;
    s.tool = store_.requests().workspaceTool();
    return s;
}

void ContentViewModel::navigateHistory(bool forward) {
    if (!state.navigationRestoration)
        navigationHistory.observe(navigationState());
    const auto target = navigationHistory.move(forward);
    if (!target) {
        emit stateChanged();
        return;
    }
    const Uuid token = Uuid::random();
    state.navigationRestoration = token;
    state.pendingDetail.reset();

    const bool targetWide = target->windowWidth >= wideThreshold;
    const bool nowWide = windowWidth >= wideThreshold;
    if (targetWide != nowWide && services_.setMainWindowSize) {
        const double height = services_.contentHeight ? services_.contentHeight() : 0;
        services_.setMainWindowSize(target->windowWidth, height);
    }

    state.section = target->section;
    state.restoredScope = target->restoredScope;
    state.search = target->search;
    state.filteredSearch = target->search;
    state.manufacturer = target->manufacturer;
    state.manufacturerSearch = target->manufacturerSearch;
    state.format = target->format;
    state.selectedCategories = target->categories;
    state.makerCategories = target->makerCategories;
    state.selected = target->selected;
    state.selectedRows = target->selection;
    state.cardSelectionAnchor.reset();
    state.selectedHidden = target->selectedHidden;
    state.selectedDisabled = target->selectedDisabled;
    settings_.setGrid(target->grid);
    settings_.setCompactArtworkGrid(target->compactArtwork);
    settings_.setGrouping(target->grouping);
    state.sort = target->sort;
    settings_.setShowSystem(target->showSystem);

    bool inspector = false;
    if (target->inspector && target->selected) {
        const auto& library = store_.document().library();
        const auto found = std::find_if(library.plugins.begin(), library.plugins.end(),
                                        [&](const Plugin& p) { return p.id == *target->selected; });
        inspector = found != library.plugins.end() &&
                    library.visibility(*found) == LibraryVisibility::active &&
                    (target->showSystem || !library.isAutomaticallyHidden(*found));
    }
    state.inspector = inspector;
    state.detailTab = target->detailTab;
    store_.requests().setWorkspaceTool(target->tool);
    state.columnVisibility = SplitColumnVisibility::all;
    update();
    settleRestoration(token, lifetime_.token());
}

QCoro::Task<> ContentViewModel::settleRestoration(Uuid token, std::stop_token alive) {
    // A cut-short pause settles at once all the same.
    auto pause = scheduler_.sleep(restorationDelay);
    co_await pause;
    if (alive.stop_requested() || state.navigationRestoration != token)
        co_return;
    navigationHistory.current = navigationState();
    state.navigationRestoration.reset();
    update();
}

void ContentViewModel::openRequestedPlugin(const std::string& pluginID, int tab) {
    const auto& plugins = store_.document().library().plugins;
    const auto found =
        std::find_if(plugins.begin(), plugins.end(), [&](const Plugin& p) { return p.id == pluginID; });
    if (found == plugins.end())
        return;
    const Plugin plugin = *found;
    if (!sidebar::isPanelSection(state.section)) {
        const PluginRefs results = filtered();
        if (std::any_of(results.begin(), results.end(), [&](const Plugin* p) { return p->id == pluginID; })) {
            open(plugin, tab);
            return;
        }
    }
    state.search.clear();
    state.filteredSearch.clear();
    state.selectedCategories.clear();
    state.format = ContentViewState::allFormats;
    state.channels = PluginChannels::Filter::all;
    state.engine = ProToolsDSP::Filter::all;
    state.manufacturer = ContentViewState::allManufacturers;
    state.makerCategories.clear();
    if (state.section == sidebar::all) {
        open(plugin, tab);
        return;
    }
    state.pendingDetail = std::make_pair(pluginID, tab);
    state.section = std::string(sidebar::all);
    update();
}

void ContentViewModel::backToSearch() {
    store_.requests().setWorkspaceTool(std::nullopt);
    store_.requests().setSearchFocusRequest(Uuid::random());
}

} // namespace qel
