#pragma once
// How the library window arranges itself for its width and state: narrow or wide, the sidebar
// width, what the content column shows, which strips sit above it and which toolbar items are
// there. Plain values in, plain values out; the frame widget only draws the result.

#include "Orrelin/Store/UIRequests.h"
#include "PluginCore/Model/DAWTarget.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

// The window state the layout reads; the main window fills it from its own state and the store.
struct MainWindowLayoutInput {
    double windowWidth = 1320;
    std::string section = "all";
    bool inspector = false;
    // The split view shows all columns (else the detail column only).
    bool sidebarColumnShown = true;
    // "librarySidebarWidth"; 0 or below means automatic.
    double savedSidebarWidth = 0;
    std::size_t selectedRowCount = 0;
    std::optional<std::string> selected;
    std::optional<WorkspaceTool> tool;
    bool scanBusy = false;
    bool vaultUnlocked = false;
    bool usesTestLibrary = false;
    // The DAWs the setup notice announces (already filtered against the seen list).
    std::vector<DAWTarget> unseenDAWs;
};

enum class MainWindowContent {
    tool,          // a workspace tool in place of the library
    panel,         // one of the six panel sections
    browser,       // the plug-in browser alone
    listAndDetail, // the plug-in list beside the detail browser
};

enum class CenterAction { purchase, scanMenu, vaultLock };

struct MainWindowLayout {
    static constexpr double wideThreshold = 830;
    static constexpr double sidebarMinimum = 240;
    static constexpr double sidebarCeiling = 440;
    static constexpr double resizeHandleInset = 4;
    static constexpr double purchaseMinimumWidth = 530;
    static constexpr double compactProjectCheckWidth = 580;
    static constexpr std::array<std::string_view, 6> panelSections{
        "purchases", "backup", "cleanup", "artworkSources", "disabledPlugins", "hiddenPlugins"};

    static bool isPanelSection(std::string_view section);
    static bool isWide(double windowWidth) { return windowWidth >= wideThreshold; }
    // The largest sidebar the window leaves room for; the resize handle gets the same limit.
    static double sidebarMaximumFor(double windowWidth, bool inspector, std::string_view section);
    // The saved width (or the automatic one) brought into 240 ... the maximum. The setting itself
    // is never rewritten here.
    static double sidebarWidthFor(const MainWindowLayoutInput& input);
    static std::vector<CenterAction> centerActionsFor(const MainWindowLayoutInput& input);
    static bool detailsToggleEnabledFor(const MainWindowLayoutInput& input);
    // The project check's compact form for a tool panel this wide.
    static bool compactProjectCheck(double toolWidth) { return toolWidth < compactProjectCheckWidth; }
    static std::string footerText(bool usesTestLibrary);

    explicit MainWindowLayout(const MainWindowLayoutInput& input);

    bool wide = true;
    // The sidebar column is there (wide layout with all columns).
    bool showsSidebar = true;
    double sidebarWidth = 0;
    double sidebarMaximum = 0;
    // What the toolbar is told: the sidebar width while the column is shown, else 0.
    double toolbarSidebarWidth = 0;
    bool showsResizeHandle = false;
    // The handle (8 wide) centred on the sidebar's trailing edge.
    double resizeHandleOffset = 0;

    MainWindowContent content = MainWindowContent::browser;
    std::optional<WorkspaceTool> tool;
    // The panel section shown, when `content` is a panel.
    std::string panel;

    bool showsScanProgress = false;
    bool showsSetupNotice = false;
    bool showsInsertBanner = false;
    // The insert banner hides messages of the plug-in the inspector shows.
    std::optional<std::string> insertBannerExcludedID;

    std::vector<CenterAction> actions;
    // The narrow layout's toolbar holds the history buttons and the centre actions, and while the
    // library column shows also the tools menu and the way back to the wide window.
    bool showsSidebarToggle = true;
    bool showsNarrowLibraryItems = false;
    bool showsDetailsToggle = false;
    bool detailsToggleEnabled = false;
    bool saveSearchEnabled = true;
    std::string footer;

    bool operator==(const MainWindowLayout&) const = default;
};

} // namespace qel
