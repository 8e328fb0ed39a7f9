#include "Orrelin/MainWindow/Content/ContentViewModel.h"

#include "Orrelin/MainWindow/Search/SavedSearchActions.h"
#include "Orrelin/MainWindow/Sidebar/SidebarSelection.h"
#include "PluginCore/Classification/ManufacturerCatalog.h"
#include "PluginCore/Support/CommaList.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <utility>

namespace qel {

namespace {

// A reaction that changes what another one watches is followed up; a loop between reactions
// ends here rather than hanging the window.
constexpr int reactionRounds = 16;

ManufacturerAliases aliasesOf(const Library& library) {
    return library.manufacturerAliases.value_or(std::map<std::string, std::string>{});
}

} // namespace

// The values the body's reactions and keyed tasks watch.
struct ContentViewModel::Observed {
    std::string section;
    std::set<std::string> selectedCategories;
    std::optional<std::string> selected;
    std::set<std::string> selectedRows;
    std::string resultsScope;
    std::string search;
    LibraryNavigationState navigation;
    bool operator==(const Observed&) const = default;
};

ContentViewModel::ContentViewModel(Store& store, QSettings& settings, Scheduler& scheduler,
                                   ContentViewServices services, QObject* parent)
    : QObject(parent), store_(store), settings_(settings), scheduler_(scheduler),
      services_(std::move(services)) {
    last_ = std::make_unique<Observed>(observe());
    lastAliases_ = aliasesOf(store_.document().library());
    lastDetailsRevision_ = store_.document().detailsRevision();
    lastVisibility_ = store_.document().library().manufacturerVisibility;
    lastSidebarFormats_ = settings_.sidebarFormats();
    // Each area this model follows, on its own signal.
    UIRequests& requests = store_.requests();
    connect(&requests, &UIRequests::requestedPluginDetailChanged, this,
            &ContentViewModel::requestedDetailChanged);
    connect(&requests, &UIRequests::scanSetupRequestChanged, this,
            [this] { presentScan(store_.settings().defaultScanOptions(), std::nullopt); });
    connect(&requests, &UIRequests::searchFocusRequestChanged, this, &ContentViewModel::searchFocusRequested);
    connect(&requests, &UIRequests::saveSearchRequestChanged, this, [this] {
        saveCurrentSearch(state, query());
        update();
    });
    connect(&requests, &UIRequests::insertSelectionRequestChanged, this, &ContentViewModel::insertSelection);
    connect(&store_.document(), &LibraryDocument::libraryChanged, this, &ContentViewModel::libraryChanged);
    connect(&requests, &UIRequests::workspaceToolChanged, this, &ContentViewModel::update);
    connect(&store_.hosts(), &HostData::installedDAWsChanged, this, &ContentViewModel::update);
    connect(&store_.usageRecords(), &UsageRecords::usageChanged, this, &ContentViewModel::update);
}

ContentViewModel::~ContentViewModel() {
    lifetime_.end();
    searchStop_.request_stop();
    recordingStop_.request_stop();
}

LibraryQuery ContentViewModel::query() const {
    return LibraryQuery(state, settings_, store_);
}

PluginRefs ContentViewModel::filtered() const {
    return *query().filtered();
}

ContentViewModel::Observed ContentViewModel::observe() const {
    return Observed{state.section,      state.selectedCategories, state.selected,
                    state.selectedRows, query().resultsScope(),   state.search,
                    navigationState()};
}

void ContentViewModel::update() {
    if (reacting_)
        return;
    reacting_ = true;
    for (int round = 0; round < reactionRounds; ++round) {
        bool changed = false;
        if (const auto formats = settings_.sidebarFormats(); formats != lastSidebarFormats_) {
            lastSidebarFormats_ = formats;
            sidebarFormatsChanged();
            changed = true;
        }
        Observed now = observe();
        if (!(now == *last_)) {
            const Observed before = std::move(*last_);
            *last_ = now;
            react(before, now);
            changed = true;
        }
        if (!changed)
            break;
    }
    reacting_ = false;
    if (!holdingRedraw_)
        emit stateChanged();
}

void ContentViewModel::react(const Observed& before, const Observed& now) {
    if (now.selectedCategories != before.selectedCategories)
        std::erase_if(state.selectedSubtypes, [&](PluginSubtype subtype) {
            return !now.selectedCategories.contains(rawValue(subtype::parent(subtype)));
        });
    if (now.section != before.section)
        sectionChanged(before.section, now.section);
    if (now.selected != before.selected && state.selected && state.inspector) {
        const std::string id = *state.selected;
        store_.usageRecords().noteUse({id}, false);
        prefetchNeighbours(id);
    }
    if (now.selectedRows != before.selectedRows)
        rowSelectionChanged();
    if (now.resultsScope != before.resultsScope)
        resultsScopeChanged();
    if (appeared_ && now.search != before.search)
        restartSearchTask();
    if (appeared_ && !(now.navigation == before.navigation))
        restartRecordingTask();
}

void ContentViewModel::libraryChanged() {
    const Library& library = store_.document().library();
    if (auto aliases = aliasesOf(library); aliases != lastAliases_) {
        lastAliases_ = std::move(aliases);
        aliasesChanged();
    }
    const bool detailsChanged = store_.document().detailsRevision() != lastDetailsRevision_;
    const bool visibilityChanged = library.manufacturerVisibility != lastVisibility_;
    if (detailsChanged)
        lastDetailsRevision_ = store_.document().detailsRevision();
    if (visibilityChanged)
        lastVisibility_ = library.manufacturerVisibility;
    if (detailsChanged || visibilityChanged)
        reconcileCleanup();
    update();
}

void ContentViewModel::sectionChanged(const std::string& old, const std::string& now) {
    if (state.navigationRestoration)
        return;
    const auto prefix = sidebar::makerPrefix;
    if (old.starts_with(prefix) && now.starts_with(prefix)) {
        const auto aliases = aliasesOf(store_.document().library());
        if (ManufacturerCatalog::key(old.substr(prefix.size()), aliases) ==
            ManufacturerCatalog::key(now.substr(prefix.size()), aliases)) {
            state.manufacturer = now.substr(prefix.size());
            return;
        }
    }
    if (now.starts_with(sidebar::savedPrefix))
        if (const auto* saved = sidebar::activeSavedSearch(state, store_.document().library())) {
            const SavedPluginSearch search = *saved;
            applySearch(state, settings_, search);
            return;
        }
    if (now != "disabledPlugins")
        state.selectedDisabled.reset();
    if (now != "hiddenPlugins")
        state.selectedHidden.reset();
    if (sidebar::isPanelSection(now))
        state.inspector = false;
    state.columnVisibility = SplitColumnVisibility::all;
    state.manufacturer =
        now.starts_with(prefix) ? now.substr(prefix.size()) : ContentViewState::allManufacturers;
    state.selectedCategories.clear();
    state.format = ContentViewState::allFormats;
    state.makerCategories.clear();
    if (now == sidebar::all && state.pendingDetail) {
        const auto [id, tab] = *state.pendingDetail;
        state.pendingDetail.reset();
        const auto& plugins = store_.document().library().plugins;
        const auto found =
            std::find_if(plugins.begin(), plugins.end(), [&](const Plugin& p) { return p.id == id; });
        if (found != plugins.end()) {
            const Plugin plugin = *found;
            open(plugin, tab);
        }
    }
}

void ContentViewModel::requestedDetailChanged() {
    const auto request = store_.requests().requestedPluginDetail();
    if (!request)
        return;
    const std::string id = *request;
    store_.requests().setWorkspaceTool(std::nullopt);
    store_.requests().setRequestedPluginDetail(std::nullopt);
    openRequestedPlugin(id, 0);
    update();
}

void ContentViewModel::searchFocusRequested() {
    if (!store_.requests().searchFocusRequest())
        return;
    store_.requests().setWorkspaceTool(std::nullopt);
    if (sidebar::isPanelSection(state.section)) {
        state.section = std::string(sidebar::all);
        state.columnVisibility = SplitColumnVisibility::all;
    }
    if (windowWidth < wideThreshold)
        state.requestedSearchField = "narrow";
    else
        state.requestedSearchField = state.inspector ? "detail" : "gallery";
    update();
}

void ContentViewModel::insertSelection() {
    std::set<std::string> ids = state.selectedRows;
    if (ids.empty() && state.selected)
        ids = {*state.selected};
    const auto plugins = selectedPlugins(ids);
    if (!plugins.empty() && ids.size() == 1) {
        store_.dawInsertion().insert(plugins);
        return;
    }
    if (services_.showInsertToast)
        services_.showInsertToast(ids.size() < 2 ? "Wähle zuerst ein Plugin aus."
                                                 : "Wähle genau ein Plugin zum Einsetzen.");
}

void ContentViewModel::rowSelectionChanged() {
    if (state.navigationRestoration || state.selectedRows.size() != 1)
        return;
    const auto plugins = selectedPlugins(state.selectedRows);
    if (plugins.empty())
        return;
    const std::string id = plugins.front().id;
    if (state.selected == id)
        return;
    if (state.inspector)
        state.selectionFromList = true;
    state.selected = id;
}

void ContentViewModel::resultsScopeChanged() {
    if (state.navigationRestoration)
        return;
    const PluginRefs results = filtered();
    const bool listed = state.selected && std::any_of(results.begin(), results.end(), [&](const Plugin* p) {
                            return p->id == *state.selected;
                        });
    if (state.inspector && listed) {
        state.selectedRows = {*state.selected};
    } else {
        state.selectedRows.clear();
        if (state.inspector) {
            state.selected = results.empty() ? std::nullopt : std::optional<std::string>(results.front()->id);
            state.detailTab = 0;
        }
    }
    state.cardSelectionAnchor.reset();
}

void ContentViewModel::aliasesChanged() {
    const auto aliases = aliasesOf(store_.document().library());
    const auto& catalog = store_.queries().manufacturerCatalog();
    if (state.manufacturer != ContentViewState::allManufacturers) {
        const std::string name = catalog.name(state.manufacturer, aliases);
        const auto makers = query().makers();
        const bool exists =
            std::any_of(makers->begin(), makers->end(), [&](const MakerGroup& g) { return g.name == name; });
        state.manufacturer = exists ? name : ContentViewState::allManufacturers;
    }
    std::map<std::string, std::set<std::string>> joined;
    for (const auto& [maker, categories] : state.makerCategories)
        joined[catalog.name(maker, aliases)].insert(categories.begin(), categories.end());
    state.makerCategories = std::move(joined);
    if (state.section.starts_with(sidebar::makerPrefix))
        state.section = state.manufacturer == ContentViewState::allManufacturers
                            ? std::string(sidebar::all)
                            : sidebar::maker(state.manufacturer);
    update();
}

void ContentViewModel::sidebarFormatsChanged() {
    if (!state.section.starts_with(sidebar::formatPrefix))
        return;
    const std::string shown = state.section.substr(sidebar::formatPrefix.size());
    const std::string formats = settings_.sidebarFormats();
    for (std::string_view piece : text::commaSeparated(formats))
        if (!piece.empty() && piece == shown)
            return;
    state.section = std::string(sidebar::all);
}

void ContentViewModel::reconcileCleanup() {
    if (state.section.starts_with(sidebar::makerPrefix)) {
        const auto makers = query().makers();
        if (std::none_of(makers->begin(), makers->end(),
                         [&](const MakerGroup& g) { return sidebar::maker(g.name) == state.section; }))
            state.section = std::string(sidebar::all);
    }
    if (!state.selected)
        return;
    const auto& library = store_.document().library();
    const auto found = std::find_if(library.plugins.begin(), library.plugins.end(),
                                    [&](const Plugin& p) { return p.id == *state.selected; });
    if (found == library.plugins.end())
        return;
    const auto visibility = library.visibility(*found);
    const bool left = visibility != LibraryVisibility::active ||
                      (!settings_.showSystem() && library.isAutomaticallyHidden(*found));
    if (!left)
        return;
    const PluginRefs results = filtered();
    state.selected = results.empty() ? std::nullopt : std::optional<std::string>(results.front()->id);
    if (!state.selected) {
        state.inspector = false;
        state.columnVisibility = SplitColumnVisibility::all;
    }
    update();
}

void ContentViewModel::appear(Preparation preparation) {
    holdingRedraw_ = true;
    preparationPending_ = preparation == Preparation::afterFirstFrame;
    launchTask(lifetime_.token());
    navigationHistory.observe(navigationState());
    settings_.applyWidePluginListDefault();
    appeared_ = true;
    restartRecordingTask();
    restartSearchTask();
    requestedDetailChanged();
    searchFocusRequested();
    holdingRedraw_ = false;
    update();
}

QCoro::Task<> ContentViewModel::launchTask(std::stop_token alive) {
    configureInstalledDAWs(state, settings_, store_, services_.installedDAWs);
    update();
    if (preparationPending_)
        co_return;
    auto preparing = preparationTask(alive);
    co_await std::move(preparing);
}

void ContentViewModel::firstFrameDrawn() {
    if (std::exchange(preparationPending_, false))
        preparationTask(lifetime_.token());
}

QCoro::Task<> ContentViewModel::preparationTask(std::stop_token alive) {
    // Install dates only order the list when it is sorted by them, and they arrive later anyway.
    if (services_.prewarmInstallDates)
        services_.prewarmInstallDates();
    if (!services_.prepareLibrary)
        co_return;
    auto prepare = services_.prepareLibrary();
    co_await std::move(prepare);
    if (!alive.stop_requested())
        update();
}

void ContentViewModel::becameActive() {
    if (services_.installedDAWs.detect) {
        auto detected = services_.installedDAWs.detect();
        if (detected != store_.hosts().installedDAWs())
            store_.hosts().setInstalledDAWs(std::move(detected));
    }
    if (services_.checkForPluginChanges) {
        auto check = services_.checkForPluginChanges;
        auto run = [check]() -> QCoro::Task<> {
            auto task = check();
            co_await std::move(task);
        };
        run();
    }
}

void ContentViewModel::applicationActivated(const std::optional<std::string>& bundleIdentifier) {
    if (!settings_.followActiveDAW() || store_.requests().workspaceTool() ||
        sidebar::isPanelSection(state.section) || store_.scanBusy() || state.scanPresentation ||
        !bundleIdentifier)
        return;
    for (auto target : allDAWTargets) {
        if (daw::bundleID(target) != *bundleIdentifier)
            continue;
        auto installed = store_.hosts().installedDAWs();
        installed.insert(target);
        store_.hosts().setInstalledDAWs(std::move(installed));
        state.section = sidebar::daw(target);
        update();
        return;
    }
}

void ContentViewModel::restartSearchTask() {
    searchStop_.request_stop();
    searchStop_ = std::stop_source();
    searchTask(searchStop_.get_token(), lifetime_.token());
}

QCoro::Task<> ContentViewModel::searchTask(std::stop_token stop, std::stop_token alive) {
    if (!state.search.empty()) {
        auto pause = scheduler_.sleep(searchDelay, stop);
        const bool elapsed = co_await pause;
        if (!elapsed || alive.stop_requested())
            co_return;
    }
    if (stop.stop_requested() || alive.stop_requested())
        co_return;
    if (state.filteredSearch != state.search) {
        state.filteredSearch = state.search;
        update();
    }
}

void ContentViewModel::restartRecordingTask() {
    recordingStop_.request_stop();
    recordingStop_ = std::stop_source();
    recordingTask(recordingStop_.get_token(), lifetime_.token());
}

QCoro::Task<> ContentViewModel::recordingTask(std::stop_token stop, std::stop_token alive) {
    auto pause = scheduler_.sleep(recordingDelay, stop);
    const bool elapsed = co_await pause;
    if (!elapsed || alive.stop_requested() || stop.stop_requested())
        co_return;
    if (!state.navigationRestoration) {
        navigationHistory.observe(navigationState());
        emit historyRecorded();
    }
}

void ContentViewModel::resizeMainWindow(double width, double height) const {
    if (services_.setMainWindowSize)
        services_.setMainWindowSize(width, height);
}

} // namespace qel
