// The browser frame's pieces: library titles, the filter and scan menus, the browser controls'
// rows, the narrow column and its scope menu, the tool header, the report viewport and the
// toolbar origin; one widget test each and screenshots in both schemes.

#include "Orrelin/MainWindow/Browser/BrowserControls.h"
#include "Orrelin/MainWindow/Browser/BrowserControlsView.h"
#include "Orrelin/MainWindow/Browser/BrowserFrame.h"
#include "Orrelin/MainWindow/Browser/CategoryChipRow.h"
#include "Orrelin/MainWindow/Browser/FilterMenu.h"
#include "Orrelin/MainWindow/Browser/FilterMenuFill.h"
#include "Orrelin/MainWindow/Browser/LibrarySearchBar.h"
#include "Orrelin/MainWindow/Browser/LibraryTitle.h"
#include "Orrelin/MainWindow/Browser/MenuLabelButton.h"
#include "Orrelin/MainWindow/Browser/NarrowLibrary.h"
#include "Orrelin/MainWindow/Browser/NarrowLibraryView.h"
#include "Orrelin/MainWindow/Browser/ScanMenu.h"
#include "Orrelin/MainWindow/Browser/SortMenuButton.h"
#include "Orrelin/MainWindow/Window/MainWindowSlot.h"
#include "Orrelin/MainWindow/Window/ToolbarOrigin.h"
#include "Orrelin/MainWindow/Workspace/ReportViewport.h"
#include "Orrelin/MainWindow/Workspace/WorkspaceHeader.h"
#include "Orrelin/Store/StoreFixture.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioSegmentedPicker.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "PluginCore/Classification/PluginChannels.h"
#include "support/SimulatedSystemAppearance.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace qel;

namespace {

// Gives the browser's models one shared state, view settings and store. The models write into
// these members, which is why the tests change a field, call a model and then read the field back.
// The application object is created in the constructor because the widget tests derive from this
// fixture too.
class BrowserTest : public test::StoreTest {
protected:
    BrowserTest() : viewSettings(settings) {
        test::styleKitApplication();
        open();
    }
    BrowserContext context() {
        // The last part is the callback the models run after a change. Here it only counts, so a
        // test can tell that a change was announced.
        return {state, viewSettings, *store, [this] { ++changes; }};
    }

    ContentViewState state;
    ContentViewSettings viewSettings;
    int changes = 0;
};

// Separators appear as a dash and keep their place, so an index into the list is also an index
// into menu.actions().
QStringList titles(const QMenu& menu) {
    QStringList out;
    for (const QAction* action : menu.actions())
        out << (action->isSeparator() ? QStringLiteral("—") : action->text());
    return out;
}

// ---- Library title ---------------------------------------------------------------------------

TEST_F(BrowserTest, TheLibraryTitleFollowsTheFirstMatchingRule) {
    // One saved search and one folder with known ids. The case "saved:gone" below names an id that
    // is deliberately not in this library.
    Library library;
    SavedPluginSearch saved;
    saved.id = "s1";
    saved.name = "Meine Suche";
    library.savedSearches = std::vector<SavedPluginSearch>{saved};
    PluginFolder mix;
    mix.id = "f1";
    mix.name = "Mix";
    library.folders = std::vector<PluginFolder>{mix};
    store->document().setLibrary(library);

    // Rows are chosen so that two rules compete. With "format:VST3" the chosen maker wins over the
    // format, while a folder, a DAW and a saved search win over the maker. An unknown saved search
    // falls back to the restored scope, and "hiddenPlugins" ends at the general title.
    struct Case {
        std::string section, restored, maker, title;
    };
    for (const auto& c : {
             Case{"all", "all", ContentViewState::allManufacturers, "Alle Plugins"},
             Case{"format:VST3", "all", ContentViewState::allManufacturers, "VST3"},
             Case{"format:VST3", "all", "FabFilter", "FabFilter"},
             // A saved search keeps its name even though its scope has a title of its own.
             Case{"saved:s1", "rosetta", "FabFilter", "Meine Suche"},
             Case{"saved:gone", "rosetta", ContentViewState::allManufacturers, "Braucht Rosetta"},
             Case{"folder:f1", "all", "FabFilter", "Mix"},
             Case{"daw:logic", "all", "FabFilter", "Logic Pro"},
             Case{"myDAWs", "all", ContentViewState::allManufacturers, "Meine DAWs"},
             Case{"favorites", "all", ContentViewState::allManufacturers, "Favoriten"},
             Case{"missing", "all", ContentViewState::allManufacturers, "Noch ergänzen"},
             Case{"hiddenPlugins", "all", ContentViewState::allManufacturers, "Alle Plugins"},
         }) {
        state.section = c.section;
        state.restoredScope = c.restored;
        state.manufacturer = c.maker;
        EXPECT_EQ(LibraryTitle::title(state, store->document().library()), c.title) << c.section;
    }
    // For the whole library the heading is the shorter "Plugins" where title() says "Alle
    // Plugins"; for favorites both give the same text.
    state.section = "all";
    state.manufacturer = ContentViewState::allManufacturers;
    EXPECT_EQ(LibraryTitle::heading(state, store->document().library()), "Plugins");
    state.section = "favorites";
    EXPECT_EQ(LibraryTitle::heading(state, store->document().library()), "Favoriten");
}

// ---- Filter menu -----------------------------------------------------------------------------

TEST_F(BrowserTest, TheFilterMenuLabelSumsUpTheActiveFilters) {
    FilterMenu menu(context(), {});
    EXPECT_EQ(menu.label(), "Filter");
    // The menu was built before these changes, so the label has to be worked out from the state on
    // every call. The parts follow in the order format, channels.
    state.format = "VST3";
    state.channels = PluginChannels::Filter::stereo;
    EXPECT_EQ(menu.label(), "Filter · VST3 · Stereo");
}

TEST_F(BrowserTest, TheFilterMenuOffersItsChoicesWithTheCurrentOnesChecked) {
    // Empty means that no DAW restricts the formats. The menu's source captures this variable by
    // reference, so assigning it later changes what the same menu offers.
    std::optional<std::vector<PluginFormat>> compatible;
    FilterMenu menu(context(), {[] {
                                    return std::vector<std::string>{"Acme", "FabFilter"};
                                },
                                [&] { return compatible; }});
    state.manufacturer = "FabFilter";
    state.selectedCategories = {"EQ"};
    // The stored value is the short "Einzeln", while the menu shows it as "Einzelne Plugins".
    viewSettings.setGrouping("Einzeln");
    const auto items = menu.items();
    ASSERT_EQ(items.size(), 6u);

    // Returns the titles of an item's choices and, separately, of the checked ones, both in menu
    // order.
    const auto checkedTitles = [](const FilterMenu::Item& item) {
        QStringList all, checked;
        for (const auto& choice : item.choices) {
            all << choice.title;
            if (choice.checked)
                checked << choice.title;
        }
        return std::pair{all, checked};
    };
    struct Case {
        QString title;
        QStringList choices, checked;
    };
    const std::vector<Case> expected{
        {"Hersteller", {"Alle Hersteller", "Acme", "FabFilter"}, {"FabFilter"}},
        {"Format", {"Alle Formate", "AU", "VST", "VST3", "AAX", "Logic", "REAPER"}, {"Alle Formate"}},
        {"Kanäle", {"Alle Kanäle", "Mono", "Stereo", "Mehrkanal (5.1 und mehr)"}, {"Alle Kanäle"}},
        {"Pro Tools DSP", {"AAX Native & DSP", "AAX mit DSP", "AAX ohne DSP"}, {"AAX Native & DSP"}},
        {"Gruppieren",
         {"Plugin-Gruppen", "Nach Hersteller", "Nach Kategorie", "Einzelne Plugins"},
         {"Einzelne Plugins"}},
    };
    // Two indices are needed because the category item has no entry in expected. At i = 4 it is
    // skipped and e stays at 4, so items[5], the grouping, is compared with expected[4].
    for (std::size_t i = 0, e = 0; i < items.size(); ++i) {
        if (items[i].kind == FilterMenu::Item::Kind::categories)
            continue;
        const auto [all, checked] = checkedTitles(items[i]);
        EXPECT_EQ(items[i].title, expected[e].title);
        EXPECT_EQ(all, expected[e].choices) << expected[e].title.toStdString();
        EXPECT_EQ(checked, expected[e].checked) << expected[e].title.toStdString();
        ++e;
    }
    const auto& categories = items[4];
    EXPECT_TRUE(categories.submenu);
    EXPECT_EQ(categories.choices.front(), (FilterMenu::Choice{"Alle Kategorien", false, false}));
    // The 15 categories plus the leading "Alle Kategorien", which is unchecked here because EQ is
    // selected.
    EXPECT_EQ(categories.choices.size(), 16u);
    EXPECT_EQ(checkedTitles(categories).second, QStringList{"EQ"});

    // A DAW in the sidebar narrows the formats to its own, in its order.
    compatible = std::vector<PluginFormat>{PluginFormat::aax};
    // items() is called again because the vector fetched above is a snapshot from before the
    // restriction. "Alle Formate" stays in front of the narrowed list.
    EXPECT_EQ(checkedTitles(menu.items()[1]).first, (QStringList{"Alle Formate", "AAX"}));
}

TEST_F(BrowserTest, FilterChoicesWriteTheStateAndEmptyThePerMakerCategories) {
    FilterMenu menu(context(), {[] { return std::vector<std::string>{"Acme", "FabFilter"}; }, {}});
    // Fills both the per-maker and the general categories, so that each choice has something to
    // clear or to keep.
    const auto reset = [&] {
        state.makerCategories = {{"Acme", {"EQ"}}};
        state.selectedCategories = {"EQ"};
    };
    // Maker: always clears the categories; moves a maker section along.
    reset();
    state.section = "maker:Acme";
    // choose() takes the item's index and the choice's index within it: 0 is the maker item, and
    // choice 2 is the second maker because 0 stands for all makers.
    menu.choose(0, 2);
    EXPECT_EQ(state.manufacturer, "FabFilter");
    EXPECT_EQ(state.section, "maker:FabFilter");
    EXPECT_TRUE(state.selectedCategories.empty());
    // Without a single maker a maker section has nothing to show, so the section returns to "all".
    menu.choose(0, 0);
    EXPECT_EQ(state.section, "all");
    state.section = "favorites";
    // A section that is not a maker's stays put; only the maker filter changes.
    menu.choose(0, 1);
    EXPECT_EQ(state.section, "favorites");

    // Format, channels, engine and grouping keep the chosen categories.
    for (const auto& [item, choice] :
         std::vector<std::pair<std::size_t, std::size_t>>{{1, 3}, {2, 3}, {3, 1}, {5, 1}}) {
        reset();
        // The pairs stand for VST3, multichannel, AAX with DSP and grouping by maker. The choices
        // add up over the loop, since reset() touches the categories alone, so all four can be
        // checked after it.
        menu.choose(item, choice);
        EXPECT_TRUE(state.makerCategories.empty()) << item;
        EXPECT_EQ(state.selectedCategories, std::set<std::string>{"EQ"}) << item;
    }
    EXPECT_EQ(state.format, "VST3");
    EXPECT_EQ(state.channels, PluginChannels::Filter::multichannel);
    EXPECT_EQ(state.engine, ProToolsDSP::Filter::dsp);
    EXPECT_EQ(viewSettings.grouping(), "Hersteller");

    reset();
    // Choice 0 of the category item clears the general and the per-maker selection together;
    // choice 1 then selects the first real category.
    menu.choose(4, 0);
    EXPECT_TRUE(state.selectedCategories.empty());
    EXPECT_TRUE(state.makerCategories.empty());
    menu.choose(4, 1);
    EXPECT_EQ(state.selectedCategories.size(), 1u);
    EXPECT_GT(changes, 0);
}

TEST_F(BrowserTest, TheFilterMenuFillsAPlatformMenuThatWritesBack) {
    // Default sources provide neither makers nor compatible formats, and the menu still has to
    // fill. The model is shared with the menu, so triggering an action shows up in model->label().
    auto model = std::make_shared<FilterMenu>(context(), FilterMenu::Sources{});
    QMenu menu;
    fillFilterMenu(menu, model);
    QAction* stereo = nullptr;
    // Looks at the menu's direct actions and not inside submenus, so the channel choices have to
    // lie on the top level.
    for (QAction* action : menu.actions())
        if (action->text() == "Stereo")
            stereo = action;
    ASSERT_NE(stereo, nullptr);
    stereo->trigger();
    EXPECT_EQ(state.channels, PluginChannels::Filter::stereo);
    EXPECT_EQ(model->label(), "Filter · Stereo");
}

// ---- Scan menu -------------------------------------------------------------------------------

class ScanMenuTest : public BrowserTest {
protected:
    // results points into the plug-ins held by the store. The library must not be replaced after
    // this, or the pointers would dangle.
    ScanMenuTest() {
        store->document().setLibrary(
            test::libraryWith({test::makePlugin("Alpha"), test::makePlugin("Beta")}));
        for (const auto& plugin : store->document().library().plugins)
            results.push_back(&plugin);
    }
    // Builds a new model on each call. It reads results and width through the callbacks, so a test
    // sets those members and does not have to pass them in.
    ScanMenu menu() {
        return ScanMenu(context(), {[this] { return results; }, [this] { return width; },
                                    [this](double w, double h) { resized = QSizeF(w, h); }});
    }
    std::vector<const Plugin*> results;
    double width = 1320;
    // Stays empty until the menu asks for a new window size, which makes "not asked" testable.
    std::optional<QSizeF> resized;
};

TEST_F(ScanMenuTest, EntriesAndTheirEnabledStatesFollowTheStore) {
    using Kind = ScanMenu::Item::Kind;
    // One row describes the store's state and the entries it must lead to. Being busy turns off
    // the scan modes and also the retaking of pictures, even when there are results. Deferred
    // plug-ins add their entry without a divider, and the two reports share one divider.
    struct Case {
        bool busy;
        bool results;
        std::size_t deferred;
        bool batch, lookup;
        std::vector<ScanMenu::Item> items;
    };
    const ScanMenu::Item modes{Kind::scanModes, {}, true}, modesOff{Kind::scanModes, {}, false},
        divider{Kind::divider, {}, true}, retake{Kind::retakeMissing, "Fehlende Bilder aufnehmen …", true},
        retakeOff{Kind::retakeMissing, "Fehlende Bilder aufnehmen …", false},
        sources{Kind::imageSources, "Bildquellen öffnen", true},
        deferred{Kind::deferred, "Zurückgestellte Plugins (3) …", true},
        batch{Kind::auBatchReport, "Bericht zu Plugin-Aufnahmen …", true},
        lookup{Kind::lookupReport, "Bericht zur Herstellerrecherche …", true};
    for (const auto& c : std::vector<Case>{
             {false, true, 0, false, false, {modes, divider, retake, sources}},
             {false, false, 0, false, false, {modes, divider, retakeOff, sources}},
             {true, true, 3, true, false, {modesOff, divider, retakeOff, sources, deferred, divider, batch}},
             {false, true, 0, false, true, {modes, divider, retake, sources, divider, lookup}},
             {false, true, 0, true, true, {modes, divider, retake, sources, divider, batch, lookup}},
         }) {
        // Each row sets every value, including the empty ones, so nothing carries over from the
        // row before.
        store->scans().setScanning(c.busy);
        store->deferred().setDeferredPlugins(std::vector<DeferredPlugin>(c.deferred));
        store->captures().setAUBatchReport(
            c.batch ? std::optional<AUCaptureBatchReport>(AUCaptureBatchReport{}) : std::nullopt);
        store->research().setImageLookupReport(
            c.lookup ? std::optional<ImageLookupReport>(ImageLookupReport{}) : std::nullopt);
        if (!c.results)
            results.clear();
        EXPECT_EQ(menu().items(), c.items) << c.busy << c.results << c.deferred << c.batch << c.lookup;
        // Refills the list for the next row if this one cleared it. After clearing, both plug-ins
        // are added again; if the two are still there, the size check adds nothing.
        for (const auto& plugin : store->document().library().plugins)
            if (results.size() < 2)
                results.push_back(&plugin);
    }
}

TEST_F(ScanMenuTest, AScanStartsFromTheDefaultsButNeverDeferredOnly) {
    ScanOptions defaults(ScanMode::web);
    // deferredOnly is set in the defaults so that its absence after startScan() proves it was
    // dropped, while the license choice shows that other defaults are carried over. The mode comes
    // from the argument, not from the defaults.
    defaults.deferredOnly = true;
    defaults.licenseInteraction = LicenseInteraction::wait;
    store->settings().setDefaultScanOptions(defaults);
    auto scan = menu();
    scan.startScan(ScanMode::prices);
    ASSERT_TRUE(state.scanPresentation);
    EXPECT_EQ(state.scanPresentation->options.mode, ScanMode::prices);
    EXPECT_FALSE(state.scanPresentation->options.deferredOnly);
    EXPECT_EQ(state.scanPresentation->options.licenseInteraction, LicenseInteraction::wait);
    // The current results are offered as the selection, but it is not fixed, unlike the one for
    // retaking pictures.
    EXPECT_FALSE(state.scanPresentation->fixedSelection);
    EXPECT_EQ(state.scanPresentation->selectionIDs,
              (std::vector<std::string>{results[0]->id, results[1]->id}));
}

TEST_F(ScanMenuTest, MissingPicturesAreRetakenForExactlyThosePlugins) {
    auto scan = menu();
    scan.retakeMissingPictures();
    ASSERT_TRUE(state.scanPresentation);
    const auto& options = state.scanPresentation->options;
    EXPECT_TRUE(state.scanPresentation->fixedSelection);
    EXPECT_EQ(options.mode, ScanMode::plugins);
    EXPECT_EQ(options.licenseInteraction, LicenseInteraction::wait);
    EXPECT_FALSE(options.replaceWebArtwork);
    // Both test plug-ins count as lacking a picture. Their ids go into the options themselves, in
    // the order of the results, and together with fixedSelection limit the scan to them.
    EXPECT_EQ(options.pluginIDs, (std::vector<std::string>{results[0]->id, results[1]->id}));
    EXPECT_FALSE(options.compatibleDAWsOnly);
    EXPECT_FALSE(options.retakeExistingArtwork);
}

TEST_F(ScanMenuTest, ImageSourcesWidenANarrowWindowOnly) {
    // 829 and 830 sit on either side of the limit: the first still asks for a wider window, the
    // second does not.
    for (const double w : {800.0, 829.0, 830.0, 1320.0}) {
        width = w;
        // Both values are set anew for each width, otherwise a resize or a closed inspector from
        // the previous pass would hide a failure.
        resized.reset();
        state.inspector = true;
        menu().openImageSources();
        EXPECT_EQ(state.section, "artworkSources");
        EXPECT_FALSE(state.inspector);
        EXPECT_EQ(resized.has_value(), w < 830) << w;
        // The size is read only if there is one, since dereferencing an empty optional is
        // undefined.
        if (resized) {
            EXPECT_EQ(*resized, QSizeF(1080, 700));
        }
    }
}

TEST_F(ScanMenuTest, ThePlatformMenuDisablesTheScanEntriesWhileBusy) {
    store->scans().setScanning(true);
    store->deferred().setDeferredPlugins(std::vector<DeferredPlugin>(1));
    auto scan = menu();
    QMenu platform;
    scan.fill(platform);
    const auto texts = titles(platform);
    // Guards the accesses to the first and last entry. The platform menu is longer than items()
    // because the single scan modes item turns into one action per mode.
    ASSERT_GE(texts.size(), 9);
    EXPECT_EQ(texts[0], "Installierte Plugins erfassen …");
    EXPECT_EQ(texts.last(), "Zurückgestellte Plugins (1) …");
    for (QAction* action : platform.actions()) {
        if (action->isSeparator())
            continue;
        // Opening the image sources and viewing the deferred plug-ins start no scan, so they stay
        // enabled while one is running.
        const bool stays =
            action->text() == "Bildquellen öffnen" || action->text().startsWith("Zurückgestellte");
        EXPECT_EQ(action->isEnabled(), stays) << action->text().toStdString();
    }
    // The deferred entry is last because no report is set; a report would add entries after it.
    platform.actions().last()->trigger();
    EXPECT_TRUE(state.showDeferred);
}

// ---- Browser controls ------------------------------------------------------------------------

TEST_F(BrowserTest, TheControlsRowsDifferBetweenGridAndList) {
    BrowserControls controls(context(), {});
    viewSettings.setGrid(true);
    // rows() returns a snapshot, so it has to be fetched again after each change to the settings
    // or the state.
    auto rows = controls.rows();
    EXPECT_TRUE(rows.titleRow);
    EXPECT_EQ(rows.heading, "Plugins");
    EXPECT_TRUE(rows.cardSizePicker);
    EXPECT_FALSE(rows.viewPickerInSearchRow);
    EXPECT_EQ(rows.searchRowTopInset, 8);
    EXPECT_FALSE(rows.menuRowCaption);
    EXPECT_FALSE(rows.folderAddButton);

    // The list has no title row. Its name moves into the menu row as a caption and the view picker
    // moves into the search row.
    viewSettings.setGrid(false);
    rows = controls.rows();
    EXPECT_FALSE(rows.titleRow);
    EXPECT_FALSE(rows.cardSizePicker);
    EXPECT_TRUE(rows.viewPickerInSearchRow);
    EXPECT_EQ(rows.searchRowTopInset, 10);
    EXPECT_EQ(rows.menuRowCaption, QString("Alle Plugins"));
}

TEST_F(BrowserTest, CategoryChipsTheirSummaryAndTheAllChip) {
    BrowserControls controls(context(), {});
    auto rows = controls.rows();
    EXPECT_TRUE(rows.allChipActive);
    // One chip for each category. The "Alle" chip is not among them and is reported by
    // allChipActive, which is why the filter menu counts 16 choices and this list 15.
    ASSERT_EQ(rows.categoryChips.size(), 15u);
    const auto& eq = *std::find_if(rows.categoryChips.begin(), rows.categoryChips.end(),
                                   [](const auto& chip) { return chip.name == "EQ"; });
    EXPECT_TRUE(eq.accessibilityLabel.startsWith("Nach ") && eq.accessibilityLabel.endsWith(" filtern"));
    EXPECT_TRUE(eq.help.startsWith("Klicken filtert. Plugins hierher ziehen ordnet sie «"));
    EXPECT_TRUE(eq.help.endsWith("» zu; den Chip auf eine Karte ziehen ebenso."));

    controls.toggleCategory("EQ");
    rows = controls.rows();
    EXPECT_FALSE(rows.allChipActive);
    // A single category gets no summary; it takes a second one to produce the text checked below.
    EXPECT_FALSE(rows.categorySummary);
    controls.toggleCategory("Dynamik");
    rows = controls.rows();
    ASSERT_TRUE(rows.categorySummary);
    EXPECT_TRUE(rows.categorySummary->endsWith(" · alle Funktionen"));

    // Set without a general category, so the per-maker selection is seen to be cleared in its own
    // right.
    state.makerCategories = {{"Acme", {"EQ"}}};
    controls.showAllCategories();
    EXPECT_TRUE(state.selectedCategories.empty());
    EXPECT_TRUE(state.makerCategories.empty());
    state.makerCategories = {{"Acme", {"EQ"}}};
    // Switching the layout also drops the per-maker categories.
    controls.setGrid(false);
    EXPECT_TRUE(state.makerCategories.empty());
}

TEST_F(BrowserTest, TheSelectionBarNeedsTwoRowsAndDisablesItsActionsWhileBusy) {
    // Captured by reference, so the number of plug-ins behind the selected rows can be changed
    // without rebuilding the controls.
    std::size_t members = 0;
    BrowserControls controls(context(), {[&](const std::set<std::string>&) { return members; }});
    state.selectedRows = {"a"};
    members = 1;
    EXPECT_FALSE(controls.rows().selectionBar);
    state.selectedRows = {"auto:family", "b"};
    members = 4; // a family of three and a single plug-in
    // The text counts plug-ins, not rows: two rows stand for four plug-ins here. The second value
    // tells whether the bar's actions are enabled.
    EXPECT_EQ(controls.rows().selectionBar, (BrowserControlsRows::SelectionBar{"4 ausgewählt", true}));
    store->scans().setScanning(true);
    EXPECT_EQ(controls.rows().selectionBar, (BrowserControlsRows::SelectionBar{"4 ausgewählt", false}));
    // Two rows are still selected but no longer stand for any plug-in, so the bar disappears as
    // well.
    members = 0;
    EXPECT_FALSE(controls.rows().selectionBar);
    controls.clearSelection();
    EXPECT_TRUE(state.selectedRows.empty());
}

TEST(BrowserFrame, TheResultsGetTheRestOfTheHeightButNeverLessThanOnePoint) {
    EXPECT_EQ(BrowserFrame::resultsHeight(700, 180), 520);
    // 150 - 180 would be -30, so the minimum of 1 applies; in the next case the difference is
    // exactly 0 and is raised to 1 too.
    EXPECT_EQ(BrowserFrame::resultsHeight(150, 180), 1);
    EXPECT_EQ(BrowserFrame::resultsHeight(180, 180), 1);
}

// ---- Narrow layout ---------------------------------------------------------------------------

TEST_F(BrowserTest, TheNarrowColumnShowsTheFirstMatchingContent) {
    // An open tool comes first. The second row has the inspector open in a panel section and still
    // expects the panel, so the panel ranks above the detail browser; the library is what remains.
    struct Case {
        std::string section;
        bool inspector;
        std::optional<WorkspaceTool> tool;
        NarrowContent content;
    };
    for (const auto& c : {Case{"all", false, WorkspaceTool::settings, NarrowContent::tool},
                          Case{"disabledPlugins", true, std::nullopt, NarrowContent::panel},
                          Case{"purchases", false, std::nullopt, NarrowContent::panel},
                          Case{"all", true, std::nullopt, NarrowContent::detailBrowser},
                          Case{"favorites", false, std::nullopt, NarrowContent::library}}) {
        state.section = c.section;
        state.inspector = c.inspector;
        EXPECT_EQ(NarrowLibrary::content(state, c.tool), c.content) << c.section;
    }
}

TEST_F(BrowserTest, TheScopeMenuListsTheInstalledDAWsAfterTheFixedEntries) {
    NarrowLibrary narrow(context(), {});
    const auto sections = [&] {
        std::vector<std::string> out;
        for (const auto& entry : narrow.scopeEntries())
            out.push_back(entry.section);
        return out;
    };
    EXPECT_EQ(sections(), (std::vector<std::string>{"all", "favorites", "disabledPlugins", "hiddenPlugins"}));
    // Passed in one order and listed in the other: the menu uses its own order, not that of the
    // installed list. "myDAWs" appears only once there is an installed DAW.
    store->hosts().setInstalledDAWs({DAWTarget::reaper, DAWTarget::proTools});
    EXPECT_EQ(sections(), (std::vector<std::string>{"all", "favorites", "disabledPlugins", "hiddenPlugins",
                                                    "myDAWs", "daw:proTools", "daw:reaper"}));
    // Index 5 follows the four fixed entries and "myDAWs", so it is the first DAW.
    EXPECT_EQ(narrow.scopeEntries()[5].title, "Pro Tools");

    state.manufacturer = "Acme";
    // Choosing a section keeps the maker filter; only the entry for the whole library, index 0,
    // resets it as well.
    narrow.chooseScope(2);
    EXPECT_EQ(state.section, "disabledPlugins");
    EXPECT_EQ(state.manufacturer, "Acme");
    narrow.chooseScope(0);
    EXPECT_EQ(state.section, "all");
    EXPECT_EQ(state.manufacturer, ContentViewState::allManufacturers);
}

TEST_F(BrowserTest, TheNarrowStatusRowAndToolbarItems) {
    std::size_t count = 0;
    std::optional<QSizeF> resized;
    NarrowLibrary narrow(context(),
                         {[&] { return count; }, [&](double w, double h) { resized = QSizeF(w, h); }});
    EXPECT_FALSE(narrow.categoryReset());
    // The count is read through the source on each call, so the hint follows the variable without
    // rebuilding the model.
    EXPECT_TRUE(narrow.showsNoResults());
    count = 12;
    EXPECT_EQ(narrow.resultCount(), "12");
    state.selectedCategories = {"EQ"};
    state.makerCategories = {{"Acme", {"EQ"}}};
    // The reset is offered only while categories are chosen, which is why it was empty at the
    // start of the test.
    EXPECT_TRUE(narrow.categoryReset());
    narrow.resetCategories();
    EXPECT_TRUE(state.selectedCategories.empty());
    EXPECT_TRUE(state.makerCategories.empty());

    // The settings are a workspace tool too but are not offered in this list.
    EXPECT_EQ(NarrowLibrary::toolEntries(),
              (std::vector<NarrowLibrary::ToolEntry>{{"Projektcheck", WorkspaceTool::project},
                                                     {"Macs vergleichen", WorkspaceTool::compare}}));
    narrow.chooseTool(WorkspaceTool::compare);
    EXPECT_EQ(store->requests().workspaceTool(), WorkspaceTool::compare);
    narrow.widenWindow();
    EXPECT_EQ(resized, QSizeF(1080, 700));
}

// ---- Workspace header, report viewport, toolbar origin ---------------------------------------

TEST(WorkspaceHeaderModel, TextsAndTheVariantThatFits) {
    // Without a search text the back button gets the general wording; with one, as in the last
    // check, it shows the text itself.
    WorkspaceHeaderModel empty(WorkspaceTool::project, {});
    EXPECT_EQ(empty.title(), "Projektcheck");
    EXPECT_EQ(empty.symbol(), "doc.text.magnifyingglass");
    EXPECT_EQ(empty.backText(), "Plugins suchen");
    EXPECT_EQ(WorkspaceHeaderModel(WorkspaceTool::settings, "comp").backText(), "comp");

    // 40 of padding and 24 of spacing around the flexible space.
    struct Case {
        double width;
        WorkspaceHeaderModel::Layout layout;
    };
    // 64 are fixed, so the first variant needs 64 + 150 + 250 = 464. With 90 in place of 250 it is
    // 304. One point less than either limit moves on to the next smaller variant.
    for (const auto& c : {Case{800, {true, true}}, Case{464, {true, true}}, Case{463, {true, false}},
                          Case{304, {true, false}}, Case{303, {false, false}}})
        EXPECT_EQ(WorkspaceHeaderModel::layoutFor(c.width, 150, 250, 90), c.layout) << c.width;
}

TEST(ReportViewportLayout, GivesTheContentAMinimumHeightAndScrollsOnlyWhenTaller) {
    struct Case {
        QSizeF offered, content;
        bool scrolls;
    };
    // Widths up to 609 get a minimum height of 600 and widths from 610 one of 520. An offered
    // height of 600 at width 609 just fits, so it does not scroll; 500 at width 610 is 20 short
    // and does.
    for (const auto& c : {Case{{500, 400}, {500, 600}, true}, Case{{800, 700}, {800, 700}, false},
                          Case{{609, 600}, {609, 600}, false}, Case{{610, 500}, {610, 520}, true}}) {
        const auto layout = ReportViewportLayout::forOffered(c.offered);
        EXPECT_EQ(layout.content, c.content);
        EXPECT_EQ(layout.scrolls, c.scrolls);
    }
}

TEST(ToolbarOrigin, TakesOnlyPlausibleChangedOrigins) {
    struct Case {
        double reported;
        bool changed;
        double inset;
    };
    // Values from 0 to below 180 are plausible. The unrounded distance to the starting inset of 92
    // decides about a change: 91.2 is 0.8 away and is ignored although it would round to 91, while
    // 90.6 is 1.4 away and is stored as 91. 78.5 rounds up to 79.
    for (const auto& c :
         {Case{180, false, 92}, Case{-1, false, 92}, Case{92.6, false, 92}, Case{91.2, false, 92},
          Case{90.6, true, 91}, Case{0, true, 0}, Case{78.5, true, 79}, Case{179.4, true, 179}}) {
        // A new origin for each row, so that every case is measured against 92 and not against the
        // previous result.
        ToolbarOrigin origin;
        EXPECT_EQ(origin.report(c.reported), c.changed) << c.reported;
        EXPECT_EQ(origin.inset, c.inset) << c.reported;
    }
}

// ---- Widgets ---------------------------------------------------------------------------------

class BrowserWidgets : public BrowserTest {
protected:
    // Makes the parts for one controls view. The widgets in it are newly created on each call, so
    // every view needs its own set. selected is the number of plug-ins the source reports,
    // whatever rows are selected in the state.
    BrowserControlsParts parts(std::size_t selected = 0) {
        BrowserControlsParts p;
        p.controls = std::make_shared<BrowserControls>(
            context(), BrowserControls::Sources{[selected](const auto&) { return selected; }});
        p.filterMenu = std::make_shared<FilterMenu>(context(), FilterMenu::Sources{});
        p.sortMenu = new SortMenuButton(SortMenu(Binding<std::string>::constant("Name")));
        p.searchBox = new LibrarySearchBar(context(), scheduler, "gallery");
        p.selectionSummary = [] { return QStringLiteral("12 Plugins"); };
        return p;
    }
};

// Delivers press and release straight to the widget, so the effect has happened when this returns.
// The point is in the widget's own coordinates, and the release reports no button as still held.
void click(QWidget& widget, QPointF at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &release);
}

TEST_F(BrowserWidgets, TheControlsViewShowsTheRowsAndItsChipsWrite) {
    viewSettings.setGrid(false);
    // Set before the view is built, because the view reads the state then; later changes need a
    // refresh() to show.
    state.selectedRows = {"a", "b"};
    BrowserControlsView view(parts(3));
    view.resize(900, 260);
    view.show();
    EXPECT_FALSE(view.heading()->isVisible());
    EXPECT_FALSE(view.cardSizePicker()->isVisible());
    EXPECT_EQ(view.caption()->text(), "Alle Plugins");
    // isHidden() asks whether the widget itself was hidden, while isVisible() also depends on its
    // parents being shown.
    EXPECT_FALSE(view.selectionBar()->isHidden());
    EXPECT_EQ(view.selectionCount()->text(), "3 ausgewählt");
    EXPECT_EQ(view.filterButton()->label(), "Filter");

    // The first category chip toggles its category; "Alle" clears it again.
    click(*view.chips(), view.chips()->chipRect(0).center());
    EXPECT_EQ(state.selectedCategories.size(), 1u);
    // Index -1 addresses the "Alle" chip; the categories count from 0.
    click(*view.chips(), view.chips()->chipRect(-1).center());
    EXPECT_TRUE(state.selectedCategories.empty());

    view.clearSelection()->click();
    EXPECT_TRUE(state.selectedRows.empty());
    // The source still reports three plug-ins, but no row is selected any more, and that alone has
    // to hide the bar.
    view.refresh();
    EXPECT_TRUE(view.selectionBar()->isHidden());

    viewSettings.setGrid(true);
    view.refresh();
    EXPECT_TRUE(view.heading()->isVisible());
    EXPECT_TRUE(view.cardSizePicker()->isVisible());
    EXPECT_EQ(view.heading()->text(), "Plugins");
    EXPECT_TRUE(view.caption()->isHidden());
}

TEST_F(BrowserWidgets, TheFrameGivesTheResultsTheRestAndMeasuresTheControls) {
    double measured = 0;
    auto* controls = new BrowserControlsView(parts());
    BrowserFrameView frame(controls, [&](double h) { measured = h; });
    frame.resize(900, 700);
    frame.show();
    EXPECT_GT(measured, 0);
    // The results start where the measured controls end and take what is left of the 700, so the
    // two parts neither overlap nor leave a gap.
    EXPECT_EQ(frame.results().geometry().top(), static_cast<int>(measured));
    EXPECT_EQ(frame.results().height(), 700 - static_cast<int>(measured));
    // Too low for the controls alone, so the one-point minimum of BrowserFrame::resultsHeight()
    // shows in the real widget.
    frame.resize(900, 50);
    EXPECT_EQ(frame.results().height(), 1);
}

TEST_F(BrowserWidgets, TheNarrowColumnShowsItsStatusAndNoResults) {
    std::size_t count = 0;
    auto narrow =
        std::make_shared<NarrowLibrary>(context(), NarrowLibrary::Sources{[&] { return count; }, {}});
    auto filter = std::make_shared<FilterMenu>(context(), FilterMenu::Sources{});
    NarrowLibraryView view(narrow, filter, new LibrarySearchBar(context(), scheduler, "narrow"));
    view.resize(600, 500);
    view.show();
    EXPECT_FALSE(view.noResults()->isHidden());
    EXPECT_EQ(view.noResults()->text(), "Keine Treffer");
    EXPECT_TRUE(view.categoryReset()->isHidden());
    EXPECT_EQ(view.scopeMenu()->label(), "Alle Plugins");

    // Built without a parent, so the pointer here has to own and delete the menu. No DAW is
    // installed in this test, which leaves the four fixed entries.
    std::unique_ptr<QMenu> menu(view.scopeMenu()->buildMenu(nullptr));
    EXPECT_EQ(titles(*menu), (QStringList{"Alle Plugins", "Favoriten", "Deaktiviert", "Ausgeblendet"}));
    menu->actions()[1]->trigger();
    EXPECT_EQ(state.section, "favorites");

    count = 2;
    state.selectedCategories = {"EQ"};
    // The count and the categories changed behind the view's back; it picks both up on refresh().
    view.refresh();
    EXPECT_TRUE(view.noResults()->isHidden());
    EXPECT_EQ(view.count()->text(), "2");
    EXPECT_FALSE(view.categoryReset()->isHidden());
    view.categoryReset()->click();
    EXPECT_TRUE(state.selectedCategories.empty());
}

TEST(WorkspaceHeaderWidget, ShrinksItsBackButtonWhenNarrowAndRunsBack) {
    test::styleKitApplication();
    int backs = 0;
    WorkspaceHeader header(WorkspaceTool::compare, {}, [&] { ++backs; });
    header.resize(900, header.sizeHint().height());
    header.show();
    EXPECT_TRUE(header.currentLayout().wideBack);
    click(header, header.backRect().center());
    EXPECT_EQ(backs, 1);
    // Resizing alone has to choose the smaller variant, without a refresh.
    header.resize(300, header.height());
    EXPECT_FALSE(header.currentLayout().wideBack);
    // This point lies in the padding outside the back button, so the counter must stay at 1.
    click(header, QPointF(5, 5));
    EXPECT_EQ(backs, 1);
}

TEST(ReportViewportWidget, FramesItsPanelToTheLayout) {
    test::styleKitApplication();
    // Records each width the viewport passes when it asks for a panel, which shows that the panel
    // was built for a given width.
    std::vector<double> widths;
    ReportViewport viewport([&](double width) {
        widths.push_back(width);
        return new QWidget;
    });
    viewport.resize(500, 400);
    viewport.show();
    QCoreApplication::processEvents();
    ASSERT_NE(viewport.panel(), nullptr);
    // 400 points are offered at a width of 500, so the minimum height of 600 applies and the panel
    // is taller than the visible area.
    EXPECT_EQ(viewport.panel()->height(), 600);
    // Compared with the scroll area's inner viewport, since a vertical scroll bar can take part of
    // the outer width.
    EXPECT_EQ(viewport.panel()->width(), viewport.viewport()->width());
    EXPECT_FALSE(widths.empty());
}

TEST(ToolbarOriginMarker, MeasuresItsLeftEdgeInTheWindowAfterItIsShown) {
    test::styleKitApplication();
    QWidget window;
    window.resize(400, 40);
    auto* marker = new ToolbarOriginMarker(&window);
    // The marker is a direct child and in no layout, so its x of 37 is also its position in the
    // window. The value is plausible and far enough from the starting inset to be taken over.
    marker->setGeometry(37, 0, 100, 40);
    ToolbarOrigin origin;
    marker->report = [&](double x) { origin.report(x); };
    window.show();
    // The position arrives only after the window is shown, so the test waits for it instead of
    // reading it at once.
    EXPECT_TRUE(test::waitUntil([&] { return origin.inset == 37; }));
    // The marker serves for measuring, so clicks have to pass through to what lies beneath.
    EXPECT_TRUE(marker->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// ---- Screenshots -----------------------------------------------------------------------------

class BrowserScreenshots : public BrowserWidgets, public ::testing::WithParamInterface<ColorScheme> {
protected:
    // The scheme is part of the name, so the light and dark runs do not overwrite each other's
    // pictures.
    QString file(const QString& name) const {
        return test::screenshotFolder() +
               QStringLiteral("/%1-%2.png").arg(name, GetParam() == ColorScheme::dark ? "dark" : "light");
    }
};

TEST_P(BrowserScreenshots, SavesTheBrowserHeaderNarrowColumnAndToolHeader) {
    // A stored appearance could override the simulated system scheme, so it is removed before any
    // widget is built. The simulation lasts as long as desktop does and therefore covers every
    // picture of the test.
    test::userDefaults().remove(StudioAppearance::key);
    test::SimulatedSystemAppearance desktop(GetParam());
    state.selectedCategories = {"EQ", "Dynamik"};
    state.format = "VST3";
    state.selectedRows = {"a", "b"};

    for (const bool grid : {true, false}) {
        viewSettings.setGrid(grid);
        // The count of 5 comes from parts() and not from the two selected rows, which are there
        // because the selection bar needs at least two.
        BrowserControlsView view(parts(5));
        view.resize(1000, view.sizeHint().height());
        view.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(test::saveScreenshot(
            view, file(grid ? "browser-controls-grid" : "browser-controls-list"),
            {QString::fromUtf8("12 Plugins"), QString::fromUtf8("EQ + DYN · alle Funktionen"),
             QString::fromUtf8("5 ausgewählt"), QString::fromUtf8("Auswahl aufheben")}));
    }

    store->hosts().setInstalledDAWs({DAWTarget::logic});
    auto narrow =
        std::make_shared<NarrowLibrary>(context(), NarrowLibrary::Sources{[] { return std::size_t{0}; }, {}});
    auto filter = std::make_shared<FilterMenu>(context(), FilterMenu::Sources{});
    NarrowLibraryView column(narrow, filter, new LibrarySearchBar(context(), scheduler, "narrow"));
    column.resize(600, 360);
    column.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(test::saveScreenshot(column, file("narrow-library"),
                                     {QString::fromUtf8("EQ + DYN"), QString::fromUtf8("Keine Treffer")}));

    // The two widths lie on either side of the header's variants, and the 400 below merely picks
    // the matching file name.
    for (const int width : {900, 360}) {
        WorkspaceHeader header(WorkspaceTool::project, {}, [] {});
        header.resize(width, header.sizeHint().height());
        header.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(test::saveScreenshot(
            header, file(width > 400 ? "workspace-header-wide" : "workspace-header-narrow")));
    }
}

// Runs the screenshot test once for each scheme, with a new fixture each time, so state from the
// light run does not reach the dark one.
INSTANTIATE_TEST_SUITE_P(Schemes, BrowserScreenshots,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark));

} // namespace
