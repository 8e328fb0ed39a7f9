// The window's back/forward history as the window drives it: recording after the pause, restoring
// a snapshot with its token and settling, the window resize across the narrow boundary, the
// requested plug-in and the way back to the search.

#include "ContentViewFixture.h"
#include "Orrelin/MainWindow/Sidebar/SidebarSelection.h"
#include "PluginCore/Classification/PluginChannels.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;

namespace {

class ContentViewNavigationTest : public ContentViewTest {
protected:
    ContentViewModel& shown(const Library& l) {
        auto& m = make(l);
        m.appear();
        advance(0.1);
        return m;
    }
    ContentViewModel& shown() { return shown(library()); }
};

} // namespace

TEST_F(ContentViewNavigationTest, ABackPressRightAfterAChangeStillGoesBackToIt) {
    auto& m = shown();
    change([](auto& s) { s.section = "maker:Acme"; });
    advance(0.02); // the recording pause has not ended
    m.navigateHistory(false);
    EXPECT_EQ(m.state.section, "all");
    EXPECT_TRUE(m.state.navigationRestoration);
    EXPECT_TRUE(m.canGoForward());
    advance(0.06);
    EXPECT_FALSE(m.state.navigationRestoration);
    EXPECT_EQ(m.navigationHistory.current, m.navigationState())
        << "the settled state replaced the current entry";

    m.navigateHistory(true);
    advance(0.1);
    EXPECT_EQ(m.state.section, "maker:Acme");
    EXPECT_EQ(m.state.manufacturer, "Acme");
    EXPECT_FALSE(m.canGoForward());
    EXPECT_TRUE(m.canGoBack());
    EXPECT_EQ(m.navigationHistory.back.size(), 1u) << "restores leave no steps of their own";
}

TEST_F(ContentViewNavigationTest, AfterABackStepOnlyANewViewEmptiesTheForwardList) {
    auto& m = shown();
    change([](auto& s) { s.section = "favorites"; });
    advance(0.05);
    m.navigateHistory(false);
    advance(0.1);
    change([](auto& s) { s.search = "echo"; });
    advance(0.3);
    EXPECT_TRUE(m.canGoForward()) << "typing is no step";
    change([](auto& s) { s.section = "maker:Zeta"; });
    advance(0.05);
    EXPECT_FALSE(m.canGoForward());
}

TEST_F(ContentViewNavigationTest, SeveralChangesWithinThePauseLeaveOneEntry) {
    auto& m = shown();
    change([](auto& s) { s.section = "favorites"; });
    advance(0.02);
    change([](auto& s) { s.section = "maker:Acme"; });
    advance(0.02);
    change([](auto& s) { s.section = "maker:Zeta"; });
    advance(0.05);
    ASSERT_EQ(m.navigationHistory.back.size(), 1u);
    EXPECT_EQ(m.navigationHistory.back.back().section, "all");
}

TEST_F(ContentViewNavigationTest, AnArchivedPluginComesBackWithTheDetailViewClosed) {
    auto& m = shown();
    change([](auto& s) { s.section = "maker:Beta Audio"; });
    advance(0.05);
    m.open(hall, 2);
    change([](auto& s) { s.selectedCategories = {"Reverb"}; });
    advance(0.05);
    change([](auto& s) { s.section = "favorites"; });
    advance(0.05);

    Library localArchived = store->document().library();
    localArchived.details[hall.id].visibility = LibraryVisibility::archived;
    store->document().setLibrary(localArchived);
    m.navigateHistory(false);
    EXPECT_EQ(m.state.section, "maker:Beta Audio");
    EXPECT_EQ(m.state.selected, hall.id);
    EXPECT_EQ(m.state.selectedCategories, std::set<std::string>{"Reverb"});
    EXPECT_FALSE(m.state.inspector);
    EXPECT_EQ(m.state.detailTab, 2);
}

TEST_F(ContentViewNavigationTest, TheWindowIsResizedOnlyAcrossTheNarrowBoundary) {
    struct Case {
        double now;
        bool resized;
    };
    for (auto [now, resized] : {Case{700, true}, Case{900, false}}) {
        resizes.clear();
        auto& m = shown();
        m.windowWidth = 1200;
        change([](auto& s) { s.section = "favorites"; });
        advance(0.05);
        m.windowWidth = now;
        change([](auto& s) { s.section = "maker:Zeta"; });
        advance(0.05);
        m.navigateHistory(false);
        EXPECT_EQ(!resizes.empty(), resized) << now;
        if (resized) {
            EXPECT_EQ(resizes.front(), std::make_pair(1200.0, 640.0))
                << "the snapshot's width, the current height";
        }
    }
}

TEST_F(ContentViewNavigationTest, ChannelEngineAndSubtypeFiltersAreNotRestored) {
    auto& m = shown();
    change([](auto& s) { s.selectedCategories = {"Dynamik"}; });
    advance(0.05);
    change([](auto& s) { s.section = "favorites"; });
    advance(0.05);
    change([](auto& s) {
        s.channels = PluginChannels::Filter::mono;
        s.engine = ProToolsDSP::Filter::native;
        s.expandedFamilies = {"x"};
    });
    m.navigateHistory(false);
    EXPECT_EQ(m.state.selectedCategories, std::set<std::string>{"Dynamik"});
    EXPECT_EQ(m.state.channels, PluginChannels::Filter::mono);
    EXPECT_EQ(m.state.engine, ProToolsDSP::Filter::native);
    EXPECT_EQ(m.state.expandedFamilies, std::set<std::string>{"x"});
}

TEST_F(ContentViewNavigationTest, TwoQuickBackPressesSettleOnceAfterTheSecond) {
    auto& m = shown();
    for (const char* section : {"favorites", "maker:Acme", "maker:Zeta"}) {
        change([&](auto& s) { s.section = section; });
        advance(0.05);
    }
    m.navigateHistory(false);
    const auto first = m.state.navigationRestoration;
    advance(0.03);
    m.navigateHistory(false);
    EXPECT_EQ(m.state.section, "favorites");
    EXPECT_NE(m.state.navigationRestoration, first);
    EXPECT_EQ(m.navigationHistory.forward.size(), 2u) << "nothing recorded before the second move";
    advance(0.035);
    EXPECT_TRUE(m.state.navigationRestoration) << "the first settling found a newer token";
    advance(0.03);
    EXPECT_FALSE(m.state.navigationRestoration);
    EXPECT_EQ(m.navigationHistory.current->section, "favorites");
}

TEST_F(ContentViewNavigationTest, TheBackListKeepsTheNewestHundred) {
    auto& m = shown();
    for (int i = 0; i < 101; ++i) {
        change([&](auto& s) { s.section = sidebar::folder(std::to_string(i)); });
        advance(0.05);
    }
    ASSERT_EQ(m.navigationHistory.back.size(), 100u);
    EXPECT_EQ(m.navigationHistory.back.front().section, "folder:0") << "\"all\" went";
}

TEST_F(ContentViewNavigationTest, ARequestedPluginIsShownWhateverTheWindowShows) {
    auto& m = shown();
    // Listed: opened without touching a filter.
    change([](auto& s) { s.selectedCategories = {"Reverb"}; });
    m.openRequestedPlugin(hall.id, 1);
    EXPECT_TRUE(m.state.inspector);
    EXPECT_EQ(m.state.selected, hall.id);
    EXPECT_EQ(m.state.detailTab, 1);
    EXPECT_EQ(m.state.selectedCategories, std::set<std::string>{"Reverb"});

    // Outside the maker shown, and behind a panel: filters reset, "all", then opened.
    for (const char* section : {"maker:Zeta", "backup"}) {
        change([&](auto& s) {
            s.section = section;
            s.inspector = false;
        });
        change([](auto& s) {
            s.search = s.filteredSearch = "hall";
            s.manufacturerSearch = "be";
            s.selectedSubtypes = {PluginSubtype::compressor};
            s.format = "AU";
        });
        m.openRequestedPlugin(hall.id, 0);
        EXPECT_EQ(m.state.section, "all") << section;
        EXPECT_EQ(m.state.search, "") << section;
        EXPECT_EQ(m.state.format, "Alle Formate") << section;
        EXPECT_EQ(m.state.manufacturerSearch, "be") << section;
        EXPECT_FALSE(m.state.pendingDetail) << section;
        EXPECT_TRUE(m.state.inspector) << section;
        EXPECT_EQ(m.state.selected, hall.id) << section;
    }
    m.state.inspector = false;
    m.openRequestedPlugin("no such plug-in", 0);
    EXPECT_FALSE(m.state.inspector);
}

TEST_F(ContentViewNavigationTest, BackToSearchClosesTheToolAndAsksForTheSearchField) {
    auto& m = shown();
    store->requests().setWorkspaceTool(WorkspaceTool::settings);
    const auto before = store->requests().searchFocusRequest();
    m.backToSearch();
    EXPECT_EQ(store->requests().workspaceTool(), std::nullopt);
    EXPECT_NE(store->requests().searchFocusRequest(), before);
    EXPECT_EQ(m.state.requestedSearchField, "gallery");
}
