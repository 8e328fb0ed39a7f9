// The back/forward history: which changes become steps, the limit of the back list and moves in
// both directions.

#include "Orrelin/MainWindow/Content/LibraryNavigationHistory.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace qel;

namespace {

LibraryNavigationState base() {
    LibraryNavigationState state;
    state.section = "all";
    state.restoredScope = "all";
    state.manufacturer = "Alle Hersteller";
    state.format = "Alle Formate";
    state.grid = true;
    state.compactArtwork = true;
    state.grouping = "Keine";
    state.sort = "Hersteller";
    state.windowWidth = 1320;
    return state;
}

LibraryNavigationState inSection(const std::string& section) {
    auto state = base();
    state.section = section;
    return state;
}

std::size_t total(const LibraryNavigationHistory& history) {
    return history.back.size() + history.forward.size() + (history.current ? 1 : 0);
}

struct ChangeCase {
    const char* name;
    std::function<void(LibraryNavigationState&)> before;
    std::function<void(LibraryNavigationState&)> after;
    bool records;
};

class HistoryChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(HistoryChange, RecordsOnlyChangesOfWhatIsShownAndAlwaysUpdatesTheCurrentSnapshot) {
    const auto& change = GetParam();
    auto first = base();
    if (change.before)
        change.before(first);
    auto second = first;
    change.after(second);

    LibraryNavigationHistory history;
    history.observe(first);
    history.forward.push_back(inSection("favorites")); // a branch left by an earlier move
    history.observe(second);

    EXPECT_EQ(history.current, second);
    if (change.records) {
        ASSERT_EQ(history.back.size(), 1u);
        EXPECT_EQ(history.back.back(), first);
        EXPECT_TRUE(history.forward.empty());
    } else {
        EXPECT_TRUE(history.back.empty());
        EXPECT_EQ(history.forward.size(), 1u);
    }
}

const auto openInspector = [](LibraryNavigationState& s) {
    s.inspector = true;
    s.selected = "a";
    s.detailTab = 0;
};

INSTANTIATE_TEST_SUITE_P(
    Fields, HistoryChange,
    ::testing::Values(
        ChangeCase{"search", {}, [](auto& s) { s.search = "comp"; }, false},
        ChangeCase{"makerSearch", {}, [](auto& s) { s.manufacturerSearch = "fab"; }, false},
        ChangeCase{"cardSelection",
                   {},
                   [](auto& s) {
                       s.selection = {"a", "b"};
                   },
                   false},
        ChangeCase{"windowWidth", {}, [](auto& s) { s.windowWidth = 1320.5; }, false},
        ChangeCase{"selectedWithInspectorClosed", {}, [](auto& s) { s.selected = "b"; }, false},
        ChangeCase{"everythingUnrecordedAtOnce",
                   {},
                   [](auto& s) {
                       s.search = "x";
                       s.manufacturerSearch = "y";
                       s.selection = {"c"};
                       s.selected = "c";
                       s.windowWidth = 700;
                   },
                   false},
        ChangeCase{"selectedWithInspectorOpen", openInspector, [](auto& s) { s.selected = "b"; }, true},
        ChangeCase{"openInspector", {}, openInspector, true},
        ChangeCase{"closeInspector", openInspector,
                   [](auto& s) {
                       s.inspector = false;
                       s.selected.reset();
                   },
                   true},
        ChangeCase{"detailTab", openInspector, [](auto& s) { s.detailTab = 1; }, true},
        ChangeCase{"section", {}, [](auto& s) { s.section = "favorites"; }, true},
        ChangeCase{"restoredScope", {}, [](auto& s) { s.restoredScope = "format:AU"; }, true},
        ChangeCase{"manufacturer", {}, [](auto& s) { s.manufacturer = "FabFilter"; }, true},
        ChangeCase{"format", {}, [](auto& s) { s.format = "VST3"; }, true},
        ChangeCase{"categories", {}, [](auto& s) { s.categories = {"EQ"}; }, true},
        ChangeCase{"makerCategories", {}, [](auto& s) { s.makerCategories["FabFilter"] = {"EQ"}; }, true},
        ChangeCase{"selectedHidden", {}, [](auto& s) { s.selectedHidden = "h"; }, true},
        ChangeCase{"selectedDisabled", {}, [](auto& s) { s.selectedDisabled = "d"; }, true},
        ChangeCase{"grid", {}, [](auto& s) { s.grid = false; }, true},
        ChangeCase{"compactArtwork", {}, [](auto& s) { s.compactArtwork = false; }, true},
        ChangeCase{"grouping", {}, [](auto& s) { s.grouping = "Hersteller"; }, true},
        ChangeCase{"sort", {}, [](auto& s) { s.sort = "Name"; }, true},
        ChangeCase{"showSystem", {}, [](auto& s) { s.showSystem = true; }, true},
        ChangeCase{"openTool", {}, [](auto& s) { s.tool = WorkspaceTool::settings; }, true},
        ChangeCase{"switchTool", [](auto& s) { s.tool = WorkspaceTool::project; },
                   [](auto& s) { s.tool = WorkspaceTool::compare; }, true},
        ChangeCase{"sectionAndSearchTogether",
                   {},
                   [](auto& s) {
                       s.section = "favorites";
                       s.search = "comp";
                   },
                   true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(LibraryNavigationHistory, TheFirstObservationOnlySetsTheCurrentSnapshot) {
    LibraryNavigationHistory history;
    EXPECT_EQ(history.move(false), std::nullopt);
    history.observe(base());
    EXPECT_EQ(history.current, base());
    EXPECT_TRUE(history.back.empty());
    EXPECT_TRUE(history.forward.empty());
    EXPECT_EQ(history.move(false), std::nullopt);
    EXPECT_EQ(history.move(true), std::nullopt);
    EXPECT_EQ(history.current, base());
}

TEST(LibraryNavigationHistory, MovingWithoutACurrentSnapshotChangesNothing) {
    LibraryNavigationHistory history;
    history.back.push_back(inSection("favorites"));
    history.forward.push_back(inSection("missing"));
    const auto before = history;
    EXPECT_EQ(history.move(false), std::nullopt);
    EXPECT_EQ(history.move(true), std::nullopt);
    EXPECT_EQ(history, before);
}

TEST(LibraryNavigationHistory, KeepsTheNewestHundredBackSteps) {
    LibraryNavigationHistory history;
    history.observe(inSection("folder:0"));
    for (int i = 1; i <= 101; ++i)
        history.observe(inSection("folder:" + std::to_string(i)));

    ASSERT_EQ(history.back.size(), 100u);
    EXPECT_EQ(history.back.front().section, "folder:1"); // folder:0 is gone
    EXPECT_EQ(history.back.back().section, "folder:100");
    EXPECT_EQ(history.current->section, "folder:101");

    // A move to the end and back keeps every snapshot; the next step trims to 100 again.
    history.move(false);
    history.move(true);
    EXPECT_EQ(history.back.size(), 100u);
    history.observe(inSection("favorites"));
    EXPECT_EQ(history.back.size(), 100u);
    EXPECT_EQ(history.back.front().section, "folder:2");
}

TEST(LibraryNavigationHistory, StepsBackAndForwardInOrder) {
    LibraryNavigationHistory history;
    for (const char* section : {"all", "favorites", "missing", "rosetta"})
        history.observe(inSection(section));

    EXPECT_EQ(history.move(false)->section, "missing");
    EXPECT_EQ(history.move(false)->section, "favorites");
    EXPECT_EQ(history.move(true)->section, "missing");
    EXPECT_EQ(history.current->section, "missing");
    ASSERT_EQ(history.back.size(), 2u);
    EXPECT_EQ(history.back.back().section, "favorites");
    ASSERT_EQ(history.forward.size(), 1u);
    EXPECT_EQ(history.forward.back().section, "rosetta");

    // A recorded change after going back drops the forward branch.
    history.observe(inSection("myDAWs"));
    EXPECT_TRUE(history.forward.empty());
    EXPECT_EQ(history.move(false)->section, "missing");
    EXPECT_EQ(history.move(true)->section, "myDAWs");
    EXPECT_EQ(history.move(true), std::nullopt);
}

TEST(LibraryNavigationHistory, MovesNeverLoseASnapshot) {
    LibraryNavigationHistory history;
    for (const char* section : {"all", "favorites", "missing"})
        history.observe(inSection(section));
    ASSERT_EQ(total(history), 3u);

    for (bool direction : {false, true, false, false, false, true, true, true, true, false}) {
        history.move(direction);
        EXPECT_EQ(total(history), 3u);
    }
    // An unrecorded change at a position reached by moving replaces that snapshot in place.
    history.move(false);
    auto typed = *history.current;
    typed.search = "comp";
    history.observe(typed);
    EXPECT_EQ(total(history), 3u);
    EXPECT_FALSE(history.forward.empty());
    history.move(true);
    EXPECT_EQ(history.move(false)->search, "comp");
}

TEST(LibraryNavigationHistory, ABackMoveReturnsToTheLastObservedTextAndSelection) {
    LibraryNavigationHistory history;
    history.observe(base());
    auto typed = base();
    typed.search = "reverb";
    typed.selection = {"x"};
    history.observe(typed);
    history.observe(inSection("favorites"));

    const auto target = history.move(false);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->search, "reverb");
    EXPECT_EQ(target->selection, std::set<std::string>{"x"});
}

} // namespace
