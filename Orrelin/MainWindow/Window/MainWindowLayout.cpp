#include "Orrelin/MainWindow/Window/MainWindowLayout.h"

#include <algorithm>

namespace qel {

bool MainWindowLayout::isPanelSection(std::string_view section) {
    return std::find(panelSections.begin(), panelSections.end(), section) != panelSections.end();
}

double MainWindowLayout::sidebarMaximumFor(double windowWidth, bool inspector, std::string_view section) {
    const double reserve = inspector && !isPanelSection(section) ? 910 : 650;
    return std::min(std::max(windowWidth - reserve, sidebarMinimum), sidebarCeiling);
}

double MainWindowLayout::sidebarWidthFor(const MainWindowLayoutInput& input) {
    const double maximum = sidebarMaximumFor(input.windowWidth, input.inspector, input.section);
    const double automatic = input.windowWidth >= 1200 ? 340 : 280;
    const double base = input.savedSidebarWidth > 0 ? input.savedSidebarWidth : automatic;
    return std::min(std::max(base, sidebarMinimum), maximum);
}

std::vector<CenterAction> MainWindowLayout::centerActionsFor(const MainWindowLayoutInput& input) {
    std::vector<CenterAction> result;
    const bool narrow = !isWide(input.windowWidth);
    const bool panel = isPanelSection(input.section);
    if (!input.tool && !(narrow && input.inspector)) {
        if (input.windowWidth >= purchaseMinimumWidth && !panel)
            result.push_back(CenterAction::purchase);
        if (!(narrow && panel))
            result.push_back(CenterAction::scanMenu);
    }
    if (input.vaultUnlocked)
        result.push_back(CenterAction::vaultLock);
    return result;
}

bool MainWindowLayout::detailsToggleEnabledFor(const MainWindowLayoutInput& input) {
    if (isPanelSection(input.section))
        return false;
    return input.inspector || input.selectedRowCount == 1;
}

std::string MainWindowLayout::footerText(bool usesTestLibrary) {
    return usesTestLibrary ? "Separate Testbibliothek" : "Lokal auf diesem Computer";
}

MainWindowLayout::MainWindowLayout(const MainWindowLayoutInput& input) {
    const bool panelSection = isPanelSection(input.section);
    wide = isWide(input.windowWidth);
    showsSidebar = wide && input.sidebarColumnShown;
    sidebarWidth = sidebarWidthFor(input);
    sidebarMaximum = sidebarMaximumFor(input.windowWidth, input.inspector, input.section);
    toolbarSidebarWidth = showsSidebar ? sidebarWidth : 0;
    showsResizeHandle = showsSidebar;
    resizeHandleOffset = sidebarWidth - resizeHandleInset;

    tool = input.tool;
    if (input.tool) {
        content = MainWindowContent::tool;
    } else if (panelSection) {
        content = MainWindowContent::panel;
        panel = input.section;
    } else {
        content = input.inspector ? MainWindowContent::listAndDetail : MainWindowContent::browser;
    }

    const bool library = !input.tool && !panelSection;
    // The narrow layout gives a tool or the detail browser the whole column, without the strip.
    showsScanProgress = input.scanBusy && (wide || (library ? !input.inspector : !input.tool));
    // Only above the plug-in list: never beside the inspector, a panel or a tool.
    showsSetupNotice = library && !input.inspector && !input.unseenDAWs.empty();
    // The narrow library column places its own banner below its search and status rows.
    showsInsertBanner = wide && library;
    if (showsInsertBanner && input.inspector)
        insertBannerExcludedID = input.selected;

    actions = centerActionsFor(input);
    // An open tool takes the details toggle away and locks saving the search in the wide layout.
    showsDetailsToggle = wide && !input.tool;
    showsSidebarToggle = wide;
    showsNarrowLibraryItems = !wide && content == MainWindowContent::browser;
    detailsToggleEnabled = detailsToggleEnabledFor(input);
    saveSearchEnabled = !input.tool;
    footer = footerText(input.usesTestLibrary);
}

} // namespace qel
