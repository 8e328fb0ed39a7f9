// The library window's state as it starts, its view settings, the sidebar selection string and
// the first-launch choice of sidebar formats.

#include "Orrelin/MainWindow/Content/ContentViewSettings.h"
#include "Orrelin/MainWindow/Content/ContentViewState.h"
#include "Orrelin/MainWindow/Setup/InstalledDAWSetup.h"
#include "Orrelin/MainWindow/Sidebar/SidebarSelection.h"
#include "Orrelin/PreferencesView/SettingsTab.h"
#include "Orrelin/Store/StoreFixture.h"
#include "PluginCore/Classification/PluginChannels.h"

#include <QSettings>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;

namespace {

// Reads the stored value past ContentViewSettings. A missing key also gives an empty string, so a
// test that must tell the two apart has to ask contains().
std::string text(const QSettings& settings, const char* key) {
    return settings.value(key).toString().toStdString();
}

} // namespace

TEST(ContentViewState, StartsOnTheWholeLibraryWithNoFilterSelectionOrSheet) {
    // Built by its default constructor alone, so the checks cover the initial values written in
    // the type, before any setting or window has touched them.
    const ContentViewState s;
    EXPECT_EQ(s.section, "all");
    EXPECT_EQ(s.restoredScope, "all");
    EXPECT_EQ(s.settingsTab, SettingsTab::general);
    EXPECT_EQ(s.manufacturer, "Alle Hersteller");
    EXPECT_EQ(s.format, "Alle Formate");
    EXPECT_EQ(s.sort, "Hersteller");
    EXPECT_EQ(s.channels, PluginChannels::Filter::all);
    EXPECT_EQ(s.engine, ProToolsDSP::Filter::all);
    EXPECT_EQ(s.columnVisibility, SplitColumnVisibility::all);
    EXPECT_EQ(s.connectionStep, 0);
    EXPECT_EQ(s.detailTab, 0);
    EXPECT_EQ(s.browserControlsHeight, 0);
    EXPECT_TRUE(s.search.empty() && s.filteredSearch.empty() && s.manufacturerSearch.empty() &&
                s.folderName.empty());
    EXPECT_TRUE(s.selectedCategories.empty() && s.selectedSubtypes.empty() && s.makerCategories.empty() &&
                s.selectedRows.empty() && s.expandedFamilies.empty());
    // Optionals and flags are joined into one condition: a single one that holds a value or is
    // true fails the check, without saying which.
    EXPECT_FALSE(s.selected || s.selectedDisabled || s.selectedHidden || s.lastPrefetchIndex ||
                 s.cardSelectionAnchor || s.connectionDAW || s.pendingDetail || s.navigationRestoration ||
                 s.requestedSearchField || s.searchEditor || s.scanPresentation);
    EXPECT_FALSE(s.inspector || s.selectionFromList || s.purchaseSheet || s.showLookupReport ||
                 s.showAUBatchReport || s.showDeferred || s.addingToFolder);
}

TEST(SettingsTab, RawValuesAreTitlesWithTheirSymbols) {
    // The titles are also the raw values, so each one must lead back to its tab; changing a title
    // changes what settingsTabFromRaw() accepts.
    struct Case {
        SettingsTab tab;
        const char* title;
        const char* symbol;
    } cases[] = {
        {SettingsTab::general, "Allgemein", "slider.horizontal.3"},
        {SettingsTab::setup, "DAW & iLok", "pianokeys"},
        {SettingsTab::quick, "Schnellsuche", "keyboard"},
        {SettingsTab::scans, "Scans & Bilder", "photo.on.rectangle"},
        {SettingsTab::updates, "Updates", "key"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rawValue(c.tab), c.title);
        EXPECT_EQ(settingsTab::symbol(c.tab), c.symbol);
        EXPECT_EQ(settingsTabFromRaw(c.title), c.tab);
    }
    // The lookup is exact, so neither another case nor an empty string falls back to the first
    // tab.
    EXPECT_FALSE(settingsTabFromRaw("allgemein"));
    EXPECT_FALSE(settingsTabFromRaw(""));
}

// The members depend on each other in this order: the directory holds the settings file, and the
// view works on the settings. Destruction runs backwards, so the QSettings object can still write
// its file before the directory object goes.
class ContentViewSettingsTest : public ::testing::Test {
protected:
    TempDir home;
    QSettings settings{(home / "settings.conf").c_str(), QSettings::IniFormat};
    ContentViewSettings view{settings};
};

TEST_F(ContentViewSettingsTest, MissingKeysReadAsTheirDefaults) {
    EXPECT_TRUE(view.compactArtworkGrid());
    EXPECT_EQ(view.seenDAWSetupIDs(), "");
    EXPECT_EQ(view.savedSidebarWidth(), 0);
    EXPECT_EQ(view.savedPluginListWidth(), 420);
    EXPECT_FALSE(view.widePluginListDefaultApplied());
    // The getter supplies "AAX" without storing it, and hasSidebarFormats() tells that default
    // from a choice that was made.
    EXPECT_EQ(view.sidebarFormats(), "AAX");
    EXPECT_FALSE(view.hasSidebarFormats());
    EXPECT_FALSE(view.followActiveDAW());
    EXPECT_EQ(view.grouping(), "Keine");
    EXPECT_TRUE(view.grid());
    EXPECT_FALSE(view.showSystem());
    EXPECT_FALSE(view.initialDAWSelectionConfigured());
}

TEST_F(ContentViewSettingsTest, EachSettingIsStoredUnderItsKeyAndSurvivesARestart) {
    // Each value set here differs from its default, so a setter that stored nothing would be
    // noticed.
    view.setCompactArtworkGrid(false);
    view.setSeenDAWSetupIDs("proTools,logic");
    view.setSavedSidebarWidth(312.5);
    view.setSavedPluginListWidth(250);
    view.setWidePluginListDefaultApplied(true);
    view.setSidebarFormats("AU,VST3");
    view.setFollowActiveDAW(true);
    view.setGrouping("Kategorie");
    view.setGrid(false);
    view.setShowSystem(true);
    view.setInitialDAWSelectionConfigured(true);
    // Pending changes are written out before a second QSettings object opens the same file.
    settings.sync();

    QSettings reopened((home / "settings.conf").c_str(), QSettings::IniFormat);
    // The keys are spelled out because settings already on disk depend on them, and some differ
    // from the method names: the saved sidebar width is under "librarySidebarWidth". A getter and
    // setter renamed together would still fail here.
    EXPECT_EQ(reopened.value("compactArtworkGrid").toBool(), false);
    EXPECT_EQ(text(reopened, "seenDAWSetupIDs"), "proTools,logic");
    EXPECT_EQ(reopened.value("librarySidebarWidth").toDouble(), 312.5);
    EXPECT_EQ(reopened.value("detailPluginListWidth").toDouble(), 250);
    EXPECT_EQ(reopened.value("widePluginListDefaultApplied").toBool(), true);
    EXPECT_EQ(text(reopened, "sidebarPluginFormats"), "AU,VST3");
    EXPECT_EQ(reopened.value("followActiveDAW").toBool(), true);
    EXPECT_EQ(text(reopened, "libraryGrouping"), "Kategorie");
    EXPECT_EQ(reopened.value("libraryGrid").toBool(), false);
    EXPECT_EQ(reopened.value("showSystemComponents").toBool(), true);
    EXPECT_EQ(reopened.value("initialDAWSelectionConfigured").toBool(), true);

    ContentViewSettings again(reopened);
    EXPECT_FALSE(again.compactArtworkGrid());
    EXPECT_EQ(again.savedSidebarWidth(), 312.5);
    EXPECT_TRUE(again.hasSidebarFormats());
}

TEST_F(ContentViewSettingsTest, TheWideListDefaultRaisesANarrowWidthOnceOnly) {
    struct Case {
        // A missing width and 300 both end at 420, while 520 is already wider and stays.
        std::optional<double> stored;
        double expected;
    } cases[] = {{std::nullopt, 420}, {300, 420}, {520, 520}};
    for (const auto& c : cases) {
        // Removes the flag along with the width, so each case runs as if the default had never
        // been applied.
        settings.clear();
        if (c.stored)
            view.setSavedPluginListWidth(*c.stored);
        view.applyWidePluginListDefault();
        EXPECT_EQ(view.savedPluginListWidth(), c.expected);
        EXPECT_TRUE(view.widePluginListDefaultApplied());
    }
    // The flag is still set from the last case, so 260 survives although it is below 420.
    view.setSavedPluginListWidth(260);
    view.applyWidePluginListDefault();
    EXPECT_EQ(view.savedPluginListWidth(), 260) << "the flag keeps the user's later choice";
}

TEST(SidebarSelection, EffectiveScopeAndDAWFollowTheSavedSearchScopeOnlyWhileOneIsSelected) {
    // While a saved search is selected the restored scope counts; otherwise the section itself
    // does, and restoredScope is ignored. The DAW is then read from that scope. Prefixes and names
    // must match in case: "daw:proTools" finds Pro Tools, "daw:protools" finds none.
    struct Case {
        const char* section;
        const char* restoredScope;
        const char* scope;
        std::optional<DAWTarget> daw;
    } cases[] = {
        {"saved:A1", "daw:logic", "daw:logic", DAWTarget::logic},
        {"daw:logic", "daw:reaper", "daw:logic", DAWTarget::logic},
        {"daw:proTools", "all", "daw:proTools", DAWTarget::proTools},
        {"daw:protools", "all", "daw:protools", std::nullopt},
        {"daw:", "all", "daw:", std::nullopt},
        {"Daw:logic", "all", "Daw:logic", std::nullopt},
        {"saved:A1", "format:VST3", "format:VST3", std::nullopt},
        {"folder:F", "daw:logic", "folder:F", std::nullopt},
        {"Saved:A1", "daw:logic", "Saved:A1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        ContentViewState state;
        state.section = c.section;
        state.restoredScope = c.restoredScope;
        EXPECT_EQ(sidebar::effectiveScope(state), c.scope);
        EXPECT_EQ(sidebar::selectedDAW(state), c.daw);
    }
}

TEST(SidebarSelection, SavedSearchesAndFoldersAreFoundByExactIdOnly) {
    Library library;
    // Two searches share the id "S1" to show that the one stored first is found.
    library.savedSearches =
        std::vector<SavedPluginSearch>{{"S1", "Erste", {}}, {"S1", "Zweite", {}}, {"S2", "Dritte", {}}};
    library.folders = std::vector<PluginFolder>{PluginFolder("F1", "Mix", {"a"})};
    ContentViewState state;

    state.section = "saved:S1";
    ASSERT_TRUE(sidebar::activeSavedSearch(state, library));
    EXPECT_EQ(sidebar::activeSavedSearch(state, library)->name, "Erste") << "the first of equal ids";
    EXPECT_FALSE(sidebar::activeFolder(state, library));
    state.section = "saved:S9";
    EXPECT_FALSE(sidebar::activeSavedSearch(state, library)) << "deleted saved search";
    state.section = "saved:s1";
    EXPECT_FALSE(sidebar::activeSavedSearch(state, library));
    state.section = "folder:F1";
    ASSERT_TRUE(sidebar::activeFolder(state, library));
    EXPECT_EQ(sidebar::activeFolder(state, library)->name, "Mix");
    // The id is compared as it stands, without trimming, so one trailing space is enough to miss
    // the folder.
    state.section = "folder:F1 ";
    EXPECT_FALSE(sidebar::activeFolder(state, library));
    EXPECT_FALSE(sidebar::activeSavedSearch(state, Library()));
}

TEST(SidebarSelection, FormatItemsKeepExactRawValuesInTheSidebarOrder) {
    using F = PluginFormat;
    // The setting is split at the commas, unknown pieces are dropped, and the rest comes out once
    // each in a fixed order. In "VST3,AU,,AAX,aax, VST" the empty piece, the lower-case "aax" and
    // the " VST" with its leading space fall away, which leaves AAX, AU, VST3.
    struct Case {
        const char* setting;
        std::vector<PluginFormat> items;
    } cases[] = {
        {"AAX", {F::aax}},
        {"VST3,AU,,AAX,aax, VST", {F::aax, F::au, F::vst3}},
        {"REAPER,Logic,VST,VST3,AU,AAX", {F::aax, F::au, F::vst3, F::vst, F::logic, F::reaper}},
        {"AU,AU,AU", {F::au}},
        {"", {}},
        {",,,", {}},
        {"VST3 ,CLAP", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(sidebar::sidebarFormatItems(c.setting), c.items);
    }
}

TEST(SidebarSelection, PanelSectionsAreTheSixWorkspacePanels) {
    for (auto s : {"purchases", "backup", "cleanup", "artworkSources", "disabledPlugins", "hiddenPlugins"})
        EXPECT_TRUE(sidebar::isPanelSection(s)) << s;
    // "saved:cleanup" shows that the whole section is compared and not its ending; "Cleanup" shows
    // that case counts.
    for (auto s : {"all", "favorites", "Cleanup", "saved:cleanup", ""})
        EXPECT_FALSE(sidebar::isPanelSection(s)) << s;
}

// Runs the first-launch step against a test store, with a fixed set of installed DAWs and counters
// in place of the two other services. State and settings last through a test, so calling launch()
// twice plays two launches in a row.
class FirstLaunchFormats : public StoreTest {
protected:
    FirstLaunchFormats() { open(); }

    void launch(std::set<DAWTarget> installed) {
        InstalledDAWServices localServices;
        // The set is captured by copy, so the function does not depend on the parameter staying
        // alive.
        localServices.detect = [installed] { return installed; };
        localServices.refreshCubaseScripts = [this] { ++cubaseRefreshes; };
        localServices.prepareFLStudioIfUsedBefore = [this] { ++flPreparations; };
        configureInstalledDAWs(state, view, *store, localServices);
    }

    ContentViewSettings view{settings};
    ContentViewState state;
    int cubaseRefreshes = 0;
    int flPreparations = 0;
};

TEST_F(FirstLaunchFormats, LogicAndReaperChooseTheirFormatsOnceAndSelectMyDAWs) {
    launch({DAWTarget::logic, DAWTarget::reaper});
    EXPECT_EQ(store->hosts().installedDAWs(), (std::set<DAWTarget>{DAWTarget::logic, DAWTarget::reaper}));
    // The formats both DAWs need are merged into one setting, followed by an entry for each DAW.
    EXPECT_EQ(text(settings, "sidebarPluginFormats"), "AU,VST3,VST,Logic,REAPER");
    EXPECT_EQ(state.section, "myDAWs");
    EXPECT_TRUE(view.initialDAWSelectionConfigured());
    EXPECT_EQ(cubaseRefreshes, 1);
    EXPECT_EQ(flPreparations, 1);

    // A different setting and a fresh state prepare the second launch. As the choice is already
    // recorded, neither the setting nor the section may change, even though Pro Tools has been
    // added.
    view.setSidebarFormats("AAX");
    ContentViewState secondWindow;
    state = secondWindow;
    launch({DAWTarget::logic, DAWTarget::reaper, DAWTarget::proTools});
    EXPECT_EQ(view.sidebarFormats(), "AAX");
    EXPECT_EQ(state.section, "all");
    EXPECT_EQ(store->hosts().installedDAWs().size(), 3u)
        << "the installed DAWs are refreshed on every launch";
    EXPECT_EQ(cubaseRefreshes, 2);
}

TEST_F(FirstLaunchFormats, WithoutASupportedDAWTheChoiceWaitsForALaterLaunch) {
    launch({});
    EXPECT_FALSE(view.hasSidebarFormats());
    // "AAX" is only the getter's default here; nothing has been stored.
    EXPECT_EQ(view.sidebarFormats(), "AAX");
    // The flag must stay unset, or the launch below would skip the choice and the formats would
    // never be picked.
    EXPECT_FALSE(settings.contains("initialDAWSelectionConfigured"));
    EXPECT_EQ(state.section, "all");

    launch({DAWTarget::proTools});
    // The text equals the default but is now really stored, which is why it is read from the
    // settings and not through the view.
    EXPECT_EQ(text(settings, "sidebarPluginFormats"), "AAX");
    EXPECT_EQ(state.section, "myDAWs");
    EXPECT_TRUE(view.initialDAWSelectionConfigured());
}

TEST_F(FirstLaunchFormats, AStoredFormatSettingIsKeptButTheChoiceCountsAsMade) {
    // This equals the default, so only the presence of the key can show that the user has chosen.
    // It must be kept, and the section stays at "all" instead of moving to "myDAWs".
    view.setSidebarFormats("AAX");
    launch({DAWTarget::cubase});
    EXPECT_EQ(view.sidebarFormats(), "AAX");
    EXPECT_EQ(state.section, "all");
    EXPECT_TRUE(view.initialDAWSelectionConfigured());
}
