#pragma once
// The one state object of a process: a composition of its areas, which it hands out, and the
// app-wide state not yet given an area of its own. It lives on the UI thread; every member is
// used there only.
//
// The areas: the library document and its saving (LibraryDocument, document()), the scan
// (ScanCoordination, scans()), the busy states besides it (BusyStates, busy()), the pictures
// (Images, images()), the organisation of the library (Organisation, organisation()), the
// notices and problems (Notices, notices()), the captures of plug-in windows (Captures,
// captures()), the research of product pages (Research, research()), the usage records
// (UsageRecords, usageRecords()) and the plug-ins whose capture was put off (DeferredPlugins,
// deferred()). Each owns its state and announces its changes; the store re-announces them
// through `changed` for the views that show it as a whole.
//
// The store's own members by file: StoreStartup.cpp (start-up and the observers), StoreSaving.cpp
// (categories and the search memo), StoreGates.cpp (busy and insert gates),
// StoreOrganisation.cpp (the copy of a name and the memoised queries), StoreFamilies.cpp (the
// family split), StoreResearch.cpp (the product overview), StorePreparation.cpp (the launch
// preparation and the start of the automatic captures) and StorePlacement.cpp (the move of a
// confirmed file placement); the merge of a walk is scanMerge's.

#include "Orrelin/Store/BusyStates.h"
#include "Orrelin/Store/Captures.h"
#include "Orrelin/Store/DeferredPlugins.h"
#include "Orrelin/Store/Images.h"
#include "Orrelin/Store/LibraryDocument.h"
#include "Orrelin/Store/LibraryWriter.h"
#include "Orrelin/Store/LocalScanPhoto.h"
#include "Orrelin/Store/Notices.h"
#include "Orrelin/Store/Organisation.h"
#include "Orrelin/Store/Research.h"
#include "Orrelin/Store/ScanCoordination.h"
#include "Orrelin/Store/StoreServices.h"
#include "Orrelin/Store/UsageRecords.h"
#include "Orrelin/Support/Scheduler.h"
#include "Orrelin/Support/TaskHandle.h"
#include "Platform/Clock.h"
#include "PluginCore/Artwork/ImageLookupReport.h"
#include "PluginCore/Capture/AUCaptureBatchReport.h"
#include "PluginCore/Capture/AutomaticAUArtworkState.h"
#include "PluginCore/Classification/ManufacturerCatalog.h"
#include "PluginCore/Classification/PluginFamily.h"
#include "PluginCore/Model/DAWTarget.h"
#include "PluginCore/Model/Library.h"
#include "PluginCore/Model/LibraryVisibility.h"
#include "PluginCore/Model/PluginDetails.h"
#include "PluginCore/Model/PluginImage.h"
#include "PluginCore/Model/Purchase.h"
#include "PluginCore/Scanning/DeferredPlugin.h"
#include "PluginCore/Scanning/ScanOptions.h"
#include "PluginCore/Search/LibraryLookup.h"
#include "PluginCore/Search/PluginSearchCriteria.h"
#include "PluginCore/Search/PluginSearchIndex.h"
#include "PluginCore/Search/PluginSortOrder.h"
#include "PluginCore/Search/PluginSubtype.h"
#include "PluginCore/Search/PluginUsage.h"
#include "PluginCore/Search/SavedPluginSearch.h"
#include "PluginCore/Web/WebProduct.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSettings>
#include <any>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qel {

class Pasteboard;

// What the store is built with besides its folder and settings.
struct StoreContext {
    platform::Clock& clock;
    Scheduler& scheduler;
    LibraryWriter& writer; // LibraryWriter::shared() in the programs
    StoreServices services;
};

class Store final : public QObject {
    Q_OBJECT

public:
    // The published members; `changed` names the one that was just assigned.
    enum class Property {
        library,
        status,
        problem,
        dropNotice,
        copiedID,
        // Re-announced from the scan area; its progress line is announced there only.
        scanning,
        scanIssues,
        deferredPlugins,
        capturingPluginID,
        auBatchRunning,
        auBatchCurrent,
        auBatchReport,
        auBatchAutomatic,
        firstRunCaptureNotice,
        automaticArtworkPaused,
        installedDAWs,
        // Re-announced from the busy states.
        placementBusy,
        placementConfirmation,
        importingProToolsCategories,
        artworkTransferBusy,
        hostLayouts,
        hostDSP,
        lookingUp,
        lookupProgress,
        lookupMessages,
        pendingProducts,
        researchReports,
        overviewPluginIDs,
        imageLookupReport,
        usage,
        editingManufacturer,
        groupingPlugin,
        scanSetupRequest,
        searchFocusRequest,
        requestedPluginDetail,
        workspaceTool,
        projectFileRequest,
        saveSearchRequest,
        insertSelectionRequest,
        replaceWebArtwork,
        automaticAUArtwork,
        // Announced by whoever wrote `setDefaultScanOptions`: the options are not a stored member.
        defaultScanOptions,
    };
    Q_ENUM(Property)

    using HostLayouts = std::map<std::string, std::vector<std::string>>;
    using IDSet = std::unordered_set<std::string>;
    struct SearchMemo {
        std::string query;
        IDSet ids;
    };
    struct FamilyMemo {
        std::vector<std::string> ids;
        PluginFamily::Split result;
    };

    // Runs the start-up sequence and never fails: every failure ends in `problem`, `status` and
    // `maySave`. `directory` is absent in both programs; the application passes its defaults and
    // false, the menu-bar companion its shared defaults and true.
    Store(StoreContext context, std::optional<std::filesystem::path> directory, QSettings& preferences,
          bool readOnly, QObject* parent = nullptr);
    ~Store() override;

    // --- Library document and writing ---
    // The library area: the document, its folder, the save gate and saving.
    LibraryDocument& document() const { return *document_; }
    QSettings& preferences() const { return preferences_; }
    // The plug-in's categories as the search reads them.
    std::vector<std::string> categories(const Plugin& plugin);

    // --- Notices and problems ---
    // The notices area: the status line, the problem, the drop notice and the copied marker.
    Notices& notices() const { return *notices_; }
    // --- Organisation ---
    // The organisation area: folders, searches, makers, visibility, categories, groups, the
    // organising drops and the organising sheets' subjects.
    Organisation& organisation() const { return *organisation_; }

    // --- Scan state ---
    // The scan area: scanning, its progress line and issues, the running scan task.
    ScanCoordination& scans() const { return *scans_; }
    // The deferred area: the plug-ins whose capture was put off.
    DeferredPlugins& deferred() const { return *deferred_; }

    // --- Capture and batch state ---
    // The captures area: the single capture, the capture batch, its report, the first-run notice
    // and the automatic captures' stored progress.
    Captures& captures() const { return *captures_; }
    // Starts the automatic captures when they are switched on and not paused: by the default scan
    // options a metadata scan, a capture batch or nothing; `pluginIDs` absent means all plug-ins.
    void startAutomaticAUBatch(std::optional<std::vector<std::string>> pluginIDs = std::nullopt);

    // --- Start-up preparation and plug-in change check (StorePreparation.cpp) ---
    // Once per launch, after the first-run introduction was seen: the Pro Tools categories, a scan
    // when the library was never scanned or its inventory is out of date, else the change check,
    // then the automatic captures. `stop` is the calling task's cancellation.
    QCoro::Task<> prepareLibrary(std::vector<std::filesystem::path> roots, bool showNotice,
                                 std::stop_token stop = {});
    // Rescans when the signature of the plug-in folders differs from the one stored after the last
    // scan; with `completeArtwork` then captures the plug-ins whose installations are new.
    QCoro::Task<> checkForPluginChanges(std::vector<std::filesystem::path> roots, bool completeArtwork,
                                        std::stop_token stop = {});

    // --- Maintenance, placement and DAW state ---
    InsertController& dawInsertion() const { return *dawInsertion_; }
    const std::set<DAWTarget>& installedDAWs() const { return installedDAWs_; }
    void setInstalledDAWs(std::set<DAWTarget> v) {
        assign(installedDAWs_, std::move(v), Property::installedDAWs);
    }
    // The busy states besides the scan: placement, its confirmation, category import, transfer.
    BusyStates& busy() const { return *busy_; }
    // Moves the bundle between its plug-in folder and the " (Unused)" twin, provided the plug-ins
    // at it are still `expecting`; true when moved, otherwise the reason is in `problem`.
    QCoro::Task<bool> movePlacement(PluginFilePlacement placement, std::set<std::string> expecting,
                                    std::string name);
    const std::optional<HostLayouts>& hostLayouts() const { return hostLayouts_; }
    void setHostLayouts(std::optional<HostLayouts> v) {
        assign(hostLayouts_, std::move(v), Property::hostLayouts);
    }
    // The plug-in ids with Pro Tools DSP variants as last published; starts a refresh while the
    // host data are absent.
    const std::set<std::string>& proToolsDSPIDs();
    void setHostDSP(std::set<std::string> v) { assign(hostDSP_, std::move(v), Property::hostDSP); }
    std::optional<TaskHandle> hostLayoutTask;
    void refreshHostLayouts();

    // --- Web lookup state ---
    // The research area: the lookup under way, its progress and messages, the products and
    // reports it found, the product overviews and the last image lookup's report.
    Research& research() const { return *research_; }
    // Prepares the automatic product overview of the plug-in when its conditions hold; reports
    // nothing back: what it finds arrives as a change of the plug-in's details.
    QCoro::Task<> ensureProductOverview(Plugin plugin);

    // --- Usage ---
    // The store's clock; the window reads "now" from it too, so the activity lines follow it.
    platform::Clock& clock() const { return clock_; }
    // The usage area: the usage records, their saving and the install dates beside them.
    UsageRecords& usageRecords() const { return *usageRecords_; }

    // --- Memoised results and caches ---
    const std::optional<PluginSearchIndex>& searchIndex() const { return searchIndex_; }
    const std::optional<SearchMemo>& searchResult() const { return searchResult_; }
    const std::map<std::string, std::pair<PluginSearchCriteria, IDSet>>& criteriaResults() const {
        return criteriaResults_;
    }
    // Derived queries of the main window; it empties the map itself beyond 48 entries.
    std::map<std::string, std::any> derivedResults;
    const std::optional<PluginFamilyIndex>& familyIndex() const { return familyIndex_; }
    const std::optional<FamilyMemo>& lastFamilies() const { return lastFamilies_; }
    // The maker catalogue of the current library, built on first use.
    const ManufacturerCatalog& manufacturerCatalog();
    // Details and browser visibility per position of the current library, built on first use
    // and dropped with every change of the library.
    const LibraryLookup& libraryLookup();
    // The Finder-order ranks of the plug-ins' names and makers, built on first use and kept
    // until the plug-in list changes.
    const sortOrder::Ranks& sortRanks();
    const std::optional<sortOrder::Ranks>& sortRanksCache() const { return sortRanks_; }
    const std::optional<ManufacturerCatalog>& manufacturerCatalogCache() const {
        return manufacturerCatalogCache_;
    }
    // The search index of the current library, built on first use.
    const PluginSearchIndex& currentSearchIndex();

    // --- Pictures ---
    // The images area: the stored pictures, their caches and the previews of web pictures.
    Images& images() const { return *images_; }

    // --- UI requests ---
    const Uuid& scanSetupRequest() const { return scanSetupRequest_; }
    void setScanSetupRequest(Uuid v) { assign(scanSetupRequest_, v, Property::scanSetupRequest); }
    const std::optional<Uuid>& searchFocusRequest() const { return searchFocusRequest_; }
    void setSearchFocusRequest(std::optional<Uuid> v) {
        assign(searchFocusRequest_, v, Property::searchFocusRequest);
    }
    const std::optional<std::string>& requestedPluginDetail() const { return requestedPluginDetail_; }
    void setRequestedPluginDetail(std::optional<std::string> v) {
        assign(requestedPluginDetail_, std::move(v), Property::requestedPluginDetail);
    }
    const std::optional<WorkspaceTool>& workspaceTool() const { return workspaceTool_; }
    void setWorkspaceTool(std::optional<WorkspaceTool> v) {
        assign(workspaceTool_, v, Property::workspaceTool);
    }
    const std::optional<ProjectFileRequest>& projectFileRequest() const { return projectFileRequest_; }
    void setProjectFileRequest(std::optional<ProjectFileRequest> v) {
        assign(projectFileRequest_, std::move(v), Property::projectFileRequest);
    }
    const Uuid& saveSearchRequest() const { return saveSearchRequest_; }
    void setSaveSearchRequest(Uuid v) { assign(saveSearchRequest_, v, Property::saveSearchRequest); }
    const Uuid& insertSelectionRequest() const { return insertSelectionRequest_; }
    void setInsertSelectionRequest(Uuid v) {
        assign(insertSelectionRequest_, v, Property::insertSelectionRequest);
    }

    // --- Settings mirrored to the user defaults ---
    bool replaceWebArtwork() const { return replaceWebArtwork_; }
    void setReplaceWebArtwork(bool value);
    bool automaticAUArtwork() const { return automaticAUArtwork_; }
    void setAutomaticAUArtwork(bool value);
    // The options a new scan starts with (StoreScanDefaults.cpp): read from "defaultScanOptions",
    // hybrid defaults when missing or unreadable, always with the current `replaceWebArtwork`.
    ScanOptions defaultScanOptions() const;
    // Sets `replaceWebArtwork` from the options, then stores them; announces nothing by itself.
    void setDefaultScanOptions(const ScanOptions& options);
    // Makes every view that shows a computed setting redraw.
    void announceChange(Property property) { emit changed(property); }

    // --- Busy gate and insert gate ---
    // Long-running library work runs: file moves, category import, scan, batch, lookup, capture.
    bool scanBusy() const;
    // Why a DAW insert must wait now; an automatic capture batch gives way instead.
    std::optional<std::string> insertBlockedReason();

    // --- Scan start, scan run and merge ---
    // Whether the last finished artwork report is the capture batch's rather than the image
    // lookup's, and its one-line summary.
    bool completedArtworkUsesBatch() const;
    std::optional<std::string> completedArtworkSummary() const;

    // StoreScan.cpp: starts the scan task in `startupTask`: the inventory when needed, then the
    // mode's lookup or capture batch. Refuses silently while busy; an AAX scan needs exactly one
    // of a test session and a pinned track.
    void startScan(const ScanOptions& options,
                   std::optional<ProToolsCaptureScratch> proToolsScratch = std::nullopt,
                   std::shared_ptr<ProToolsInsertBridge> selectedTrack = nullptr);
    // Walks the roots and merges what it found into the library, then saves. True when the new
    // inventory is in the library and the save was accepted; an incomplete, cancelled or refused
    // run leaves the plug-in lists as they were before it.
    QCoro::Task<bool> scan(std::vector<std::filesystem::path> roots, double refreshInterval);
    // Stops the scan task, the capture batch and the lookup; a scan run that has begun finishes
    // its walk, merge and save.
    void cancelCurrentScan();

private:
    QCoro::Task<> runScanTask(TaskHandle task, ScanOptions options,
                              std::optional<ProToolsCaptureScratch> proToolsScratch,
                              std::shared_ptr<ProToolsInsertBridge> selectedTrack);
    QCoro::Task<bool> runScan(std::vector<std::filesystem::path> roots, double refreshInterval,
                              Uuid generation, std::stop_token stop);
    QCoro::Task<> waitForBatchEnd();
    void applyScanPartial(const std::vector<Plugin>& plugins);
    // Puts the plug-in list from before the walk back when partial results replaced it.
    void dropScanPartials();
    void resetScan();
    // StoreScanPreviews.cpp: covers from the bundles of the plug-ins without one.
    QCoro::Task<std::vector<LocalScanPhoto>> previewStep(double refreshInterval, Uuid generation,
                                                         std::stop_token stop);
    void applyScanPhotos(const std::vector<LocalScanPhoto>& photos, const std::string& progress,
                         const Uuid& generation);
    bool hasStoredCover(const Library& library, const std::string& pluginID) const;

    // Stops a walk only when the store goes away; the scan cancel lets it finish.
    std::stop_source scanStop_;

public:
    // --- end of scan start, scan run and merge ---

    // --- Copies, websites and memoised queries ---
    void copyName(const std::string& text, Pasteboard& pasteboard);
    std::string website(const Plugin& plugin) const;
    // `cacheKey` names one filter stage of the caller; it memoises one criteria value.
    IDSet matchingCriteria(const PluginSearchCriteria& criteria, const std::string& cacheKey);
    // The same as a flag per position of the library's plug-in list, memoised under its own key
    // until the library or the host layouts change. Shared, so a reader keeps it past a change.
    using PositionFlags = std::shared_ptr<const std::vector<char>>;
    PositionFlags matchingPositions(const PluginSearchCriteria& criteria, const std::string& cacheKey);
    IDSet matchingPluginIDs(const std::string& query);
    std::vector<PluginSubtype> subtypes(const Plugin& plugin);

    // --- Plug-in families ---
    // Valid until the next change of the library or the next call.
    const PluginFamily::Split& families(const std::vector<Plugin>& plugins);
    // The same for the plug-ins the pointers show; they are copied only when the answer is not
    // the last one, which a redraw over thousands of plug-ins asks again and again.
    const PluginFamily::Split& families(const std::vector<const Plugin*>& plugins);

    // --- Host layouts, backups, purchases and research start ---
    // (StoreHostLayouts.cpp, StoreProToolsCategories.cpp, StoreBackup.cpp, StorePurchases.cpp,
    // StoreResearch.cpp)
    // The plug-in's known track-layout names; Pro Tools' own come in once the refresh has
    // published (a first call starts it).
    std::vector<std::string> trackLayouts(const Plugin& plugin);
    // The details' manual setting, else whether Pro Tools lists the AAX plug-in with DSP.
    bool supportsDSP(const Plugin& plugin);
    // Adds the categories of the running Pro Tools' insert menu to the AAX plug-ins' Pro Tools
    // categories and saves; the number of plug-ins changed. Throws DAWInsertError (or the
    // bridge's own error, or CancellationError once `stop` is requested).
    QCoro::Task<int> importProToolsMenuCategories(std::stop_token stop = {});
    // The same from the categories in the AAX plug-in cache of the folder: read on a worker
    // thread, written once no scan runs; 0 on every refusal.
    QCoro::Task<int> applyProToolsHostCategories(std::filesystem::path directory, std::stop_token stop = {});
    // Adds what the backup holds beyond the library, regroups and saves; false when refused.
    bool mergeBackup(const Library& backup);
    // Writes the library as a backup file, like "library.json". Throws files::FileError.
    void exportBackup(const std::filesystem::path& file) const;
    // Replaces the purchase with the same id in place, or appends it; false when refused.
    bool addPurchase(const Purchase& purchase);
    void deletePurchase(const Uuid& id);
    // Starts one research run unless a run or a capture batch is under way.
    void startLookup(const std::vector<Plugin>& plugins, bool automaticallySaveImages, bool includePrices,
                     bool refreshImages);
    void openILok();

private:
    class HostCategoriesAccess;
    QCoro::Task<> readHostLayouts(std::vector<Plugin> plugins, TaskHandle task);
    QCoro::Task<> runLookup(LookupRequest request, TaskHandle task);

signals:
    void changed(qel::Store::Property property);

private:
    template <typename T> void assign(T& field, T value, Property property) {
        field = std::move(value);
        emit changed(property);
    }

    // Start-up steps after the folder is chosen.
    void prepareFolder(bool readOnly);
    void loadLibrary();
    void readSideFiles();
    // The library's observer: drops the memos the change made stale.
    void libraryChanged(const Library& previous);
    // Calls `match` with the host layouts and DSP ids the criteria need (none when they need none).
    template <typename Match> auto withHostData(const PluginSearchCriteria& criteria, Match&& match);
    void automaticAUArtworkChanged(bool previous);
    void reportLoadFailure(const std::string& description);
    void pauseAUBatchForInsert();

    void dropSearchMemo();

    platform::Clock& clock_;
    Scheduler& scheduler_;
    LibraryWriter& writer_;
    StoreServices services_;

    QSettings& preferences_;
    std::unique_ptr<Notices> notices_;
    std::unique_ptr<LibraryDocument> document_;
    std::unique_ptr<Organisation> organisation_;

    std::unique_ptr<ScanCoordination> scans_;
    std::unique_ptr<DeferredPlugins> deferred_;

    std::unique_ptr<Captures> captures_;

    std::unique_ptr<InsertController> dawInsertion_;
    std::set<DAWTarget> installedDAWs_;
    std::unique_ptr<BusyStates> busy_;
    std::optional<HostLayouts> hostLayouts_;
    std::set<std::string> hostDSP_;

    std::unique_ptr<Research> research_;

    std::unique_ptr<UsageRecords> usageRecords_;

    std::optional<PluginSearchIndex> searchIndex_;
    std::optional<SearchMemo> searchResult_;
    std::map<std::string, std::pair<PluginSearchCriteria, IDSet>> criteriaResults_;
    std::map<std::string, std::pair<PluginSearchCriteria, PositionFlags>> criteriaPositions_;
    std::optional<LibraryLookup> libraryLookup_;
    std::optional<sortOrder::Ranks> sortRanks_;
    std::optional<PluginFamilyIndex> familyIndex_;
    std::optional<FamilyMemo> lastFamilies_;
    std::optional<ManufacturerCatalog> manufacturerCatalogCache_;
    std::unique_ptr<Images> images_;

    Uuid scanSetupRequest_ = Uuid::random();
    std::optional<Uuid> searchFocusRequest_;
    std::optional<std::string> requestedPluginDetail_;
    std::optional<WorkspaceTool> workspaceTool_;
    std::optional<ProjectFileRequest> projectFileRequest_;
    Uuid saveSearchRequest_ = Uuid::random();
    Uuid insertSelectionRequest_ = Uuid::random();

    bool replaceWebArtwork_ = true;
    bool automaticAUArtwork_ = true;
};

} // namespace qel
