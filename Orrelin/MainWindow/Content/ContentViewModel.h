#pragma once
// The logic of the library window: its state, the actions on the selection, the back/forward
// history and the reactions of the window's body to changes of its state and of the store. The
// widget (ContentView) draws from it and calls it; tests drive it without a screen.
//
// The members are split by area: ContentViewSelection.cpp (selection, folder and plug-in
// actions), ContentViewNavigation.cpp (history, requested plug-ins, back to the search) and
// ContentViewSheets.cpp (what the sheets and alerts ask of the window) and ContentViewModel.cpp
// (the body: launch task, keyed tasks and the reactions).

#include "Orrelin/MainWindow/Content/ContentViewSettings.h"
#include "Orrelin/MainWindow/Content/ContentViewState.h"
#include "Orrelin/MainWindow/Content/FolderEditorRequest.h"
#include "Orrelin/MainWindow/Content/LibraryNavigationHistory.h"
#include "Orrelin/MainWindow/Content/LibraryQuery.h"
#include "Orrelin/MainWindow/Content/SelectionMenu.h"
#include "Orrelin/MainWindow/Setup/InstalledDAWSetup.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/Support/Lifetime.h"
#include "Orrelin/Support/Scheduler.h"

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

namespace qel {

class Pasteboard;

// What the window asks of the rest of the application; an unset member does nothing.
struct ContentViewServices {
    InstalledDAWServices installedDAWs;
    // Starts the background computation of install dates and returns.
    std::function<void()> prewarmInstallDates;
    // The store's once-per-launch library preparation.
    std::function<QCoro::Task<>()> prepareLibrary;
    // The check for plug-ins added or removed since the last look, when the application comes
    // to the front.
    std::function<QCoro::Task<>()> checkForPluginChanges;
    // Sets the content size of the application's main window; unset when there is none.
    std::function<void(double width, double height)> setMainWindowSize;
    // The current height of the window's content.
    std::function<double()> contentHeight;
    // The shared insert toast (kind "info", 3 seconds).
    std::function<void(const std::string& text)> showInsertToast;
    Pasteboard* pasteboard = nullptr;
};

class ContentViewModel : public QObject {
    Q_OBJECT
public:
    static constexpr double wideThreshold = 830;
    static constexpr auto searchDelay = std::chrono::milliseconds(160);
    static constexpr auto recordingDelay = std::chrono::milliseconds(35);
    static constexpr auto restorationDelay = std::chrono::milliseconds(60);
    static constexpr int prefetchLargeSize = 1600;
    static constexpr int prefetchBackdropSize = 96;

    ContentViewModel(Store& store, QSettings& settings, Scheduler& scheduler, ContentViewServices services,
                     QObject* parent = nullptr);
    ~ContentViewModel() override;

    ContentViewState state;
    // The window's width in points.
    double windowWidth = 1320;
    LibraryNavigationHistory navigationHistory;
    std::optional<FolderEditorRequest> folderEditor;

    Store& store() const { return store_; }
    ContentViewSettings& settings() { return settings_; }
    Pasteboard* pasteboard() const { return services_.pasteboard; }
    // Sets the main window's content size; does nothing without a main window.
    void resizeMainWindow(double width, double height) const;
    LibraryQuery query() const;
    PluginRefs filtered() const;

    // --- Selection, folder and plug-in actions ---
    bool flatGrouping() const;
    std::vector<Plugin> selectedPlugins(const std::set<std::string>& rowIDs) const;
    void open(const Plugin& plugin, int tab);
    void openSelection(const std::set<std::string>& rowIDs);
    SelectionMenu selectionActions(const std::set<std::string>& rowIDs);
    SelectionMenu folderActions(const std::vector<Plugin>& plugins);
    void commitFolderEditor();
    void clearSearchForAll();
    void browseManufacturer(const std::string& name);
    void browseCategory(const std::string& category);
    void findImages(const Plugin& plugin);
    void presentScan(const ScanOptions& options, const std::optional<std::vector<std::string>>& fixedIDs);
    void configureScan(ScanMode mode, const std::vector<std::string>& ids);
    void retakeArtwork(ScanMode mode, const std::vector<std::string>& ids);
    void retryMissingArtwork(const std::vector<std::string>& ids);
    // The pictures the prefetch loads, in order: for tests and the task below.
    std::vector<PluginImage> prefetchImages(const std::string& pluginID);
    void prefetchNeighbours(const std::string& pluginID);

    // --- Navigation history ---
    LibraryNavigationState navigationState() const;
    bool canGoBack() const { return !navigationHistory.back.empty(); }
    bool canGoForward() const { return !navigationHistory.forward.empty(); }
    void navigateHistory(bool forward);
    void openRequestedPlugin(const std::string& pluginID, int tab);
    void backToSearch();

    // --- Sheets and alerts (ContentViewSheets.cpp) ---
    // The deferred plug-ins' "retry": the scan setup over the current results with the default
    // options for a hybrid scan of the deferred plug-ins that waits for licence dialogs.
    void retryDeferred();
    // A plug-in chosen in the capture batch or image lookup report: its details at tab 1.
    void openFromReport(const std::string& pluginID) { openRequestedPlugin(pluginID, 1); }
    // The problem alert's way to the scan tab of the settings tool.
    void showScanHints();
    // The problem alert's way to the setup guide: the tab "DAW & iLok", at the DAW shown there.
    void showSetupTab();
    // Moves the confirmed file and, when it moved, repairs the selection as it stands then. The
    // task does not wait for the alert and may end after the window has moved on.
    QCoro::Task<bool> confirmPlacement(PluginPlacementRequest request);
    // After a move of the request's file: an activated plug-in leaves the deactivated list's detail
    // once it is no longer listed there; a deactivated selected plug-in gives way to the first
    // result, and without one the inspector closes.
    void repairSelectionAfterMove(const PluginPlacementRequest& request);

    // --- The body ---
    // When the launch task's library preparation starts.
    enum class Preparation { atOnce, afterFirstFrame };
    // The window came on screen: the launch task, the appearance actions and the first runs of the
    // keyed tasks and of the reactions that run on first appearance. With `afterFirstFrame` the
    // work nobody sees yet (the install dates and the library preparation) waits for
    // firstFrameDrawn(); the installed DAWs are looked up at once.
    void appear(Preparation preparation = Preparation::atOnce);
    // The window has drawn its first frame since appear(): the waiting launch work starts.
    void firstFrameDrawn();
    bool appeared() const { return appeared_; }
    // Another application came to the front (its bundle identifier, if any).
    void applicationActivated(const std::optional<std::string>& bundleIdentifier);
    // This application came to the front.
    void becameActive();
    void reconcileCleanup();
    // Runs the reactions to whatever changed in the state since the last call. Every writer of
    // `state` calls it afterwards; the members here call it themselves.
    void update();

signals:
    // After every change the window draws.
    void stateChanged();
    // The navigation history took the current state: only going back and forward changed.
    void historyRecorded();

private:
    struct Observed;
    Observed observe() const;
    void react(const Observed& before, const Observed& now);
    void libraryChanged();
    void sectionChanged(const std::string& old, const std::string& now);
    void requestedDetailChanged();
    void searchFocusRequested();
    void insertSelection();
    void rowSelectionChanged();
    void resultsScopeChanged();
    void aliasesChanged();
    void sidebarFormatsChanged();
    void restartSearchTask();
    void restartRecordingTask();
    QCoro::Task<> searchTask(std::stop_token stop, std::stop_token alive);
    QCoro::Task<> recordingTask(std::stop_token stop, std::stop_token alive);
    QCoro::Task<> settleRestoration(Uuid token, std::stop_token alive);
    QCoro::Task<> launchTask(std::stop_token alive);
    QCoro::Task<> preparationTask(std::stop_token alive);
    QCoro::Task<> prefetch(std::vector<PluginImage> images, std::stop_token alive);
    QCoro::Task<bool> movePlacement(PluginPlacementRequest request, std::stop_token alive);

    Store& store_;
    ContentViewSettings settings_;
    Scheduler& scheduler_;
    ContentViewServices services_;
    Lifetime lifetime_;
    std::unique_ptr<Observed> last_;
    std::stop_source searchStop_;
    std::stop_source recordingStop_;
    bool reacting_ = false;
    bool appeared_ = false;
    // The launch task's preparation waits for the first frame.
    bool preparationPending_ = false;
    // While the window appears its views are drawn once, at the end, not after every step.
    bool holdingRedraw_ = false;
    std::map<std::string, std::string> lastAliases_;
    std::uint64_t lastDetailsRevision_ = 0;
    std::optional<std::map<std::string, LibraryVisibility>> lastVisibility_;
    std::string lastSidebarFormats_;
};

} // namespace qel
