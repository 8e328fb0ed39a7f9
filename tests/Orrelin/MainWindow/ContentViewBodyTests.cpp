// The body of the library window: the launch task, the delayed search text, the reactions to its
// own state and to the store's requests, following the front DAW, and the repair after library
// changes.

#include "ContentViewFixture.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;

namespace {

// Starts most tests below from a window that has already appeared. They change the state through
// the fixture's change or write to the store, and then read what the model made of it.
class ContentViewBodyTest : public ContentViewTest {
protected:
    // Makes the model, reports the window as shown and lets 0.1 seconds pass before the test's own
    // steps begin.
    ContentViewModel& shown(const Library& l) {
        auto& m = make(l);
        m.appear();
        advance(0.1);
        return m;
    }
    ContentViewModel& shown() { return shown(library()); }
};

// Stands in for the real insert controller and keeps the plugin list of each call, so a test can
// tell that an insert was asked for and for which plugin, without a DAW.
class RecordingInsert final : public InsertController {
public:
    using InsertController::insert;
    // The callback is dropped, so these inserts are not reported as uses.
    void setOnUse(UseCallback) override {}
    void insert(const std::vector<Plugin>& plugins) override { inserted.push_back(plugins); }
    std::vector<std::vector<Plugin>> inserted;
};

} // namespace

// Every appearance runs the three services in this order: find the DAWs, prewarm the install
// dates, prepare the library. Widening the plugin list is different and happens once.
TEST_F(ContentViewBodyTest, TheLaunchTaskConfiguresDAWsPrewarmsAndPreparesOnEveryAppearance) {
    std::vector<std::string> log;
    openWith(library());
    ContentViewServices s;
    // The result is compared with the store's installed DAWs below, which shows that the model
    // passes it on.
    s.installedDAWs.detect = [&] {
        log.push_back("detect");
        return std::set<DAWTarget>{DAWTarget::reaper};
    };
    s.prewarmInstallDates = [&] { log.push_back("prewarm"); };
    s.prepareLibrary = [&]() -> QCoro::Task<> {
        log.push_back("prepare");
        co_return;
    };
    // Stored before the model exists, so the first appearance finds a width of 300 and raises it
    // to 420.
    settings.setValue(ContentViewSettings::pluginListWidthKey, 300.0);
    vm = std::make_unique<ContentViewModel>(*store, settings, scheduler, std::move(s));
    vm->appear();
    // No time is advanced after appear, so the whole task has run by the time it returns. The
    // coroutine above has nothing to wait for and ends at once.
    EXPECT_EQ(log, (std::vector<std::string>{"detect", "prewarm", "prepare"}));
    EXPECT_EQ(store->hosts().installedDAWs(), std::set<DAWTarget>{DAWTarget::reaper});
    EXPECT_EQ(view.savedPluginListWidth(), 420) << "widened once";
    EXPECT_TRUE(view.widePluginListDefaultApplied());
    ASSERT_TRUE(vm->navigationHistory.current) << "recorded at once";

    // Set back to the old width by hand. The flag from the first appearance is on now, so the
    // second one must leave the choice alone.
    view.setSavedPluginListWidth(300);
    vm->appear();
    // Three services over two appearances make six entries.
    EXPECT_EQ(log.size(), 6u);
    EXPECT_EQ(view.savedPluginListWidth(), 300) << "only the first time";
}

// Each keystroke starts the pause anew. The first letter is typed at 0 s and its pause is at most
// 0.16 s long, yet the text is still empty at 0.2 s, because the second letter came at 0.1 s.
TEST_F(ContentViewBodyTest, TheSearchTextReachesTheQueriesAfterThePauseAndAnEmptyOneAtOnce) {
    auto& m = shown();
    for (const char* typed : {"e", "ec", "ech"}) {
        change([&](auto& s) { s.search = typed; });
        advance(0.1);
        EXPECT_EQ(m.state.filteredSearch, "") << typed;
    }
    // The last letter was typed at 0.2 s and the loop ended at 0.3 s. Another 0.06 makes 0.16 s
    // since that letter, which is past the pause.
    advance(0.06);
    EXPECT_EQ(m.state.filteredSearch, "ech");
    // No time passes between clearing and the check: an empty text skips the pause, so the full
    // list is back at once.
    change([](auto& s) { s.search.clear(); });
    EXPECT_EQ(m.state.filteredSearch, "");
}

// How much a section change resets depends on where it leads. Another spelling of the same maker
// keeps the filters, a saved search applies its own criteria, and other places reset the filters
// but keep the search text.
TEST_F(ContentViewBodyTest, SectionChangesResetTheFiltersByTheirRules) {
    Library l = library();
    PluginSearchCriteria criteria;
    criteria.query = "hall";
    l.savedSearches = std::vector<SavedPluginSearch>{SavedPluginSearch{"S", "Reverbs", criteria}};
    // The alias gives "Acme Pro" and "Acme" the same maker key, which the first section change
    // relies on.
    l.manufacturerAliases =
        std::map<std::string, std::string>{{ManufacturerCatalog::sourceKey("Acme Pro"), "Acme"}};
    auto& m = shown(l);
    // Sets every filter to a value other than its default, so that a reset can be seen. It is
    // called again later because the changes in between clear the filters.
    auto filtersOn = [&] {
        change([](ContentViewState& s) {
            s.selectedCategories = {"Dynamik"};
            s.format = "AU";
            s.makerCategories = {{"Acme", {"EQ"}}};
            s.selectedDisabled = "d";
            s.selectedHidden = "h";
            s.inspector = true;
            s.selected = "x";
        });
    };

    change([](auto& s) { s.section = "maker:Acme"; });
    filtersOn();
    change([](auto& s) { s.section = "maker:Acme Pro"; });
    EXPECT_EQ(m.state.manufacturer, "Acme Pro") << "same maker key: only the name";
    EXPECT_EQ(m.state.format, "AU");
    EXPECT_EQ(m.state.selectedCategories, std::set<std::string>{"Dynamik"});

    // Applying the saved search does not touch the selections in the disabled and hidden lists.
    change([](auto& s) { s.section = "saved:S"; });
    EXPECT_EQ(m.state.search, "hall") << "the saved search applied";
    EXPECT_EQ(m.state.selectedDisabled, "d");
    EXPECT_EQ(m.state.selectedHidden, "h");

    // This section shows the disabled list, so that list's selection stays, while the hidden one
    // is dropped and the inspector closes.
    change([](auto& s) { s.section = "disabledPlugins"; });
    EXPECT_EQ(m.state.selectedDisabled, "d");
    EXPECT_EQ(m.state.selectedHidden, std::nullopt);
    EXPECT_FALSE(m.state.inspector);
    EXPECT_EQ(m.state.manufacturer, "Alle Hersteller");
    EXPECT_EQ(m.state.format, "Alle Formate");
    EXPECT_TRUE(m.state.makerCategories.empty());

    filtersOn();
    // A maker with another key: the filters go, and so does the selection in the disabled list,
    // which has no use here.
    change([](auto& s) { s.section = "maker:Zeta"; });
    EXPECT_EQ(m.state.manufacturer, "Zeta");
    EXPECT_EQ(m.state.selectedDisabled, std::nullopt);
    EXPECT_TRUE(m.state.selectedCategories.empty());
    EXPECT_EQ(m.state.search, "hall") << "the search text stays";
}

// A subtype stays selected while its category is. Compressor belongs to Dynamik and parametric to
// EQ, so dropping Dynamik takes the compressor with it and leaves the other.
TEST_F(ContentViewBodyTest, SubtypesFollowTheirCategories) {
    auto& m = shown();
    change([](auto& s) {
        s.selectedCategories = {"Dynamik", "EQ"};
        s.selectedSubtypes = {PluginSubtype::compressor, PluginSubtype::parametric};
    });
    change([](auto& s) { s.selectedCategories = {"EQ"}; });
    EXPECT_EQ(m.state.selectedSubtypes, std::set<PluginSubtype>{PluginSubtype::parametric});
}

// A request from outside inserts the plugin of the one selected row or, with no row selected, the
// shown plugin. In the other cases it gives a hint and inserts nothing.
TEST_F(ContentViewBodyTest, TheInsertRequestNeedsExactlyOnePlugin) {
    RecordingInsert* insert = nullptr;
    // Must be set before openWith, which creates the controller through it. Ownership goes to the
    // caller and the test keeps a plain pointer to look at the recorded calls.
    services.makeInsertController = [&insert]() -> std::unique_ptr<InsertController> {
        auto controller = std::make_unique<RecordingInsert>();
        insert = controller.get();
        return controller;
    };
    openWith(library());
    ASSERT_NE(insert, nullptr);
    ContentViewServices s;
    s.showInsertToast = [this](const std::string& text) { toasts.push_back(text); };
    vm = std::make_unique<ContentViewModel>(*store, settings, scheduler, std::move(s));
    auto& m = *vm;
    m.appear();

    struct Case {
        std::set<std::string> rows;
        std::optional<std::string> selected;
        std::optional<std::string> toast;
    };
    // The third row holds an id the library does not know, which counts as no selection. In the
    // last row both a table row and a shown plugin are set, and the table row wins: echo is
    // inserted, not hall.
    const std::vector<Case> cases{
        {{}, std::nullopt, "Wähle zuerst ein Plugin aus."},
        {{hall.id, echo.id}, std::nullopt, "Wähle genau ein Plugin zum Einsetzen."},
        {{"gone"}, std::nullopt, "Wähle zuerst ein Plugin aus."},
        {{}, hall.id, std::nullopt},
        {{echo.id}, hall.id, std::nullopt},
    };
    for (const auto& c : cases) {
        toasts.clear();
        insert->inserted.clear();
        m.state.selectedRows = c.rows;
        m.state.selected = c.selected;
        // A new random id for each case makes every request differ from the one before.
        store->requests().setInsertSelectionRequest(Uuid::random());
        if (c.toast) {
            EXPECT_EQ(toasts, std::vector<std::string>{*c.toast});
            EXPECT_TRUE(insert->inserted.empty());
        } else {
            EXPECT_TRUE(toasts.empty());
            ASSERT_EQ(insert->inserted.size(), 1u);
            EXPECT_EQ(insert->inserted[0].front().id, c.rows.empty() ? *c.selected : *c.rows.begin());
        }
    }
}

// When an application comes to the front, the window moves to that DAW's section and adds it to
// the installed ones. Each row after the first sets up one obstacle, and either both effects
// happen or neither.
TEST_F(ContentViewBodyTest, TheFrontDAWIsFollowedOnlyWhenNothingElseHoldsTheWindow) {
    const std::string reaper = daw::bundleID(DAWTarget::reaper);
    struct Case {
        const char* name;
        std::function<void(ContentViewModel&)> setUp;
        std::optional<std::string> app;
        bool follows;
    };
    const std::vector<Case> cases{
        {"plain", [](auto&) {}, reaper, true},
        {"setting off", [&](auto&) { view.setFollowActiveDAW(false); }, reaper, false},
        {"no DAW", [](auto&) {}, std::string("org.example.editor"), false},
        {"no identifier", [](auto&) {}, std::nullopt, false},
        {"tool open", [&](auto&) { store->requests().setWorkspaceTool(WorkspaceTool::project); }, reaper,
         false},
        {"panel",
         [&](auto& m) {
             change([](auto& s) { s.section = "cleanup"; });
             (void)m;
         },
         reaper, false},
        {"busy", [&](auto&) { store->scans().setScanning(true); }, reaper, false},
        {"scan sheet", [&](auto& m) { m.state.scanPresentation = ScanPresentation{}; }, reaper, false},
    };
    for (const auto& c : cases) {
        auto& m = shown();
        // Switched on again for each case, because the settings outlive the model and the second
        // case turns this one off.
        view.setFollowActiveDAW(true);
        c.setUp(m);
        // Read after the setup, since the panel case itself changes the section to "cleanup".
        const std::string before = m.state.section;
        m.applicationActivated(c.app);
        EXPECT_EQ(m.state.section, c.follows ? "daw:reaper" : before) << c.name;
        EXPECT_EQ(store->hosts().installedDAWs().contains(DAWTarget::reaper), c.follows) << c.name;
    }
}

// The field depends on what the window shows: the gallery's, the detail's once a plugin is open,
// or the narrow layout's at a width of 700.
TEST_F(ContentViewBodyTest, ASearchFocusRequestPicksTheFieldOfThePlace) {
    auto& m = shown();
    // Neither this section nor the open tool has the gallery's field on show. The request
    // therefore goes to "all" and closes the tool before it names the field.
    change([](auto& s) { s.section = "purchases"; });
    store->requests().setWorkspaceTool(WorkspaceTool::compare);
    store->requests().setSearchFocusRequest(Uuid::random());
    EXPECT_EQ(m.state.section, "all");
    EXPECT_EQ(store->requests().workspaceTool(), std::nullopt);
    EXPECT_EQ(m.state.requestedSearchField, "gallery");
    m.open(hall, 0);
    store->requests().setSearchFocusRequest(Uuid::random());
    EXPECT_EQ(m.state.requestedSearchField, "detail");
    m.windowWidth = 700;
    store->requests().setSearchFocusRequest(Uuid::random());
    EXPECT_EQ(m.state.requestedSearchField, "narrow");
}

// The request waits in the store until a window can carry it out. Building the model is not
// enough; appear opens the detail, closes the open tool and clears the request, so that it is not
// carried out twice.
TEST_F(ContentViewBodyTest, ADetailRequestMadeBeforeTheWindowIsCarriedOutWhenItAppears) {
    openWith(library());
    store->requests().setRequestedPluginDetail(echo.id);
    store->requests().setWorkspaceTool(WorkspaceTool::settings);
    vm = std::make_unique<ContentViewModel>(*store, settings, scheduler, ContentViewServices{});
    EXPECT_FALSE(vm->state.inspector);
    vm->appear();
    EXPECT_EQ(store->requests().requestedPluginDetail(), std::nullopt) << "consumed";
    EXPECT_EQ(store->requests().workspaceTool(), std::nullopt);
    EXPECT_EQ(vm->state.selected, echo.id);
    EXPECT_EQ(vm->state.detailTab, 0);
    EXPECT_TRUE(vm->state.inspector);

    // Closing the inspector first sets up a request made while the window is shown. That one is
    // carried out at once, with no further appear.
    vm->state.inspector = false;
    store->requests().setRequestedPluginDetail(hall.id);
    EXPECT_EQ(vm->state.selected, hall.id) << "and while it is shown";
}

// The sidebar's formats are a comma-separated text in the settings. Empty entries from doubled or
// trailing commas do no harm.
TEST_F(ContentViewBodyTest, AFormatSectionFallsBackWhenTheSidebarDropsItsFormat) {
    auto& m = shown();
    view.setSidebarFormats("AAX,VST3");
    change([](auto& s) { s.section = "format:VST3"; });
    // VST3 is still listed behind the empty entry, so the section stays.
    view.setSidebarFormats("AAX,,VST3");
    m.update();
    EXPECT_EQ(m.state.section, "format:VST3");
    // AU is not in the list, so after the update the window is back at "all" instead of in a
    // section the sidebar does not offer.
    change([](auto& s) { s.section = "format:AU"; });
    view.setSidebarFormats("AAX,VST3,");
    m.update();
    EXPECT_EQ(m.state.section, "all");
}

// After the alias, Zeta counts as Acme. The window must follow to the joined maker, and the
// category choices of both must be united under the remaining name, or the Zeta entry would no
// longer match any maker.
TEST_F(ContentViewBodyTest, AnAliasThatJoinsTwoMakersJoinsTheirCategoriesAndMovesTheSection) {
    auto& m = shown();
    change([](auto& s) { s.section = "maker:Zeta"; });
    // A separate change after the section's, because a section change can clear the categories
    // chosen per maker.
    change([](auto& s) { s.makerCategories = {{"Zeta", {"Delay"}}, {"Acme", {"Dynamik"}}}; });
    Library aliased = store->document().library();
    aliased.manufacturerAliases =
        std::map<std::string, std::string>{{ManufacturerCatalog::sourceKey("Zeta"), "Acme"}};
    store->document().setLibrary(aliased);
    EXPECT_EQ(m.state.manufacturer, "Acme");
    EXPECT_EQ(m.state.section, "maker:Acme");
    EXPECT_EQ(m.state.makerCategories,
              (std::map<std::string, std::set<std::string>>{{"Acme", {"Delay", "Dynamik"}}}));
}

// The repair depends on what is left: with other results the first one is selected and the details
// stay open, with none the details close, and a maker without visible plugins gives up its
// section.
TEST_F(ContentViewBodyTest, HidingTheShownPluginSelectsTheFirstResultOrClosesTheDetails) {
    auto& m = shown();
    change([](auto& s) { s.section = "maker:Beta Audio"; });
    m.open(parametric, 1);
    // One copy is edited step by step, so the plugins hidden earlier stay hidden in the later
    // steps.
    Library changed = store->document().library();
    changed.details[parametric.id].visibility = LibraryVisibility::hidden;
    store->document().setLibrary(changed);
    EXPECT_EQ(m.state.selected, hall.id);
    EXPECT_TRUE(m.state.inspector);

    // Archived counts as not visible, just like hidden. With parametric already gone, this was the
    // maker's last visible plugin.
    changed.details[hall.id].visibility = LibraryVisibility::archived;
    store->document().setLibrary(changed);
    EXPECT_EQ(m.state.section, "all") << "the maker has no visible plug-in left";

    change([](auto& s) { s.section = "favorites"; });
    m.open(echo, 0);
    // Favourites has no result to fall back on, so the selection is emptied and the inspector
    // closed.
    changed.details[echo.id].visibility = LibraryVisibility::hidden;
    store->document().setLibrary(changed);
    EXPECT_EQ(m.state.selected, std::nullopt);
    EXPECT_FALSE(m.state.inspector);
}

// Table rows and the shown plugin are kept in step both ways: a row change moves the shown plugin,
// and a change of the results moves the shown plugin and its row.
TEST_F(ContentViewBodyTest, ResultsAndRowChangesKeepTheSelectionInStep) {
    auto& m = shown();
    m.open(hall, 3);
    // First puts the row of the opened plugin in place, so the next change is a move from one row
    // to another.
    change([](auto& s) { s.selectedRows = {s.selected.value()}; });
    change([&](auto& s) { s.selectedRows = {echo.id}; });
    EXPECT_EQ(m.state.selected, echo.id) << "one row selects its plug-in";
    EXPECT_TRUE(m.state.selectionFromList);

    // Echo is not among the reverbs. The first result takes its place, the detail is at tab 0
    // although it was opened at 3, and the row selection is emptied.
    change([](auto& s) { s.selectedCategories = {"Reverb"}; });
    EXPECT_EQ(m.state.selected, hall.id) << "the shown plug-in left the results: the first result";
    EXPECT_EQ(m.state.detailTab, 0);
    EXPECT_TRUE(m.state.selectedRows.empty());
    // With the filter gone the shown plugin is hall, and its row is selected again without a
    // click.
    change([](auto& s) { s.selectedCategories.clear(); });
    EXPECT_EQ(m.state.selectedRows, std::set<std::string>{hall.id}) << "still listed: its row selected";
}
