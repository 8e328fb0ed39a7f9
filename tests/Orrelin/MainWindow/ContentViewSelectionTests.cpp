// The actions on the library's selection: which plug-ins a selection stands for, the context menu
// and its folder entries, the filter shortcuts, opening details, the scan sheet requests and the
// neighbour prefetch.

#include "ContentViewFixture.h"
#include "Orrelin/Support/Pasteboard.h"
#include "PluginCore/Classification/PluginChannels.h"

#include <QThreadPool>
#include <algorithm>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;

namespace {

using Titles = std::vector<std::string>;

// Turns one menu entry into text, so that a whole menu can be compared with a list of strings. An
// inactive title gets round brackets, a submenu its children in square brackets by recursion, and
// a group its title with the number of its plug-ins: "<PluginResearchActions 3>" is a group entry
// over three.
std::string describe(const SelectionMenuEntry& e) {
    using K = SelectionMenuEntry::Kind;
    switch (e.kind) {
    case K::action:
        return e.title;
    case K::inactive:
        return "(" + e.title + ")";
    case K::separator:
        return "---";
    case K::submenu: {
        std::string out = e.title + " [";
        // The bar goes before each child but the first, which gives "[Drums | --- | Neuer Ordner
        // mit 2 Plugins …]".
        for (std::size_t i = 0; i < e.children.size(); ++i)
            out += (i ? " | " : "") + describe(e.children[i]);
        return out + "]";
    }
    case K::group:
        return "<" + e.title + " " + std::to_string(e.plugins.size()) + ">";
    }
    // Every listed kind returns above, so only a kind missing from the switch gets here and shows
    // up as an empty string.
    return "";
}

// Gives one string per top-level entry; nested entries appear only inside the string of their
// submenu.
Titles titles(const SelectionMenu& menu) {
    Titles out;
    for (const auto& e : menu)
        out.push_back(describe(e));
    return out;
}

// Searches depth first by exact title, trying an entry before its children; the first match wins.
// The result points into the menu passed in, so that menu must outlive it. It is null when nothing
// matches, which the tests use to show that an entry is absent.
const SelectionMenuEntry* find(const SelectionMenu& menu, const std::string& title) {
    for (const auto& e : menu) {
        if (e.title == title)
            return &e;
        if (const auto* inner = find(e.children, title))
            return inner;
    }
    return nullptr;
}

// Adds variants of the fixture's library to the common window fixture. The helpers only return a
// changed copy; a test has to hand it to make() for it to take effect.
class ContentViewSelectionTest : public ContentViewTest {
protected:
    // A manual group of three listed plug-ins.
    Library grouped() {
        Library l = library();
        // The id "G" makes the family row "manual:G". The members are stored as compressor,
        // limiter, hall, while the result list shows limiter, compressor, hall, so an expectation
        // can tell which of the two orders was used.
        l.pluginGroups =
            std::vector<PluginGroup>{PluginGroup("G", "Dyn", {compressor.id, limiter.id, hall.id})};
        return l;
    }
    // The ids become the content of the single folder. Its id "F" gives the sidebar section
    // "folder:F", its name "Drums" the titles of the menu entries.
    Library withFolder(std::vector<std::string> ids) {
        Library l = library();
        l.folders = std::vector<PluginFolder>{PluginFolder("F", "Drums", std::move(ids))};
        return l;
    }
};

// Keeps the last text written so that a test can read it back. Secret strings take the same path
// as ordinary ones, and the change count stays at 0, so neither the secrecy nor the fact of a
// change can be checked with it.
class RecordingPasteboard final : public Pasteboard {
public:
    void clear() override { text.clear(); }
    bool setString(const std::string& t) override {
        text = t;
        return true;
    }
    // Holds a value even after clear(), namely the empty string, and never nullopt.
    std::optional<std::string> string() const override { return text; }
    bool setSecretString(const std::string& t) override { return setString(t); }
    std::uint64_t changeCount() const override { return 0; }
    std::string text;
};

} // namespace

TEST_F(ContentViewSelectionTest, AFamilyRowStandsForItsListedMembersUnlessTheListIsFlat) {
    auto& m = make(grouped());
    const std::set<std::string> family{"manual:G"};
    // The rows go in as a set, so their order says nothing about the result; the order of the
    // names comes from the model alone.
    auto names = [&](const std::set<std::string>& rows) {
        Titles out;
        for (const auto& p : m.selectedPlugins(rows))
            out.push_back(p.name);
        return out;
    };
    EXPECT_EQ(names(family), (Titles{"Brick Limiter", "Smooth Compressor", "Big Hall"}))
        << "result-list order";
    // The family contributes its three members and the plug-in row a fourth, while "stale" matches
    // neither a row nor a plug-in and drops out without an error.
    EXPECT_EQ(names({"manual:G", echo.id, "stale"}),
              (Titles{"Brick Limiter", "Smooth Compressor", "Big Hall", "Tape Echo"}));
    EXPECT_EQ(names({hidden.id}), Titles{}) << "a plug-in the filters hide yields nothing";

    // One row is selected, yet each count in the menu is 3, because the entries work on the
    // members and not on the rows.
    const auto menu = titles(m.selectionActions(family));
    EXPECT_EQ(menu, (Titles{"Varianten anzeigen", "(3 Plugins ausgewählt)", "---",
                            "In Ordner legen [Neuer Ordner mit 3 Plugins …]", "<PluginResearchActions 3>",
                            "Plugin-Gruppe [Gruppe bearbeiten … | Gruppe auflösen]", "---",
                            "<PluginBatchCleanupActions 3>", "<PluginPlacementActions 3>"}));
    // The menu is kept in a variable because the pointers from find() lead into it and several of
    // its entries are run below.
    const auto built = m.selectionActions(family);
    EXPECT_EQ(built.back().label, "In DAWs deaktivieren");
    find(built, "Varianten anzeigen")->run();
    EXPECT_EQ(m.state.selected, limiter.id) << "the first member in result-list order";
    EXPECT_EQ(m.state.detailTab, 0);
    EXPECT_TRUE(m.state.inspector);
    find(built, "Gruppe bearbeiten …")->run();
    EXPECT_EQ(store->organisation().groupingPlugin()->id, limiter.id);

    // A family row beside a plug-in row: no family entries, the members still count.
    EXPECT_EQ(titles(m.selectionActions({"manual:G", echo.id}))[0], "(4 Plugins ausgewählt)");
    EXPECT_EQ(find(m.selectionActions({"manual:G", echo.id}), "Plugin-Gruppe"), nullptr);

    // Flat lists have no family rows.
    settings.setValue(ContentViewSettings::groupingKey, "Einzeln");
    EXPECT_TRUE(m.selectionActions(family).empty());
    // The second way to a flat list is this grouping with another sort. The test asserts
    // flatGrouping() first, since an empty menu would otherwise say nothing about flat lists.
    settings.setValue(ContentViewSettings::groupingKey, "Keine");
    m.state.sort = "Hinzugefügt";
    ASSERT_TRUE(m.flatGrouping());
    EXPECT_TRUE(m.selectionActions(family).empty());
}

TEST_F(ContentViewSelectionTest, OnePluginGetsItsOwnEntries) {
    // The recorder is put in place before make() builds the model whose copy entry is to write to
    // it.
    RecordingPasteboard copied;
    pasteboard = &copied;
    auto& v = make();
    const auto menu = v.selectionActions({compressor.id});
    EXPECT_EQ(titles(menu),
              (Titles{"Details öffnen", "Name kopieren", "Plugins dieses Herstellers anzeigen", "---",
                      "In Ordner legen [Neuer Ordner mit diesem Plugin …]", "<PluginResearchActions 1>",
                      "<PluginCleanupActions 1>", "<PluginPlacementActions 1>"}));
    // find() compares the bare title, without the angle brackets and the count that describe()
    // adds for a group.
    EXPECT_TRUE(find(menu, "PluginCleanupActions")->showsGrouping);
    find(menu, "Name kopieren")->run();
    EXPECT_EQ(copied.text, "Smooth Compressor");
    find(menu, "Plugins dieses Herstellers anzeigen")->run();
    EXPECT_EQ(v.state.section, "maker:Acme");
    // An id that stands for no listed plug-in gives an empty menu, not a menu of inactive entries.
    EXPECT_TRUE(v.selectionActions({"nothing"}).empty());
}

TEST_F(ContentViewSelectionTest, FolderEntriesAddRemoveAndCreateWithTheirNotices) {
    // The folder already holds the compressor, so putting compressor and limiter into it adds just
    // one plug-in.
    auto& m = make(withFolder({compressor.id}));
    auto menu = m.selectionActions({compressor.id, limiter.id});
    EXPECT_EQ(describe(*find(menu, "In Ordner legen")),
              "In Ordner legen [Drums | --- | Neuer Ordner mit 2 Plugins …]");
    EXPECT_EQ(find(menu, "Aus «Drums» entfernen"), nullptr) << "only while the sidebar shows the folder";

    // Two plug-ins are selected but the notice counts one, the limiter, as only that one is new to
    // the folder.
    find(menu, "Drums")->run();
    EXPECT_EQ(store->notices().dropNotice(), "1 Plugin in «Drums» gelegt");
    // This is the same entry of the same old menu. It now finds both plug-ins in the folder, so it
    // must look at the library when it runs and not when the menu was built.
    find(menu, "Drums")->run();
    EXPECT_EQ(store->notices().dropNotice(), "Schon in «Drums»");

    // The entry for removing depends on the section shown, so the menu has to be built again after
    // the change.
    change([](auto& s) { s.section = "folder:F"; });
    menu = m.selectionActions({compressor.id, limiter.id});
    ASSERT_NE(find(menu, "Aus «Drums» entfernen"), nullptr);
    // The last notice is cleared first; otherwise "Schon in «Drums»" would still stand there and
    // hide whether removing is silent.
    store->notices().setDropNotice(std::nullopt);
    find(menu, "Aus «Drums» entfernen")->run();
    EXPECT_TRUE(store->document().library().folders->front().pluginIDs.empty());
    EXPECT_EQ(store->notices().dropNotice(), std::nullopt) << "removed silently";

    // A new folder from three plug-ins, then one without any.
    change([](auto& s) { s.section = "all"; });
    // The menu is a temporary here. It lives until the end of the full expression, so the pointer
    // from find() is good for this one chained call and must not be stored.
    find(m.selectionActions({compressor.id, limiter.id, hall.id}), "Neuer Ordner mit 3 Plugins …")->run();
    ASSERT_TRUE(m.folderEditor);
    // The ids arrive in result-list order, limiter first, which is the order the new folder is to
    // get.
    EXPECT_EQ(m.folderEditor->pluginIDs, (std::vector<std::string>{limiter.id, compressor.id, hall.id}));
    // The commit draws on two places: the request in folderEditor holds the target and the
    // plug-ins, the state holds the typed name. Both must be set before commitFolderEditor(),
    // which then closes the editor.
    m.state.folderName = "Bus";
    m.commitFolderEditor();
    EXPECT_FALSE(m.folderEditor);
    EXPECT_EQ(store->notices().dropNotice(), "Ordner «Bus» mit 3 Plugins angelegt");
    store->notices().setDropNotice(std::nullopt);
    // A request without a folder id creates a folder. With no plug-ins either, the folder is still
    // made, the third after "Drums" and "Bus", but there is nothing to report.
    m.folderEditor = FolderEditorRequest{};
    m.state.folderName = "Empty";
    m.commitFolderEditor();
    EXPECT_EQ(store->document().library().folders->size(), 3u);
    EXPECT_EQ(store->notices().dropNotice(), std::nullopt);
    // A rename changes the name and shows nothing.
    m.folderEditor = FolderEditorRequest{"F", {}};
    m.state.folderName = "Perc";
    m.commitFolderEditor();
    const auto& folders = *store->document().library().folders;
    EXPECT_EQ(std::find_if(folders.begin(), folders.end(), [](const auto& f) { return f.id == "F"; })->name,
              "Perc");
    EXPECT_EQ(store->notices().dropNotice(), std::nullopt);
}

TEST_F(ContentViewSelectionTest, FilterShortcutsResetExactlyTheirPartOfTheState) {
    Library l = library();
    // The alias is stored under sourceKey() of the raw maker name, the form in which the catalog
    // looks it up; it maps "Acme Pro Labs" to "Acme".
    l.manufacturerAliases =
        std::map<std::string, std::string>{{ManufacturerCatalog::sourceKey("Acme Pro Labs"), "Acme"}};
    auto& m = make(l);
    // Moves the filters away from their starting values before each shortcut, so that the checks
    // show both what the shortcut resets and what it leaves alone.
    auto dirty = [&] {
        // The section goes first, in a change() of its own, so the filters filled by the second
        // change() stand even if a new section resets some of them.
        change([](ContentViewState& s) { s.section = "favorites"; });
        change([](ContentViewState& s) {
            s.search = s.filteredSearch = "x";
            s.manufacturerSearch = "ac";
            s.selectedCategories = {"EQ"};
            s.selectedSubtypes = {PluginSubtype::parametric};
            s.makerCategories = {{"Acme", {"EQ"}}};
            s.manufacturer = "Zeta";
            s.format = "AU";
            s.channels = PluginChannels::Filter::stereo;
            s.engine = ProToolsDSP::Filter::dsp;
            s.selectedRows = {"r"};
            s.inspector = true;
            s.columnVisibility = SplitColumnVisibility::detailOnly;
        });
    };

    dirty();
    // Clears the text search, the categories, the maker, the format, channels and engine, but
    // keeps the section and the text typed into the maker search.
    m.clearSearchForAll();
    EXPECT_EQ(m.state.section, "favorites");
    EXPECT_EQ(m.state.search + m.state.filteredSearch, "");
    EXPECT_EQ(m.state.manufacturerSearch, "ac");
    EXPECT_TRUE(m.state.selectedCategories.empty() && m.state.selectedSubtypes.empty() &&
                m.state.makerCategories.empty());
    EXPECT_EQ(m.state.manufacturer, "Alle Hersteller");
    EXPECT_EQ(m.state.format, "Alle Formate");
    EXPECT_EQ(m.state.channels, PluginChannels::Filter::all);
    EXPECT_EQ(m.state.engine, ProToolsDSP::Filter::all);

    dirty();
    // Sets the maker and its section together, closes the inspector, empties the row selection and
    // brings all columns back. Channels and engine survive, unlike with clearSearchForAll().
    m.browseManufacturer("Acme Pro Labs");
    EXPECT_EQ(m.state.manufacturer, "Acme") << "the canonical name";
    EXPECT_EQ(m.state.section, "maker:Acme");
    EXPECT_EQ(m.state.manufacturerSearch, "");
    EXPECT_FALSE(m.state.inspector);
    EXPECT_TRUE(m.state.selectedRows.empty());
    EXPECT_EQ(m.state.columnVisibility, SplitColumnVisibility::all);
    EXPECT_EQ(m.state.selectedSubtypes, std::set<PluginSubtype>{})
        << "the category change drops the sub-type";
    EXPECT_EQ(m.state.channels, PluginChannels::Filter::stereo);
    EXPECT_EQ(m.state.engine, ProToolsDSP::Filter::dsp);

    dirty();
    // Replaces the chosen categories, so "EQ" gives way to "Reverb" instead of joining it, and
    // drops the categories per maker. Maker, format and maker search stay as they were.
    m.browseCategory("Reverb");
    EXPECT_EQ(m.state.selectedCategories, std::set<std::string>{"Reverb"});
    EXPECT_EQ(m.state.manufacturer, "Zeta");
    EXPECT_EQ(m.state.format, "AU");
    EXPECT_EQ(m.state.manufacturerSearch, "ac");
    EXPECT_FALSE(m.state.inspector);
    EXPECT_TRUE(m.state.makerCategories.empty());
}

TEST_F(ContentViewSelectionTest, OpeningDetailsWidensANarrowWindowOnly) {
    auto& m = make();
    struct Case {
        double width;
        bool resized;
    };
    // The limit is 830 and belongs to the wide side: 829.5 still asks for a resize, 830 does not.
    for (auto [width, resized] : {Case{800, true}, Case{829.5, true}, Case{830, false}, Case{1200, false}}) {
        // The requests add up over the rounds, so the list is emptied to make "not empty" mean
        // this round's request.
        resizes.clear();
        m.windowWidth = width;
        m.open(hall, 2);
        EXPECT_EQ(!resizes.empty(), resized) << width;
        if (resized) {
            EXPECT_EQ(resizes.front(), std::make_pair(1080.0, 700.0));
        }
        EXPECT_EQ(m.state.selectedRows, std::set<std::string>{hall.id});
        EXPECT_EQ(m.state.detailTab, 2);
    }
    // The inspector is closed by hand so that both outcomes can be seen: two rows must leave it
    // closed, one row must open it.
    m.state.inspector = false;
    m.openSelection({hall.id, echo.id});
    EXPECT_FALSE(m.state.inspector) << "two rows open nothing";
    m.openSelection({echo.id});
    EXPECT_EQ(m.state.selected, echo.id);
    EXPECT_TRUE(m.state.inspector);
}

TEST_F(ContentViewSelectionTest, FindingImagesOpensTheGalleryEvenWhenNoLookupMayStart) {
    auto& m = make();
    // A running AU batch is what keeps the lookup from starting; the inspector must still open at
    // tab 1.
    store->captures().setAUBatchRunning(true);
    m.findImages(hall);
    EXPECT_TRUE(m.state.inspector);
    EXPECT_EQ(m.state.detailTab, 1);
    EXPECT_FALSE(store->research().lookingUp());
}

TEST_F(ContentViewSelectionTest, ScanPresentationsCarryTheirOptionsAndSelections) {
    auto& m = make();
    // These defaults are chosen to be told apart from what the shortcuts set: the licence handling
    // is skip where two of them use wait, and deferredOnly is on although all three must turn it
    // off.
    ScanOptions defaults = store->settings().defaultScanOptions();
    defaults.licenseInteraction = LicenseInteraction::skip;
    defaults.compatibleDAWsOnly = false;
    defaults.retakeExistingArtwork = false;
    defaults.deferredOnly = true;
    store->settings().setDefaultScanOptions(defaults);

    m.retryMissingArtwork({});
    m.configureScan(ScanMode::plugins, {});
    EXPECT_FALSE(m.state.scanPresentation) << "no ids, no sheet";

    // Echo stands before hall here, the reverse of the result list, so the checks also show that
    // the given order is kept.
    const std::vector<std::string> ids{echo.id, hall.id};
    // In the two optional fields nullopt means that the option is left unset, which is not the
    // same as false.
    struct Case {
        const char* name;
        std::function<void()> act;
        ScanMode mode;
        LicenseInteraction license;
        bool replaceWeb;
        std::optional<bool> compatible;
        std::optional<bool> retake;
    };
    // Only "configure" starts from the stored defaults and so carries skip and the two false
    // values. The other two wait for licences and leave compatibleDAWsOnly unset; "retake" alone
    // asks for existing pictures to be taken again.
    const std::vector<Case> cases{
        {"configure", [&] { m.configureScan(ScanMode::plugins, ids); }, ScanMode::plugins,
         LicenseInteraction::skip, defaults.replaceWebArtwork, false, false},
        {"retake", [&] { m.retakeArtwork(ScanMode::hybrid, ids); }, ScanMode::hybrid,
         LicenseInteraction::wait, false, std::nullopt, true},
        {"retry", [&] { m.retryMissingArtwork(ids); }, ScanMode::plugins, LicenseInteraction::wait, false,
         std::nullopt, std::nullopt},
    };
    // Empty at first, and an empty optional differs from any id, so the first round passes; from
    // the second on the ids of two sheets are compared.
    std::optional<Uuid> previous;
    for (const auto& c : cases) {
        c.act();
        ASSERT_TRUE(m.state.scanPresentation) << c.name;
        const auto& p = *m.state.scanPresentation;
        EXPECT_NE(p.id, previous) << c.name << ": a fresh sheet";
        previous = p.id;
        EXPECT_EQ(p.options.mode, c.mode) << c.name;
        EXPECT_EQ(p.options.licenseInteraction, c.license) << c.name;
        EXPECT_EQ(p.options.replaceWebArtwork, c.replaceWeb) << c.name;
        EXPECT_FALSE(p.options.deferredOnly) << c.name;
        EXPECT_EQ(p.options.pluginIDs, ids) << c.name;
        EXPECT_EQ(p.options.compatibleDAWsOnly, c.compatible) << c.name;
        EXPECT_EQ(p.options.retakeExistingArtwork, c.retake) << c.name;
        EXPECT_EQ(p.selectionIDs, ids) << c.name;
        EXPECT_TRUE(p.fixedSelection) << c.name;
    }

    // Without a selection the sheet takes the whole result list and is not fixed, and the options
    // go through unchanged.
    m.presentScan(defaults, std::nullopt);
    EXPECT_EQ(m.state.scanPresentation->options, defaults);
    EXPECT_EQ(m.state.scanPresentation->selectionIDs,
              (std::vector<std::string>{limiter.id, compressor.id, hall.id, parametric.id, echo.id}));
    EXPECT_FALSE(m.state.scanPresentation->fixedSelection);
    // An empty list is a selection of nothing and stays fixed, whereas nullopt means that no
    // selection was made.
    m.presentScan(defaults, std::vector<std::string>{});
    EXPECT_TRUE(m.state.scanPresentation->selectionIDs.empty());
    EXPECT_TRUE(m.state.scanPresentation->fixedSelection);
}

TEST_F(ContentViewSelectionTest, PrefetchTakesTheNeighboursInTheDirectionOfTravel) {
    Library l;
    for (int i = 0; i < 10; ++i) {
        Plugin p = pluginIn("P" + std::to_string(i), "Acme", "EQ");
        l.plugins.push_back(p);
        // The others get two pictures each, but only the first one is expected below, so
        // "second.png" must never turn up.
        if (i != 8) // one neighbour without pictures
            l.details[p.id].images = std::vector<PluginImage>{PluginImage("img" + std::to_string(i) + ".png"),
                                                              PluginImage("second.png")};
    }
    auto& m = make(l);
    auto id = [&](int i) { return Plugin::identity("P" + std::to_string(i), "Acme"); };
    // Each call with a listed id also moves lastPrefetchIndex, from which the next call reads the
    // direction, so the calls below depend on their order.
    auto files = [&](int i) {
        std::vector<std::string> out;
        for (const auto& image : m.prefetchImages(id(i)))
            out.push_back(image.file);
        return out;
    };
    using Files = std::vector<std::string>;
    // With no earlier index the direction is forward: four ahead (6, 7, 8, 9), then one behind
    // (4).
    EXPECT_EQ(files(5), (Files{"img6.png", "img7.png", "img9.png", "img4.png"})) << "8 has no picture";
    // Going from 5 to 3 is backwards, so the four candidates are 2, 1, 0 and -1, followed by 4 on
    // the other side.
    EXPECT_EQ(files(3), (Files{"img2.png", "img1.png", "img0.png", "img4.png"})) << "backwards; -1 skipped";
    EXPECT_EQ(files(3), (Files{"img4.png", "img5.png", "img6.png", "img7.png", "img2.png"}))
        << "same index: forward";
    EXPECT_TRUE(m.prefetchImages("unknown").empty());
    EXPECT_EQ(m.state.lastPrefetchIndex, 3) << "an id outside the list changes nothing";

    // The task itself asks the store for files that are not there and leaves the cache empty.
    m.prefetchNeighbours(id(0));
    // Waiting for the pool ends the work on other threads, and processEvents() then delivers what
    // it posted to this one. That may start further work, hence many rounds instead of one.
    for (int i = 0; i < 40; ++i) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(store->images().cachedImage(PluginImage("img1.png"), 1600).isNull());
}
