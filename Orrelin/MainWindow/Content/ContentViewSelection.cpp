/*
 * Resolves the selected rows to plugins, builds the context menu for them and carries out the
 * actions it offers, along with browsing, scan requests and image prefetching. A row id can name
 * one plugin or a whole family, so the ids are first matched against the current filtered list.
 * Menu entries capture copies of plugins and ids, and therefore act on the selection as it was
 * when the menu was built. Actions that change the view write the shared state first and call
 * update() last. Scans are not started here: the request is placed in state.scanPresentation.
 */
#include "Orrelin/MainWindow/Content/ContentViewModel.h"
#include "Orrelin/MainWindow/Panels/ArtworkSourcesActions.h"
#include "Orrelin/MainWindow/Sidebar/SidebarSelection.h"
#include "PluginCore/Classification/PluginChannels.h"
#include "PluginCore/Search/PluginSortOrder.h"

#include <algorithm>
#include <unordered_set>

namespace qel {

namespace {

const std::string allManufacturers = ContentViewState::allManufacturers;
const std::string allFormats = ContentViewState::allFormats;

std::vector<std::string> idsOf(const std::vector<Plugin>& plugins) {
    std::vector<std::string> ids;
    ids.reserve(plugins.size());
    for (const auto& p : plugins)
        ids.push_back(p.id);
    return ids;
}

} // namespace

bool ContentViewModel::flatGrouping() const {
    if (settings_.grouping() == ContentViewSettings::singlePlugins)
        return true;
    // An activity sort forces single rows whatever grouping is saved, so callers must ask this
    // method and not the setting alone.
    return sortOrder::isActivity(sortOrder::resolve(state.sort));
}

// The result follows the order of the filtered list, not that of the set, and ids outside that
// list are dropped. Collecting family members in a set first keeps a plugin from appearing twice:
// with family F = {a, b}, rows {F, b} and list [b, c, a], the result is [b, a].
std::vector<Plugin> ContentViewModel::selectedPlugins(const std::set<std::string>& rowIDs) const {
    const PluginRefs results = filtered();
    std::unordered_set<std::string> members;
    if (!flatGrouping()) {
        const auto& split = store_.queries().families(results);
        for (const auto& family : split.families)
            if (rowIDs.contains(family.id))
                for (const auto& member : family.members)
                    members.insert(member.id);
    }
    std::vector<Plugin> out;
    for (const auto* p : results)
        if (rowIDs.contains(p->id) || members.contains(p->id))
            out.push_back(*p);
    return out;
}

void ContentViewModel::open(const Plugin& plugin, int tab) {
    // Only a window below the threshold is enlarged; a wider one keeps its size. The callback is
    // optional, and without it the details open at the current width.
    if (windowWidth < wideThreshold && services_.setMainWindowSize)
        services_.setMainWindowSize(1080, 700);
    state.selectedRows = {plugin.id};
    state.selected = plugin.id;
    state.detailTab = tab;
    state.inspector = true;
    update();
}

void ContentViewModel::openSelection(const std::set<std::string>& rowIDs) {
    // Opening needs exactly one row. For a family row that still yields several plugins, and the
    // first in list order is opened.
    if (rowIDs.size() != 1)
        return;
    const auto plugins = selectedPlugins(rowIDs);
    if (!plugins.empty())
        open(plugins.front(), 0);
}

SelectionMenu ContentViewModel::selectionActions(const std::set<std::string>& rowIDs) {
    const auto plugins = selectedPlugins(rowIDs);
    // Nothing visible is selected, so there is no menu at all; the code below can rely on at least
    // one plugin.
    if (plugins.empty())
        return {};
    std::optional<PluginFamily> family;
    // Family entries make sense only for one row in a grouped list; with several rows family stays
    // empty, even if some of them are families.
    if (!flatGrouping() && rowIDs.size() == 1) {
        const auto& split = store_.queries().families(filtered());
        for (const auto& f : split.families)
            if (rowIDs.contains(f.id)) {
                // Copied, because the menu entries run long after this lookup has gone out of
                // scope.
                family = f;
                break;
            }
    }

    SelectionMenu menu;
    if (family && !family->members.empty()) {
        Plugin first = family->members.front();
        menu.push_back(SelectionMenuEntry::action("Varianten anzeigen", [this, first] { open(first, 0); }));
    }
    // This counts plugins, not rows. One family row with three visible members gets the variants
    // entry above, then "3 Plugins ausgewählt", and further down both the group submenu and the
    // batch cleanup.
    if (plugins.size() == 1) {
        const Plugin plugin = plugins.front();
        menu.push_back(SelectionMenuEntry::action("Details öffnen", [this, plugin] { open(plugin, 0); }));
        menu.push_back(SelectionMenuEntry::action("Name kopieren", [this, name = plugin.name] {
            if (services_.pasteboard)
                store_.copyName(name, *services_.pasteboard);
        }));
        menu.push_back(
            SelectionMenuEntry::action("Plugins dieses Herstellers anzeigen",
                                       [this, maker = plugin.manufacturer] { browseManufacturer(maker); }));
    } else {
        menu.push_back(SelectionMenuEntry::text(std::to_string(plugins.size()) + " Plugins ausgewählt"));
    }
    menu.push_back(SelectionMenuEntry::separator());
    for (auto& entry : folderActions(plugins))
        menu.push_back(std::move(entry));

    auto research = SelectionMenuEntry::group(SelectionMenuEntry::researchActions, plugins);
    research.configureScan = [this](ScanMode mode, const std::vector<std::string>& ids) {
        configureScan(mode, ids);
    };
    research.retakeArtwork = [this](ScanMode mode, const std::vector<std::string>& ids) {
        retakeArtwork(mode, ids);
    };
    menu.push_back(std::move(research));

    if (family) {
        std::optional<Plugin> first;
        if (!family->members.empty())
            first = family->members.front();
        PluginFamily dissolved = *family;
        menu.push_back(SelectionMenuEntry::submenu(
            "Plugin-Gruppe",
            {SelectionMenuEntry::action("Gruppe bearbeiten …",
                                        [this, first] { store_.organisation().setGroupingPlugin(first); }),
             SelectionMenuEntry::action(
                 "Gruppe auflösen", [this, dissolved] { store_.organisation().dissolveGroup(dissolved); })}));
    }
    if (plugins.size() == 1) {
        auto cleanup = SelectionMenuEntry::group(SelectionMenuEntry::cleanupActions, plugins);
        // Grouping is offered only for a plugin whose row is not already a family.
        cleanup.showsGrouping = !family.has_value();
        menu.push_back(std::move(cleanup));
    } else {
        menu.push_back(SelectionMenuEntry::separator());
        menu.push_back(SelectionMenuEntry::group(SelectionMenuEntry::batchCleanupActions, plugins));
    }
    auto placement = SelectionMenuEntry::group(SelectionMenuEntry::placementActions, plugins);
    placement.label = "In DAWs deaktivieren";
    menu.push_back(std::move(placement));
    return menu;
}

SelectionMenu ContentViewModel::folderActions(const std::vector<Plugin>& plugins) {
    const std::vector<std::string> ids = idsOf(plugins);
    std::vector<SelectionMenuEntry> inFolder;
    const auto& folders = store_.document().library().folders;
    if (folders) {
        for (const auto& folder : *folders)
            inFolder.push_back(SelectionMenuEntry::action(
                folder.name, [this, folder, ids] { store_.organisation().announceFolder(folder, ids); }));
        // The separator divides existing folders from the entry for a new one, so it is left out
        // when there are none.
        if (!folders->empty())
            inFolder.push_back(SelectionMenuEntry::separator());
    }
    const std::string subject = ids.size() == 1 ? "diesem Plugin" : std::to_string(ids.size()) + " Plugins";
    inFolder.push_back(SelectionMenuEntry::action("Neuer Ordner mit " + subject + " …", [this, ids] {
        // The name field is shared with renaming, so it is emptied before the editor opens. A
        // request without a folder id tells commitFolderEditor() to create a folder.
        state.folderName.clear();
        folderEditor = FolderEditorRequest{std::nullopt, ids};
        update();
    }));

    SelectionMenu menu;
    menu.push_back(SelectionMenuEntry::submenu("In Ordner legen", std::move(inFolder)));
    // Removal is offered only while the sidebar shows a folder; its id is copied so the entry does
    // not hold on to the folder pointer.
    if (const auto* folder = sidebar::activeFolder(state, store_.document().library())) {
        const std::string id = folder->id;
        menu.push_back(SelectionMenuEntry::action("Aus «" + folder->name + "» entfernen", [this, id, ids] {
            store_.organisation().removeFromFolder(id, std::set<std::string>(ids.begin(), ids.end()));
        }));
    }
    return menu;
}

void ContentViewModel::commitFolderEditor() {
    if (!folderEditor)
        return;
    // The request is copied before the reset destroys it. Resetting first also means a repeated
    // commit returns early and cannot create the folder twice.
    const FolderEditorRequest request = *folderEditor;
    folderEditor.reset();
    if (request.id) {
        store_.organisation().renameFolder(*request.id, state.folderName);
    } else if (auto folder = store_.organisation().createFolder(state.folderName, request.pluginIDs);
               folder && !request.pluginIDs.empty()) {
        // The count comes from the folder as created, not from the request: 1 gives "mit 1 Plugin
        // angelegt", 3 gives "mit 3 Plugins angelegt". An empty new folder shows no notice.
        const std::size_t k = folder->pluginIDs.size();
        store_.notices().showDropNotice("Ordner «" + folder->name + "» mit " + std::to_string(k) + " " +
                                        (k == 1 ? "Plugin" : "Plugins") + " angelegt");
    }
    update();
}

// Lifts the search and the filters but leaves the selected rows and the sidebar section alone.
void ContentViewModel::clearSearchForAll() {
    state.search.clear();
    state.filteredSearch.clear();
    state.selectedCategories.clear();
    state.selectedSubtypes.clear();
    state.makerCategories.clear();
    state.manufacturer = allManufacturers;
    state.format = allFormats;
    state.channels = PluginChannels::Filter::all;
    state.engine = ProToolsDSP::Filter::all;
    update();
}

void ContentViewModel::browseManufacturer(const std::string& name) {
    const auto aliases =
        store_.document().library().manufacturerAliases.value_or(std::map<std::string, std::string>{});
    // Aliases are resolved once, and the same canonical name goes into both the filter and the
    // sidebar section so that the two agree.
    const std::string canonical = store_.queries().manufacturerCatalog().name(name, aliases);
    state.search.clear();
    state.filteredSearch.clear();
    state.manufacturerSearch.clear();
    state.selectedCategories.clear();
    state.makerCategories.clear();
    state.format = allFormats;
    state.selectedRows.clear();
    state.manufacturer = canonical;
    state.inspector = false;
    state.columnVisibility = SplitColumnVisibility::all;
    state.section = sidebar::maker(canonical);
    update();
}

// Replaces any chosen categories with this one; manufacturer, format and section stay, so the list
// narrows in place.
void ContentViewModel::browseCategory(const std::string& category) {
    state.search.clear();
    state.filteredSearch.clear();
    state.selectedCategories = {category};
    state.makerCategories.clear();
    state.inspector = false;
    update();
}

void ContentViewModel::findImages(const Plugin& plugin) {
    open(plugin, 1);
    store_.startLookup({plugin}, true, false, false);
}

void ContentViewModel::presentScan(const ScanOptions& options,
                                   const std::optional<std::vector<std::string>>& fixedIDs) {
    ScanPresentation presentation;
    presentation.options = options;
    // A given but empty list still counts as a fixed selection; only nullopt falls back to
    // everything in the filtered list.
    if (fixedIDs) {
        presentation.selectionIDs = *fixedIDs;
        presentation.fixedSelection = true;
    } else {
        for (const auto* p : *query().filtered())
            presentation.selectionIDs.push_back(p->id);
    }
    state.scanPresentation = std::move(presentation);
    update();
}

void ContentViewModel::configureScan(ScanMode mode, const std::vector<std::string>& ids) {
    if (ids.empty())
        return;
    // Starts from the saved defaults, so the assignments that follow must come after it to take
    // effect.
    ScanOptions options = store_.settings().defaultScanOptions();
    options.mode = mode;
    options.deferredOnly = false;
    options.pluginIDs = ids;
    ScanPresentation presentation;
    presentation.options = options;
    presentation.selectionIDs = ids;
    presentation.fixedSelection = true;
    state.scanPresentation = std::move(presentation);
    update();
}

void ContentViewModel::retakeArtwork(ScanMode mode, const std::vector<std::string>& ids) {
    // Built from the mode alone, unlike configureScan(), so the saved scan defaults play no part
    // in a retake.
    ScanOptions options(mode);
    options.licenseInteraction = LicenseInteraction::wait;
    options.replaceWebArtwork = false;
    options.deferredOnly = false;
    options.pluginIDs = ids;
    options.compatibleDAWsOnly = std::nullopt;
    options.retakeExistingArtwork = true;
    ScanPresentation presentation;
    presentation.options = options;
    presentation.selectionIDs = ids;
    presentation.fixedSelection = true;
    state.scanPresentation = std::move(presentation);
    update();
}

void ContentViewModel::retryMissingArtwork(const std::vector<std::string>& ids) {
    if (ids.empty())
        return;
    ArtworkSourcesActions::retryMissing(state, ids);
    update();
}

// Picks the lead images of nearby plugins, favouring the direction of travel. Moving from index 10
// to 7 tries 6, 5, 4, 3, then 8; at index 0 of three results only 1 and 2 remain. Neighbours
// without details or images are skipped and not replaced, so at most five come back.
std::vector<PluginImage> ContentViewModel::prefetchImages(const std::string& pluginID) {
    static constexpr int forwardOrder[] = {1, 2, 3, 4, -1};
    static constexpr int backwardOrder[] = {-1, -2, -3, -4, 1};
    const PluginRefs results = filtered();
    if (results.empty())
        return {};
    const auto found =
        std::find_if(results.begin(), results.end(), [&](const Plugin* p) { return p->id == pluginID; });
    if (found == results.end())
        return {};
    const int i = static_cast<int>(found - results.begin());
    // The old index must be read before it is overwritten. Without one, or when the index is
    // unchanged, the order is forward.
    const auto previous = state.lastPrefetchIndex;
    state.lastPrefetchIndex = i;
    const int* order = previous && i < *previous ? backwardOrder : forwardOrder;
    std::vector<PluginImage> images;
    for (int k = 0; k < 5; ++k) {
        const int j = i + order[k];
        if (j < 0 || j >= static_cast<int>(results.size()))
            continue;
        const auto details =
            store_.document().library().details.find(results[static_cast<std::size_t>(j)]->id);
        if (details == store_.document().library().details.end())
            continue;
        const auto gallery = details->second.gallery();
        if (!gallery.empty())
            images.push_back(gallery.front());
    }
    return images;
}

void ContentViewModel::prefetchNeighbours(const std::string& pluginID) {
    auto images = prefetchImages(pluginID);
    if (!images.empty())
        prefetch(std::move(images), lifetime_.token());
}

// Both parameters are taken by value because the coroutine outlives the call that starts it; the
// caller drops the task and does not wait.
QCoro::Task<> ContentViewModel::prefetch(std::vector<PluginImage> images, std::stop_token alive) {
    for (const auto& image : images)
        for (int size : {prefetchLargeSize, prefetchBackdropSize}) {
            // Tested again after every awaited load, before store_ is touched, so a stop request
            // ends the work at the next image or size.
            if (alive.stop_requested())
                co_return;
            if (!store_.images().cachedImage(image, size).isNull())
                continue;
            auto load = store_.images().loadImage(image, size);
            co_await std::move(load);
        }
}

} // namespace qel
