// The library window's layout rules: narrow or wide, sidebar width, content column, strips and
// toolbar items, each as a table of window states.

#include "Orrelin/MainWindow/Window/MainWindowLayout.h"
#include "Orrelin/MainWindow/Window/WorkspaceToolbarLayout.h"

#include <gtest/gtest.h>
#include <string>

using namespace qel;

namespace {

MainWindowLayoutInput window(double width, std::string section = "all", bool inspector = false) {
    MainWindowLayoutInput input;
    input.windowWidth = width;
    input.section = std::move(section);
    input.inspector = inspector;
    return input;
}

TEST(MainWindowLayout, ChoosesTheWideLayoutFrom830On) {
    EXPECT_FALSE(MainWindowLayout(window(829)).wide);
    EXPECT_FALSE(MainWindowLayout(window(829.9)).wide);
    EXPECT_TRUE(MainWindowLayout(window(830)).wide);

    const MainWindowLayout narrow(window(829));
    EXPECT_FALSE(narrow.showsSidebar);
    EXPECT_FALSE(narrow.showsResizeHandle);
    EXPECT_EQ(narrow.toolbarSidebarWidth, 0);
    EXPECT_FALSE(narrow.showsSidebarToggle);
    EXPECT_FALSE(narrow.showsDetailsToggle);

    const MainWindowLayout wide(window(830));
    EXPECT_TRUE(wide.showsSidebar);
    EXPECT_TRUE(wide.showsResizeHandle);
    EXPECT_EQ(wide.resizeHandleOffset, wide.sidebarWidth - 4);
    EXPECT_EQ(wide.toolbarSidebarWidth, wide.sidebarWidth);
}

struct SidebarCase {
    const char* name;
    double windowWidth;
    double saved;
    bool inspector;
    const char* section;
    double width;
    double maximum;
};

class SidebarWidth : public ::testing::TestWithParam<SidebarCase> {};

TEST_P(SidebarWidth, FollowsTheSavedOrAutomaticWidthWithinItsLimits) {
    const auto& c = GetParam();
    auto input = window(c.windowWidth, c.section, c.inspector);
    input.savedSidebarWidth = c.saved;
    EXPECT_EQ(MainWindowLayout::sidebarWidthFor(input), c.width);
    EXPECT_EQ(MainWindowLayout::sidebarMaximumFor(c.windowWidth, c.inspector, c.section), c.maximum);
    const MainWindowLayout layout(input);
    EXPECT_EQ(layout.sidebarWidth, c.width);
    EXPECT_EQ(layout.sidebarMaximum, c.maximum);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SidebarWidth,
    ::testing::Values(SidebarCase{"automaticBelow1200", 1199, 0, false, "all", 280, 440},
                      SidebarCase{"automaticFrom1200", 1200, 0, false, "all", 340, 440},
                      SidebarCase{"negativeSavedIsAutomatic", 1200, -20, false, "all", 340, 440},
                      SidebarCase{"savedBelowMinimum", 1400, 100, false, "all", 240, 440},
                      SidebarCase{"savedAboveCeiling", 1400, 500, false, "all", 440, 440},
                      SidebarCase{"savedWithinLimits", 1400, 301.5, false, "all", 301.5, 440},
                      SidebarCase{"inspectorInLibraryReserves910", 1000, 0, true, "all", 240, 240},
                      SidebarCase{"inspectorInPanelReserves650", 1000, 0, true, "backup", 280, 350},
                      SidebarCase{"inspectorInSavedSearch", 1320, 400, true, "saved:1", 400, 410},
                      SidebarCase{"automaticCutToMaximum", 900, 0, false, "all", 250, 250},
                      SidebarCase{"tinyWindowKeepsMinimum", 500, 0, false, "all", 240, 240}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(MainWindowLayout, AHiddenSidebarColumnGivesTheToolbarNoSidebarWidth) {
    auto input = window(1320);
    input.sidebarColumnShown = false;
    const MainWindowLayout layout(input);
    EXPECT_FALSE(layout.showsSidebar);
    EXPECT_FALSE(layout.showsResizeHandle);
    EXPECT_EQ(layout.toolbarSidebarWidth, 0);
    EXPECT_TRUE(layout.showsSidebarToggle);
}

TEST(MainWindowLayout, ContentColumnShowsToolPanelOrBrowser) {
    auto tool = window(1320, "backup", true);
    tool.tool = WorkspaceTool::compare;
    EXPECT_EQ(MainWindowLayout(tool).content, MainWindowContent::tool);
    EXPECT_EQ(MainWindowLayout(tool).tool, WorkspaceTool::compare);

    for (const auto section : MainWindowLayout::panelSections) {
        const MainWindowLayout layout(window(1320, std::string(section), true));
        EXPECT_EQ(layout.content, MainWindowContent::panel) << section;
        EXPECT_EQ(layout.panel, section);
    }
    for (const char* section :
         {"all", "favorites", "format:AU", "saved:x", "maker:Purchases", "purchases2"}) {
        EXPECT_EQ(MainWindowLayout(window(1320, section)).content, MainWindowContent::browser) << section;
        EXPECT_EQ(MainWindowLayout(window(1320, section, true)).content, MainWindowContent::listAndDetail)
            << section;
    }
}

struct StripCase {
    const char* name;
    double width;
    const char* section;
    bool inspector;
    std::optional<WorkspaceTool> tool;
    bool notice;
    bool banner;
};

class Strips : public ::testing::TestWithParam<StripCase> {};

TEST_P(Strips, SetupNoticeAndInsertBannerOnlyAboveTheLibrary) {
    const auto& c = GetParam();
    auto input = window(c.width, c.section, c.inspector);
    input.tool = c.tool;
    input.selected = "plugin-a";
    input.unseenDAWs = {DAWTarget::logic};
    const MainWindowLayout layout(input);
    EXPECT_EQ(layout.showsSetupNotice, c.notice);
    EXPECT_EQ(layout.showsInsertBanner, c.banner);
    if (c.banner && c.inspector)
        EXPECT_EQ(layout.insertBannerExcludedID, "plugin-a");
    else
        EXPECT_EQ(layout.insertBannerExcludedID, std::nullopt);

    input.unseenDAWs.clear();
    EXPECT_FALSE(MainWindowLayout(input).showsSetupNotice);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Strips,
    ::testing::Values(StripCase{"wideLibrary", 1320, "all", false, {}, true, true},
                      StripCase{"wideLibraryWithInspector", 1320, "all", true, {}, false, true},
                      StripCase{"widePanel", 1320, "cleanup", false, {}, false, false},
                      StripCase{"wideTool", 1320, "all", false, WorkspaceTool::settings, false, false},
                      StripCase{"narrowLibrary", 700, "favorites", false, {}, true, false},
                      StripCase{"narrowDetailBrowser", 700, "favorites", true, {}, false, false},
                      StripCase{"narrowPanel", 700, "backup", false, {}, false, false},
                      StripCase{"narrowTool", 700, "all", false, WorkspaceTool::project, false, false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(MainWindowLayout, ScanProgressShowsWhileBusyExceptOverNarrowToolsAndDetails) {
    struct Case {
        double width;
        const char* section;
        bool inspector;
        std::optional<WorkspaceTool> tool;
        bool shows;
    };
    for (const auto& c :
         {Case{1320, "all", false, {}, true}, Case{1320, "all", true, WorkspaceTool::settings, true},
          Case{1320, "backup", true, {}, true}, Case{700, "all", false, {}, true},
          Case{700, "backup", true, {}, true}, Case{700, "all", true, {}, false},
          Case{700, "backup", false, WorkspaceTool::project, false}}) {
        auto input = window(c.width, c.section, c.inspector);
        input.tool = c.tool;
        EXPECT_FALSE(MainWindowLayout(input).showsScanProgress);
        input.scanBusy = true;
        EXPECT_EQ(MainWindowLayout(input).showsScanProgress, c.shows) << c.width << " " << c.section;
    }
}

using Actions = std::vector<CenterAction>;
constexpr auto purchase = CenterAction::purchase;
constexpr auto scan = CenterAction::scanMenu;
constexpr auto lock = CenterAction::vaultLock;

struct ActionCase {
    const char* name;
    double width;
    const char* section;
    bool inspector;
    std::optional<WorkspaceTool> tool;
    bool unlocked;
    Actions actions;
};

class CenterActions : public ::testing::TestWithParam<ActionCase> {};

TEST_P(CenterActions, ShowAtTheirWidthsAndSections) {
    const auto& c = GetParam();
    auto input = window(c.width, c.section, c.inspector);
    input.tool = c.tool;
    input.vaultUnlocked = c.unlocked;
    EXPECT_EQ(MainWindowLayout::centerActionsFor(input), c.actions);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CenterActions,
    ::testing::Values(ActionCase{"wideLibrary", 1320, "all", false, {}, false, {purchase, scan}},
                      ActionCase{"wideLibraryUnlocked", 1320, "all", true, {}, true, {purchase, scan, lock}},
                      ActionCase{"widePanel", 1320, "purchases", false, {}, false, {scan}},
                      ActionCase{
                          "wideToolKeepsLock", 1320, "all", false, WorkspaceTool::settings, true, {lock}},
                      ActionCase{"narrowInspector", 700, "all", true, {}, true, {lock}},
                      ActionCase{"narrowInspectorLocked", 700, "all", true, {}, false, {}},
                      ActionCase{"narrowPanel", 700, "backup", false, {}, false, {}},
                      ActionCase{"narrowLibrary", 700, "all", false, {}, false, {purchase, scan}},
                      ActionCase{"below530", 520, "all", false, {}, false, {scan}},
                      ActionCase{"at530", 530, "all", false, {}, false, {purchase, scan}},
                      ActionCase{"wideInspector", 900, "all", true, {}, false, {purchase, scan}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct ToggleCase {
    const char* name;
    const char* section;
    bool inspector;
    std::size_t rows;
    bool enabled;
};

class DetailsToggle : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(DetailsToggle, IsEnabledForOneRowOrAnOpenInspector) {
    const auto& c = GetParam();
    auto input = window(1320, c.section, c.inspector);
    input.selectedRowCount = c.rows;
    EXPECT_EQ(MainWindowLayout(input).detailsToggleEnabled, c.enabled);
}

INSTANTIATE_TEST_SUITE_P(Cases, DetailsToggle,
                         ::testing::Values(ToggleCase{"noRow", "all", false, 0, false},
                                           ToggleCase{"oneRow", "all", false, 1, true},
                                           ToggleCase{"twoRows", "all", false, 2, false},
                                           ToggleCase{"inspectorShown", "all", true, 0, true},
                                           ToggleCase{"panelWithInspector", "hiddenPlugins", true, 1, false},
                                           ToggleCase{"panelOneRow", "disabledPlugins", false, 1, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(MainWindowLayout, AnOpenToolRemovesTheDetailsToggleAndLocksSavingTheSearch) {
    auto input = window(1320);
    input.selectedRowCount = 1;
    EXPECT_TRUE(MainWindowLayout(input).showsDetailsToggle);
    EXPECT_TRUE(MainWindowLayout(input).saveSearchEnabled);
    input.tool = WorkspaceTool::project;
    EXPECT_FALSE(MainWindowLayout(input).showsDetailsToggle);
    EXPECT_FALSE(MainWindowLayout(input).saveSearchEnabled);
}

TEST(MainWindowLayout, FooterNamesTheLibraryInUse) {
    EXPECT_EQ(MainWindowLayout(window(1320)).footer, "Lokal auf diesem Computer");
    auto input = window(1320);
    input.usesTestLibrary = true;
    EXPECT_EQ(MainWindowLayout(input).footer, "Separate Testbibliothek");
}

TEST(MainWindowLayout, ProjectCheckTurnsCompactBelow580) {
    EXPECT_TRUE(MainWindowLayout::compactProjectCheck(579.5));
    EXPECT_FALSE(MainWindowLayout::compactProjectCheck(580));
}

TEST(WorkspaceToolbarLayout, PlacesItsGroupsFromWindowAndSidebarWidths) {
    const auto hidden = WorkspaceToolbarLayout::compute(1000, 0, 92);
    EXPECT_EQ(hidden.sidebarButtonX, 92);
    EXPECT_EQ(hidden.historyX, 144);
    EXPECT_EQ(hidden.width, 1000.0 / 2 - 12);

    const auto shown = WorkspaceToolbarLayout::compute(1320, 340, 92);
    EXPECT_EQ(shown.sidebarButtonX, 298);
    EXPECT_EQ(shown.sidebarButtonX + WorkspaceToolbarLayout::sidebarButtonWidth, 330);
    EXPECT_EQ(shown.historyX, 350);
    EXPECT_EQ(shown.actionsX, 750);
    EXPECT_EQ(shown.actionsX + WorkspaceToolbarLayout::actionsWidth, 910);
    EXPECT_EQ(shown.width, 818);
}

} // namespace
