#pragma once
// The one state object of a process: a composition of its areas, which it hands out, and the
// operations that span several of them. It lives on the UI thread; every member is used there
// only.
//
// The areas: the library document and its saving (LibraryDocument, document()), the scan
// (ScanCoordination, scans()), the busy states besides it (BusyStates, busy()), the pictures
// (Images, images()), the organisation of the library (Organisation, organisation()), the
// notices and problems (Notices, notices()), the captures of plug-in windows (Captures,
// captures()), the research of product pages (Research, research()), the usage records
// (UsageRecords, usageRecords()), the plug-ins whose capture was put off (DeferredPlugins,
// deferred()), the installed DAWs and Pro Tools' host data (HostData, hosts()), the memoised
// queries of the browser (LibraryQueries, queries()), the requests to the main window
// (UIRequests, requests()) and the mirrored settings (MirroredSettings, settings()). Each owns its
// state and announces its changes; the store re-announces them through `changed` for the views
// that show it as a whole.
//
// The store's own members by file: Store.cpp (start-up and the observers), StoreGates.cpp
// (busy and insert gates), StoreOrganisation.cpp (the copy of a name and the website),
// StoreResearch.cpp (the product overview), StorePreparation.cpp (the launch preparation and the
// start of the automatic captures) and StorePlacement.cpp (the move of a confirmed file
// placement); the merge of a walk is scanMerge's.

#include "Orrelin/Store/BusyStates.h"
#include "Orrelin/Store/Captures.h"
#include "Orrelin/Store/DeferredPlugins.h"
#include "Orrelin/Store/HostData.h"
#include "Orrelin/Store/Images.h"
#include "Orrelin/Store/LibraryDocument.h"
#include "Orrelin/Store/LibraryPreload.h"
#include "Orrelin/Store/LibraryQueries.h"
#include "Orrelin/Store/LibraryWriter.h"
#include "Orrelin/Store/LocalScanPhoto.h"
#include "Orrelin/Store/MirroredSettings.h"
#include "Orrelin/Store/Notices.h"
#include "Orrelin/Store/Organisation.h"
#include "Orrelin/Store/Research.h"
#include "Orrelin/Store/ScanCoordination.h"
#include "Orrelin/Store/StoreServices.h"
#include "Orrelin/Store/UIRequests.h"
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
#include "PluginCore/Model/PluginSearchCriteria.h"
#include "PluginCore/Model/PluginSubtype.h"
#include "PluginCore/Model/Purchase.h"
#include "PluginCore/Model/SavedPluginSearch.h"
#include "PluginCore/Scanning/DeferredPlugin.h"
#include "PluginCore/Scanning/ScanOptions.h"
#include "PluginCore/Search/LibraryLookup.h"
#include "PluginCore/Search/PluginSearchIndex.h"
#include "PluginCore/Search/PluginSortOrder.h"
#include "PluginCore/Search/PluginUsage.h"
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
    // The library file already being read, if the caller started that; the store reads it itself
    // when this is absent or reads another folder.
    LibraryPreload* preload = nullptr;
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
        // Re-announced from the settings area when whoever wrote the options says so.
        defaultScanOptions,
    };
    Q_ENUM(Property)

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
    // `review` and `capture` replace the batch's own steps; with a `capture` a metadata-only mode
    // starts nothing.
    void startAutomaticAUBatch(std::optional<std::vector<std::string>> pluginIDs = std::nullopt);
    void startAutomaticAUBatch(BatchReview review, BatchCapture capture,
                               std::optional<std::vector<std::string>> pluginIDs = std::nullopt);

    // --- Single interface capture (StoreCapture.cpp) ---
    // Captures the plug-in's Audio Unit interface through the session, with `capturingPluginID`
    // set meanwhile; the picture's bytes when they are usable. Refused while another capture or
    // a batch runs. Throws AUCaptureError, or CancellationError once `stop` is requested.
    QCoro::Task<std::string> captureAU(Plugin plugin, AUCaptureSession& session, std::stop_token stop = {});
    // Adds an accepted capture to the plug-in's gallery, as its cover when asked or when it has
    // none. Throws AUCaptureError, or the error of storing the picture.
    void saveCapture(const std::string& data, const Plugin& plugin, bool cover);
    // Opens the one single-capture window for the plug-in, or brings the open one to the front.
    void openCaptureWindow(const Plugin& plugin);
    // Merges the categories a capture helper reported into the plug-in's own and saves when that
    // changes them; an unknown plug-in or an empty report changes nothing.
    void applyCapturedCategories(const std::vector<std::string>& names, const std::string& pluginID);
    // A new capture session (one per capture window and batch).
    std::shared_ptr<AUCaptureSession> makeCaptureSession() const;
    // What the store was built with, for the capture batch that works on it.
    const StoreServices& services() const { return services_; }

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
    // The hosts area: the installed DAWs and Pro Tools' track layouts and DSP variants.
    HostData& hosts() const { return *hosts_; }
    // The busy states besides the scan: placement, its confirmation, category import, transfer.
    BusyStates& busy() const { return *busy_; }
    // Moves the bundle between its plug-in folder and the " (Unused)" twin, provided the plug-ins
    // at it are still `expecting`; true when moved, otherwise the reason is in `problem`.
    QCoro::Task<bool> movePlacement(PluginFilePlacement placement, std::set<std::string> expecting,
                                    std::string name);
    // StoreManufacturers.cpp: the user's maker merges. The merge is refused with a problem or
    // reverted when saving is refused; the reset reverts silently.
    bool combineManufacturers(const std::set<std::string>& makers, const std::string& name);
    void resetManufacturerGrouping(const std::string& maker);
    // The display name for a key of the maker visibility table.
    std::string cleanupManufacturerName(const std::string& key);
    // The plug-ins with an installation at the placement's current path, in list order.
    std::vector<Plugin> placementMembers(const PluginFilePlacement& placement) const;
    // The movable bundles of a plug-in, one per bundle path, in Finder order of their paths.
    std::vector<PluginFilePlacement> placements(const Plugin& plugin) const;
    // --- Web lookup state ---
    // The research area: the lookup under way, its progress and messages, the products and
    // reports it found, the product overviews and the last image lookup's report.
    Research& research() const { return *research_; }
    // PublicMetadataCompletion.cpp: prepares the automatic product overview of the plug-in when
    // its conditions hold; reports nothing back: what it finds arrives as a change of the
    // plug-in's details. Without `download` pictures come through the overview's session.
    QCoro::Task<> ensureProductOverview(Plugin plugin, std::stop_token stop = {});
    QCoro::Task<> ensureProductOverview(Plugin plugin, ResearchOperation research, DownloadOperation download,
                                        std::stop_token stop = {});
    // Researches the plug-ins (all, or those listed) whose price statement or description is
    // missing and that were not researched automatically in the last seven days, as one
    // automatic lookup, and records when in the research-date file.
    QCoro::Task<> completePublicMetadata(std::optional<std::set<std::string>> pluginIDs,
                                         std::stop_token stop = {});
    static constexpr const char* researchDatesFileName = "public-metadata-research-v3.json";
    // The public data is complete: a price statement (or part of another product) and a summary.
    static bool publicDataComplete(const Plugin& plugin, const PluginDetails& details);
    static bool sameCover(const PluginDetails& a, const PluginDetails& b);
    // A web picture through the session, stored in the "Images" folder when it is usable; absent
    // when it is not. Throws the download's or the storing's error, or CancellationError.
    QCoro::Task<std::optional<PluginImage>> fallbackPhoto(URL url, std::optional<std::string> page,
                                                          Plugin plugin,
                                                          std::shared_ptr<ArtworkFallbackSession> session,
                                                          std::stop_token stop = {});
    // StoreFallbackArtwork.cpp: another picture for a plug-in that a capture batch ends without
    // one: bundle pictures, saved gallery sources, the curated picture, the web research and, for
    // Avid's own plug-ins, the plug-ins guide; the batch's progress line names each step. Throws
    // CancellationError, or the error of the bundle storing, the research or the guide step.
    QCoro::Task<std::optional<PluginImage>>
    findFallbackArtwork(Plugin plugin, std::shared_ptr<ArtworkFallbackSession> session,
                        std::stop_token stop = {});
    // StoreLookup.cpp: researches the plug-ins, at most three at a time, records what each gave,
    // folds texts and prices in within the request's scope when the run is automatic, and keeps
    // the report in "last-image-lookup.json". Never fails; stops early once `stop` is requested.
    QCoro::Task<> performLookup(LookupRequest request, std::stop_token stop = {});
    // StoreLookupArtwork.cpp: a researched picture made the plug-in's cover (at most three
    // candidates; `reuse` maps picture addresses to files stored already and grows here), and a
    // bundle picture made the cover. Both keep a usable cover and one changed meanwhile; never fail.
    QCoro::Task<ImageLookupEntry>
    applyAutomaticArtwork(Plugin plugin, ProductResearchResult report,
                          std::shared_ptr<std::map<std::string, std::string>> reuse, bool refreshImages,
                          DownloadOperation download, std::stop_token stop = {});
    ImageLookupEntry applyLocalArtwork(const LocalArtworkData& artwork, const Plugin& plugin,
                                       std::stop_token stop = {});
    // A cover whose file loads at 1600 pixels and that carries no review warning.
    bool hasUsableCover(const PluginDetails& details);

    // --- Usage ---
    // The store's clock; the window reads "now" from it too, so the activity lines follow it.
    platform::Clock& clock() const { return clock_; }
    // The usage area: the usage records, their saving and the install dates beside them.
    UsageRecords& usageRecords() const { return *usageRecords_; }

    // --- Memoised queries ---
    // The queries area: the browser's memoised queries over the current library.
    LibraryQueries& queries() const { return *queries_; }

    // --- Pictures ---
    // The images area: the stored pictures, their caches and the previews of web pictures.
    Images& images() const { return *images_; }

    // --- UI requests ---
    // The requests area: what other parts of the application ask of the main window.
    UIRequests& requests() const { return *requests_; }

    // --- Settings mirrored to the user defaults ---
    // The settings area: the web-picture and automatic-capture switches and the default scan
    // options; the store carries out the consequences of switching the captures.
    MirroredSettings& settings() const { return *settings_; }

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

    // --- Copies and websites ---
    void copyName(const std::string& text, Pasteboard& pasteboard);
    std::string website(const Plugin& plugin) const;

    // --- Pro Tools categories, backups, purchases and research start ---
    // (StoreProToolsCategories.cpp, StoreBackup.cpp, StorePurchases.cpp, StoreResearch.cpp)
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
    // Gives the pictures of an image export folder to the plug-ins that have no usable picture
    // yet (StoreArtworkTransfer.cpp); the number of plug-ins that received some. The file work
    // runs on worker threads. Throws CocoaFileError (write-unknown) while saving is blocked, a
    // scan runs, `stop` was requested or the save is refused, else the preparation's error.
    QCoro::Task<int> importArtwork(std::filesystem::path folder, std::stop_token stop = {});
    // Whether a gallery picture without a review warning is a usable file in the folder's
    // "Images" folder. Any thread; never throws.
    static bool hasBatchArtwork(const PluginDetails& details, const std::filesystem::path& directory);
    // Replaces the purchase with the same id in place, or appends it; false when refused.
    bool addPurchase(const Purchase& purchase);
    void deletePurchase(const Uuid& id);
    // Starts one research run unless a run or a capture batch is under way.
    void startLookup(const std::vector<Plugin>& plugins, bool automaticallySaveImages, bool includePrices,
                     bool refreshImages);
    // Whether a research engine is installed to run a look-up at all.
    bool lookupAvailable() const { return static_cast<bool>(services_.performLookup); }
    void openILok();

private:
    class HostCategoriesAccess;
    // Moves the installations at the placement between the active and the deactivated list.
    void applyPlacementMove(const PluginFilePlacement& placement, const std::set<std::string>& expecting,
                            const std::vector<Plugin>& members);
    QCoro::Task<> runLookup(LookupRequest request, TaskHandle task);
    // The lookup of the services when they replace it, else the store's own when it can research.
    QCoro::Task<> lookUp(LookupRequest request, std::stop_token stop);
    void persistLookupReport();
    QCoro::Task<> runProductOverview(Plugin plugin, ResearchOperation research, DownloadOperation download,
                                     std::stop_token stop);

signals:
    void changed(qel::Store::Property property);

private:
    template <typename T> void assign(T& field, T value, Property property) {
        field = std::move(value);
        emit changed(property);
    }

    // Start-up steps after the folder is chosen.
    void prepareFolder(bool readOnly, LibraryPreload* preload);
    void loadLibrary(LibraryPreload* preload);
    void readSideFiles();
    void automaticAUArtworkChanged(bool previous);
    void reportLoadFailure(const std::string& description);
    void pauseAUBatchForInsert();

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
    std::unique_ptr<HostData> hosts_;
    std::unique_ptr<BusyStates> busy_;

    std::unique_ptr<Research> research_;

    std::unique_ptr<UsageRecords> usageRecords_;

    std::unique_ptr<LibraryQueries> queries_;
    std::unique_ptr<Images> images_;

    std::unique_ptr<UIRequests> requests_;
    std::unique_ptr<MirroredSettings> settings_;
};

} // namespace qel
