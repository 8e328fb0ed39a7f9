#pragma once
// Everything the library window remembers while it is open: the sidebar selection, the search,
// every filter, the sort, the selection and the open sheets. One value per window, owned by the
// window and kept when it is rebuilt for a new width; nothing here is saved.

#include "Orrelin/MainWindow/Content/ScanPresentation.h"
#include "Orrelin/PreferencesView/SettingsTab.h"
#include "PluginCore/Classification/PluginChannels.h"
#include "PluginCore/Model/DAWTarget.h"
#include "PluginCore/Model/PluginSubtype.h"
#include "PluginCore/Model/SavedPluginSearch.h"
#include "PluginCore/ProTools/ProToolsDSP.h"
#include "PluginCore/Support/Uuid.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace qel {

// Which columns of the window's split view show.
enum class SplitColumnVisibility { all, contentAndDetail, detailOnly };

struct ContentViewState {
    // The no-filter choices of the maker and format menus.
    static constexpr const char* allManufacturers = "Alle Hersteller";
    static constexpr const char* allFormats = "Alle Formate";

    // Sidebar selection; see SidebarSelection.h for its encoding.
    std::string section = "all";
    // The selected saved search's own scope, used in place of `section` while that begins
    // with "saved:".
    std::string restoredScope = "all";
    SettingsTab settingsTab = SettingsTab::general;

    std::optional<DAWTarget> connectionDAW;
    int connectionStep = 0;

    std::string search;
    // What the queries use: follows `search` after the typing pause.
    std::string filteredSearch;

    std::optional<std::string> selected;
    std::optional<std::string> selectedDisabled;
    std::optional<std::string> selectedHidden;
    std::set<std::string> selectedRows;
    bool selectionFromList = false;
    std::optional<int> lastPrefetchIndex;
    std::optional<std::string> cardSelectionAnchor;

    bool purchaseSheet = false;
    bool showLookupReport = false;
    bool showAUBatchReport = false;
    std::optional<ScanPresentation> scanPresentation;
    bool showDeferred = false;
    // A plug-in id and the detail tab to open it on.
    std::optional<std::pair<std::string, int>> pendingDetail;
    std::optional<Uuid> navigationRestoration;
    bool inspector = false;
    SplitColumnVisibility columnVisibility = SplitColumnVisibility::all;

    std::string manufacturerSearch;
    std::string manufacturer = allManufacturers;
    std::set<std::string> selectedCategories;
    std::set<PluginSubtype> selectedSubtypes;
    std::set<std::string> expandedFamilies;
    std::string format = allFormats;
    PluginChannels::Filter channels = PluginChannels::Filter::all;
    ProToolsDSP::Filter engine = ProToolsDSP::Filter::all;
    std::string sort = "Hersteller";
    int detailTab = 0;
    // Per-maker categories; only applied while the list is grouped by maker.
    std::map<std::string, std::set<std::string>> makerCategories;
    double browserControlsHeight = 0;
    std::optional<std::string> requestedSearchField;
    std::optional<SavedPluginSearch> searchEditor;
    std::string folderName;
    bool addingToFolder = false;
};

} // namespace qel
