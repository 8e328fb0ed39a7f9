// The maintenance groups of the context menus as real menus over a store whose library is saved
// and read back: the items each group shows, and what choosing one leaves in the saved library.

#include "Orrelin/Maintenance/Actions/ManufacturerCleanupActions.h"
#include "Orrelin/Maintenance/Actions/PluginBatchCleanupActions.h"
#include "Orrelin/Maintenance/Actions/PluginCleanupActions.h"
#include "Orrelin/Maintenance/Actions/PluginResearchActions.h"
#include "Orrelin/Store/StoreFixture.h"
#include "PluginCore/Classification/ManufacturerCatalog.h"

#include <QMenu>
#include <gtest/gtest.h>

namespace qel::test {
namespace {

using Texts = std::vector<std::string>;

// Gives an action as the user reads it, so \"Bilder && Recherche\" becomes \"Bilder & Recherche\".
// text() returns a copy, and the menu's own text stays as it is.
std::string shown(const QAction* action) {
    if (action->isSeparator())
        return "---";
    // Menus double "&" so it is not read as an accelerator.
    return action->text().replace(QStringLiteral("&&"), QStringLiteral("&")).toStdString();
}

// Lists one level in menu order. A submenu appears by its title alone; its items need a call of
// their own.
Texts texts(const QMenu& menu) {
    Texts out;
    for (const QAction* action : menu.actions())
        out.push_back(shown(action));
    return out;
}

// Searches depth first in menu order and returns the first match, or null. A submenu's own title
// is compared before its items, so the entry that opens a submenu can be found as well.
QAction* item(const QMenu& menu, const std::string& title) {
    for (QAction* action : menu.actions()) {
        if (shown(action) == title)
            return action;
        // A submenu without a match does not end the search; the loop goes on with the next
        // action.
        if (action->menu())
            if (QAction* inner = item(*action->menu(), title))
                return inner;
    }
    return nullptr;
}

// Null both when no item has this title and when the item has no submenu, so callers check the
// result before using it.
QMenu* submenu(const QMenu& menu, const std::string& title) {
    QAction* action = item(menu, title);
    return action ? action->menu() : nullptr;
}

void choose(const QMenu& menu, const std::string& title) {
    QAction* action = item(menu, title);
    // The assertion leaves only this helper, not the test that called it. A missing item is
    // reported with its title, and the test goes on to its next line.
    ASSERT_NE(action, nullptr) << title;
    action->trigger();
}

Plugin withCategories(Plugin plugin, std::vector<std::string> categories) {
    // The first category also fills the single field. It is read before the list is moved away,
    // and the list must not be empty.
    plugin.category = categories.front();
    plugin.categories = std::move(categories);
    return plugin;
}

Plugin withFormat(Plugin plugin, PluginFormat format) {
    // Replaces the first installation, which must exist. For a plug-in with just one, this makes
    // the given format its only format.
    plugin.installations.front() =
        Installation("/Library/Audio/Plug-Ins/" + rawValue(format) + "/" + plugin.name, format, "1.0",
                     "com.acme.x", {"arm64"});
    return plugin;
}

// The insert controller's busy flag, as an insert into a DAW sets it.
class BusyInsert final : public InsertController {
public:
    // The callback is dropped, as these tests only need the busy state.
    void setOnUse(UseCallback) override {}
    bool busy() const override { return running; }
    // Open to the test, which switches it on after the store has been given the controller.
    bool running = false;
};

// Each test writes a library, opens a store over it, fills menus and triggers their items. Results
// are mostly read back from the saved library, so a change held only in memory would not pass.
class CleanupActionsTest : public StoreTest {
protected:
    CleanupActionsTest() {
        // Set in the constructor, so it is in place before openWith opens a store. Ownership of
        // the controller goes to the caller, and the fixture keeps a plain pointer to switch it
        // later.
        services.makeInsertController = [this] {
            auto made = std::make_unique<BusyInsert>();
            insert = made.get();
            return made;
        };
    }

    Store& openWith(const Library& library) {
        // The library has to be written first, because opening the store reads it.
        writeLibrary(library);
        return open();
    }

    // Reads the saved library anew. A plug-in without saved details gives empty ones, so callers
    // can compare fields without checking for an entry.
    PluginDetails savedDetails(const Plugin& plugin) {
        const Library library = saved();
        const auto found = library.details.find(plugin.id);
        return found == library.details.end() ? PluginDetails{} : found->second;
    }

    // Null until the factory has been called, and usable only while the controller's owner keeps
    // it.
    BusyInsert* insert = nullptr;
};

TEST_F(CleanupActionsTest, ThePluginGroupShowsItsItemsAndChecksTheCategoriesInForce) {
    const Plugin comp = withCategories(makePlugin("Comp"), {"Dynamik"});
    Store& s = openWith(libraryWith({comp}));

    QMenu menu;
    // The last argument decides whether the group editor is offered; with false, further down, its
    // item is missing and the others stay.
    PluginCleanupActions::fill(menu, s, comp, true);
    EXPECT_EQ(texts(menu), (Texts{"Funktionen zuordnen", "Plugin-Gruppe bearbeiten …", "---",
                                  "In Vellumo ausblenden", "In Vellumo archivieren"}));
    QMenu* functions = submenu(menu, "Funktionen zuordnen");
    ASSERT_NE(functions, nullptr);
    const Texts categories = texts(*functions);
    // The automatic item and the separator take indexes 0 and 1, which leaves 2 to 16 for the 15
    // that follow. The size is asserted because those indexes are read next.
    ASSERT_EQ(categories.size(), 17u);
    EXPECT_EQ((Texts{categories[0], categories[1], categories[2], categories[3], categories[16]}),
              (Texts{"Automatisch erkennen", "---", "EQ · EQ", "DYN · Dynamics", "SONST · Sonstiges"}));
    for (const QAction* action : functions->actions()) {
        // The separator carries no check mark and is passed over. Dynamik is marked although the
        // plug-in has no manual list: the marks show the categories in force, here the found ones.
        if (action->isCheckable()) {
            EXPECT_EQ(action->isChecked(), shown(action) == "DYN · Dynamics") << shown(action);
        }
    }
    for (const QAction* action : menu.actions())
        EXPECT_TRUE(action->isEnabled() && action->icon().isNull()) << shown(action);

    QMenu withoutGrouping;
    PluginCleanupActions::fill(withoutGrouping, s, comp, false);
    EXPECT_EQ(texts(withoutGrouping),
              (Texts{"Funktionen zuordnen", "---", "In Vellumo ausblenden", "In Vellumo archivieren"}));

    // Changes nothing in the library itself; it names the plug-in whose group is to be edited.
    choose(menu, "Plugin-Gruppe bearbeiten …");
    ASSERT_TRUE(s.organisation().groupingPlugin());
    EXPECT_EQ(s.organisation().groupingPlugin()->id, comp.id);
}

// An item toggles its category in the list in force, manual or found, and the result is stored as
// the manual list. Sonstiges stands in for an empty list and gives way to a specific category. EQ
// added to the found Dynamik is stored as EQ, Dynamik, so the order is not the order of choosing.
TEST_F(CleanupActionsTest, CategoryItemsStoreTheManualListTheyMake) {
    struct Case {
        const char* what;
        std::optional<std::vector<std::string>> manual; // the plug-in's own list; absent: automatic
        std::string item;
        // Absent means that no manual list may be left in the saved details.
        std::optional<std::vector<std::string>> stored;
    } cases[] = {
        {"a specific category joins the found ones", std::nullopt, "EQ · EQ",
         std::vector<std::string>{"EQ", "Dynamik"}},
        {"the only marked category off leaves Sonstiges", std::vector<std::string>{"Dynamik"},
         "DYN · Dynamics", std::vector<std::string>{"Sonstiges"}},
        {"a specific category replaces Sonstiges", std::vector<std::string>{"Sonstiges"}, "DYN · Dynamics",
         std::vector<std::string>{"Dynamik"}},
        {"Effekt keeps the others", std::vector<std::string>{"Dynamik"}, "FX · Effekt",
         std::vector<std::string>{"Dynamik", "Effekt"}},
        {"Automatisch erkennen drops the manual choice", std::vector<std::string>{"EQ", "Reverb"},
         "Automatisch erkennen", std::nullopt},
        {"Automatisch erkennen on an automatic plug-in", std::nullopt, "Automatisch erkennen", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Plugin comp = withCategories(makePlugin("Comp"), {"Dynamik"});
        Library library = libraryWith({comp});
        // Present so that a change of categories which replaced the whole details would be
        // noticed.
        library.details[comp.id].notes = "Bus glue";
        // Fills both the list and the single category, so the check below can show that the single
        // one is cleared when a choice is stored.
        if (c.manual) {
            library.details[comp.id].categories = c.manual;
            library.details[comp.id].category = c.manual->front();
        }
        Store& s = openWith(library);
        QMenu menu;
        PluginCleanupActions::fill(menu, s, comp, true);
        choose(menu, c.item);

        const PluginDetails details = savedDetails(comp);
        EXPECT_EQ(details.categories, c.stored);
        EXPECT_EQ(details.category, std::nullopt) << "only the list is in force";
        EXPECT_EQ(details.notes, "Bus glue");
        // Without a manual list the store falls back to the found categories. After \"Automatisch
        // erkennen\" the manual EQ and Reverb are gone and Dynamik is in force again.
        EXPECT_EQ(s.queries().categories(comp), c.stored.value_or(std::vector<std::string>{"Dynamik"}))
            << "the store's categories follow at once";
    }
}

// Hidden and archived are two values of one field, so archiving replaces hiding. Notes and rating
// must survive both, and the second plug-in must not gain any details.
TEST_F(CleanupActionsTest, HidingAndArchivingAPluginKeepItsDetails) {
    const Plugin comp = makePlugin("Comp");
    const Plugin keep = makePlugin("Keep");
    Library library = libraryWith({comp, keep});
    library.details[comp.id].notes = "Bus glue";
    library.details[comp.id].rating = 4;
    Store& s = openWith(library);

    QMenu menu;
    PluginCleanupActions::fill(menu, s, comp, true);
    choose(menu, "In Vellumo ausblenden");
    Library read = saved();
    EXPECT_EQ(read.details.at(comp.id).visibility, LibraryVisibility::hidden);
    EXPECT_TRUE(read.isHiddenInBrowser(comp, true)) << "listed in the hidden list";

    // The menu was filled before the plug-in was hidden, and its items still act on the same
    // plug-in.
    choose(menu, "In Vellumo archivieren");
    read = saved();
    EXPECT_EQ(read.details.at(comp.id).visibility, LibraryVisibility::archived);
    EXPECT_FALSE(read.isHiddenInBrowser(comp, true)) << "archived plug-ins are not in the hidden list";
    EXPECT_EQ(read.details.at(comp.id).notes, "Bus glue");
    EXPECT_EQ(read.details.at(comp.id).rating, 4);
    EXPECT_FALSE(read.details.contains(keep.id));

    // A refused save leaves the library as it was.
    s.document().lockSaving();
    QMenu locked;
    PluginCleanupActions::fill(locked, s, keep, true);
    choose(locked, "In Vellumo ausblenden");
    // Looks at the library in memory, not the saved one: a refused save must also take back the
    // change already made there, including the new entry for the plug-in.
    EXPECT_FALSE(s.document().library().details.contains(keep.id));
}

TEST_F(CleanupActionsTest, TheBatchGroupHidesAndArchivesEveryGivenPlugin) {
    // B starts with notes and the others without details, so the batch has to change an existing
    // entry as well as create a new one. C is left out of the first batch to show that it stays
    // untouched.
    const Plugin a = makePlugin("A"), b = makePlugin("B"), c = makePlugin("C");
    Library library = libraryWith({a, b, c});
    library.details[b.id].notes = "kept";
    Store& s = openWith(library);

    QMenu menu;
    PluginBatchCleanupActions::fill(menu, s, {a, b});
    // The number in the titles is that of the plug-ins handed in, not of those in the library,
    // which holds three.
    EXPECT_EQ(texts(menu), (Texts{"2 Plugins ausblenden", "2 Plugins archivieren"}));
    choose(menu, "2 Plugins ausblenden");
    Library read = saved();
    EXPECT_EQ(read.details.at(a.id).visibility, LibraryVisibility::hidden);
    EXPECT_EQ(read.details.at(b.id).visibility, LibraryVisibility::hidden);
    EXPECT_FALSE(read.details.contains(c.id));
    choose(menu, "2 Plugins archivieren");
    read = saved();
    EXPECT_EQ(read.details.at(a.id).visibility, LibraryVisibility::archived);
    EXPECT_EQ(read.details.at(b.id).visibility, LibraryVisibility::archived);
    EXPECT_EQ(read.details.at(b.id).notes, "kept");

    s.document().lockSaving();
    QMenu locked;
    // Covers both ways back after a refused save: A had an entry and returns to archived, C had
    // none and must end without one, not with an empty one.
    PluginBatchCleanupActions::fill(locked, s, {a, c});
    choose(locked, "2 Plugins ausblenden");
    EXPECT_EQ(s.document().library().details.at(a.id).visibility, LibraryVisibility::archived)
        << "put back after the refused save";
    EXPECT_FALSE(s.document().library().details.contains(c.id));
}

// Walks one maker through merging, archiving and coming apart. The reset is offered for the merged
// name and for both members, and it disappears again once the merge is undone.
TEST_F(CleanupActionsTest, TheMakerGroupOffersTheResetOnlyForTheUsersOwnMerges) {
    const Plugin one = makePlugin("One", "Zed One"), two = makePlugin("Two", "Zed Two"),
                 other = makePlugin("Other", "Other Audio");
    // Works on the list of items and not on a built menu; an item holds its title, a separator
    // flag and the function to run.
    auto titles = [](Store& s, const std::string& maker) {
        Texts out;
        for (const auto& i : ManufacturerCleanupActions::items(s, maker))
            out.push_back(i.separator ? "---" : i.title);
        return out;
    };
    const Texts plain{"Hersteller zusammenfassen …", "---", "Hersteller ausblenden",
                      "Hersteller archivieren"};
    const Texts merged{"Hersteller zusammenfassen …", "Eigene Zusammenfassung aufheben", "---",
                       "Hersteller ausblenden", "Hersteller archivieren"};

    Store& s = openWith(libraryWith({one, two, other}));
    EXPECT_EQ(titles(s, "Zed One"), plain) << "no alias table";
    // The checks that follow depend on this merge, so the test stops here if the store refuses it.
    ASSERT_TRUE(s.combineManufacturers({"Zed One", "Zed Two"}, "Zed"));
    for (const char* name : {"Zed", "Zed One", "Zed Two"})
        EXPECT_EQ(titles(s, name), merged) << name;
    EXPECT_EQ(titles(s, "Other Audio"), plain) << "a maker never merged";

    // Asks for the items again on each call, so they fit the maker's present state. The return
    // ends the loop after the first match, and reaching its end means that no item had the title.
    auto run = [&](const std::string& maker, const std::string& title) {
        for (auto& i : ManufacturerCleanupActions::items(s, maker))
            if (i.title == title)
                return i.run();
        ADD_FAILURE() << title;
    };
    run("Zed", "Hersteller zusammenfassen …");
    EXPECT_EQ(s.organisation().editingManufacturer(), "Zed");

    // An archived merged maker comes apart into archived members.
    run("Zed", "Hersteller archivieren");
    // Visibility is kept by maker key, in lower case and without spaces. The merged maker has the
    // one entry \"maker:zed\"; after the reset it is replaced by \"maker:zedone\" and
    // \"maker:zedtwo\", both archived.
    EXPECT_EQ(saved().manufacturerVisibility->at("maker:zed"), LibraryVisibility::archived);
    // Started from a member's name, not from the merged one, and it still undoes the whole merge.
    run("Zed One", "Eigene Zusammenfassung aufheben");
    const Library read = saved();
    // The table itself remains after the reset, only without entries, and it must exist before it
    // is looked into.
    ASSERT_TRUE(read.manufacturerAliases);
    EXPECT_TRUE(read.manufacturerAliases->empty());
    EXPECT_EQ(*read.manufacturerVisibility,
              (std::map<std::string, LibraryVisibility>{{"maker:zedone", LibraryVisibility::archived},
                                                        {"maker:zedtwo", LibraryVisibility::archived}}));
    EXPECT_EQ(titles(s, "Zed One"), plain);
}

// Hiding a maker stores one entry under the maker's key and none per plug-in. That is why it also
// covers plug-ins added later: \"Beta Audio\" and \"BETA audio\" give the same key.
TEST_F(CleanupActionsTest, HidingAMakerReachesItsPluginsAndLaterOnes) {
    const Plugin one = makePlugin("One", "Beta Audio"), other = makePlugin("Other", "Gamma");
    Store& s = openWith(libraryWith({one, other}));
    for (auto& i : ManufacturerCleanupActions::items(s, "Beta Audio"))
        if (i.title == "Hersteller ausblenden")
            i.run();
    const Library read = saved();
    // Computed with no aliases, which fits this library, as nothing has been merged in it.
    const std::string key = "maker:" + ManufacturerCatalog::key("Beta Audio", {});
    EXPECT_EQ(read.manufacturerVisibility->at(key), LibraryVisibility::hidden);
    EXPECT_TRUE(read.isHiddenInBrowser(one, true));
    EXPECT_FALSE(read.isHiddenInBrowser(other, true));
    // A plug-in of the same maker that a later scan finds, under another spelling of its name.
    EXPECT_TRUE(read.isHiddenInBrowser(makePlugin("Later", "BETA audio"), true));
}

// Which retake items appear depends on the plug-ins given: system units and shells bring none, an
// AU brings the AU/VST3 item, and an AAX-only effect the Pro Tools item. An AAX-only instrument
// brings neither.
TEST_F(CleanupActionsTest, RetakeItemsFollowFormatsKindsAndTheInsert) {
    Plugin system = makePlugin("ASAF Renderer", "Apple");
    Plugin shell = withFormat(makePlugin("WaveShell"), PluginFormat::vst3);
    shell.installations.front().warning = "Shell-Bundle: 12 Plugins";
    const Plugin auSynth = withCategories(makePlugin("Synth AU"), {"Instrument"});
    const Plugin aaxSynth =
        withCategories(withFormat(makePlugin("Synth AAX"), PluginFormat::aax), {"Instrument"});
    const Plugin aaxEffect =
        withCategories(withFormat(makePlugin("Verb AAX"), PluginFormat::aax), {"Reverb"});
    Store& s = openWith(libraryWith({system, shell, auSynth, aaxSynth, aaxEffect}));

    // Records each retake with its scan mode and ids, so no real scan is started.
    std::vector<std::pair<ScanMode, std::vector<std::string>>> retakes;
    const PluginArtworkRetakeActions::Retake retake =
        [&](ScanMode mode, const std::vector<std::string>& ids) { retakes.emplace_back(mode, ids); };
    struct Case {
        const char* what;
        std::vector<Plugin> plugins;
        Texts items;
    } cases[] = {
        {"system units and shells", {system, shell}, {}},
        {"an AU and an AAX instrument", {auSynth, aaxSynth}, {"Bild neu aufnehmen (AU/VST3) …"}},
        {"an AAX-only effect", {aaxEffect}, {"Bild neu aufnehmen (Pro Tools) …"}},
        {"both kinds",
         {aaxEffect, auSynth},
         {"Bild neu aufnehmen (AU/VST3) …", "Bild neu aufnehmen (Pro Tools) …"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QMenu menu;
        PluginArtworkRetakeActions::fill(menu, s, c.plugins, retake);
        EXPECT_EQ(texts(menu), c.items);
    }

    QMenu menu;
    // A mixed selection is divided between the two items: the AU instrument goes to one, the AAX
    // effect to the other. The system unit and the AAX instrument are passed to neither.
    PluginArtworkRetakeActions::fill(menu, s, {aaxEffect, system, auSynth, aaxSynth}, retake);
    choose(menu, "Bild neu aufnehmen (AU/VST3) …");
    choose(menu, "Bild neu aufnehmen (Pro Tools) …");
    ASSERT_EQ(retakes.size(), 2u);
    EXPECT_EQ(retakes[0], (std::pair{ScanMode::plugins, std::vector<std::string>{auSynth.id}}));
    EXPECT_EQ(retakes[1], (std::pair{ScanMode::aax, std::vector<std::string>{aaxEffect.id}}));

    // Inside "Bilder & Recherche" the retakes wait for a running insert.
    ASSERT_NE(insert, nullptr);
    // Set before the menu is filled. The submenu stays open during an insert, and the retake items
    // remain in it but are disabled, not removed.
    insert->running = true;
    QMenu research;
    PluginResearchActions::fill(research, s, {aaxEffect, auSynth}, {}, retake);
    QMenu* images = submenu(research, "Bilder & Recherche");
    ASSERT_NE(images, nullptr);
    EXPECT_TRUE(images->menuAction()->isEnabled());
    EXPECT_FALSE(item(*images, "Bild neu aufnehmen (AU/VST3) …")->isEnabled());
    EXPECT_FALSE(item(*images, "Bild neu aufnehmen (Pro Tools) …")->isEnabled());
}

TEST_F(CleanupActionsTest, TheResearchSubmenuOffersScansWithoutTheInventoryAndIsClosedWhileBusy) {
    const Plugin a = makePlugin("A"), b = makePlugin("B");
    Store& s = openWith(libraryWith({a, b}));
    std::vector<std::pair<ScanMode, std::vector<std::string>>> scans;
    const PluginResearchActions::Chosen configure = [&](ScanMode mode, const std::vector<std::string>& ids) {
        scans.emplace_back(mode, ids);
    };

    QMenu menu;
    // Given as B, A on purpose: the ids must arrive in this order and not sorted or in library
    // order.
    PluginResearchActions::fill(menu, s, {b, a}, configure, {});
    EXPECT_EQ(texts(menu), Texts{"Bilder & Recherche"});
    QMenu* research = submenu(menu, "Bilder & Recherche");
    ASSERT_NE(research, nullptr);
    EXPECT_TRUE(research->menuAction()->isEnabled());
    // This variable hides the helper of the same name until the end of the test. item and choose
    // still use the helper, as they are defined outside.
    const Texts shown = texts(*research);
    const std::string inventory = title(ScanMode::inventory) + " …";
    EXPECT_EQ(std::find(shown.begin(), shown.end(), inventory), shown.end()) << "never the inventory scan";
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Preise, Texte oder Links"), shown.end());
    EXPECT_EQ(shown.back(), "Web-Bilder neu laden");
    choose(*research, title(ScanMode::plugins) + " …");
    ASSERT_EQ(scans.size(), 1u);
    EXPECT_EQ(scans[0], (std::pair{ScanMode::plugins, std::vector<std::string>{b.id, a.id}})) << "list order";

    // Each case sets one reason for closing the submenu and takes it back afterwards, so the next
    // case is tested on its own. The last has nothing to set, as the empty list is the reason.
    struct Case {
        const char* what;
        std::function<void()> set, reset;
        std::vector<Plugin> plugins;
    } cases[] = {
        {"a file move",
         [&] { s.busy().setPlacementBusy(true); },
         [&] { s.busy().setPlacementBusy(false); },
         {a}},
        {"a web look-up",
         [&] { s.research().setLookingUp(true); },
         [&] { s.research().setLookingUp(false); },
         {a}},
        {"no plug-ins", [] {}, [] {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        QMenu closed;
        PluginResearchActions::fill(closed, s, c.plugins, configure, {});
        // The submenu is still there while closed, and only its entry in the parent menu is
        // disabled.
        EXPECT_FALSE(submenu(closed, "Bilder & Recherche")->menuAction()->isEnabled());
        c.reset();
    }
}

TEST_F(CleanupActionsTest, ReloadingWebPicturesSaysWhyNothingStarts) {
    const Plugin a = makePlugin("A");
    // Without a research engine the reload says so and starts nothing.
    {
        // The block ends this menu, whose items act on this store, before the second store is
        // opened below.
        Store& s = openWith(libraryWith({a}));
        QMenu menu;
        PluginResearchActions::fill(menu, s, {a}, {}, {});
        choose(menu, "Web-Bilder neu laden");
        EXPECT_EQ(s.notices().problemTitle(), "Web-Recherche nicht verfügbar");
        EXPECT_FALSE(s.research().lookingUp());
    }

    std::vector<LookupRequest> runs;
    // Stands in for the research engine and must be set before the store is opened. It keeps the
    // request and finishes at once. A QCoro task starts running when it is called, so the request
    // is recorded by the time choose returns.
    services.performLookup = [&](Store&, LookupRequest request, std::stop_token) -> QCoro::Task<> {
        runs.push_back(std::move(request));
        co_return;
    };
    Store& s = openWith(libraryWith({a}));
    QMenu menu;
    PluginResearchActions::fill(menu, s, {a}, {}, {});
    choose(menu, "Web-Bilder neu laden");
    ASSERT_EQ(runs.size(), 1u);
    // The request has to name exactly the chosen plug-in, run without questions of its own kind,
    // and be limited to fetching pictures again.
    EXPECT_EQ(runs[0].plugins, std::vector<Plugin>{a});
    EXPECT_TRUE(runs[0].automatic);
    EXPECT_EQ(runs[0].imagesOnly, true) << "no prices";
    EXPECT_TRUE(runs[0].refreshImages);

    // With saving locked, the same item reports a problem and the engine is not called again: the
    // count of runs stays at 1.
    s.document().lockSaving();
    choose(menu, "Web-Bilder neu laden");
    EXPECT_EQ(s.notices().problemTitle(), "Recherche nicht möglich");
    EXPECT_EQ(runs.size(), 1u);
}

} // namespace
} // namespace qel::test
