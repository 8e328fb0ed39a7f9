// The scan run over real plug-in folders and over scripted walks: the merge by product key, the
// split into active and deactivated plug-ins, partial results and what is left when a run does
// not complete.

#include "Orrelin/Store/ScanTesting.h"
#include "Orrelin/Store/StoreFixture.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Text.h"
#include "support/PluginBundles.h"
#include "support/SimulatedPlatform.h"

#include <gmock/gmock.h>

namespace qel::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The result points into the given vector, so it holds only while that vector lives and is not
// changed. With two entries of the same name the first one wins, and a name that is not there
// gives null.
const Plugin* find(const std::vector<Plugin>& plugins, const std::string& name) {
    for (const Plugin& plugin : plugins)
        if (plugin.name == name)
            return &plugin;
    return nullptr;
}

// An absent list and a list without the name both give null, so a check against nullptr does not
// tell the two apart.
const Plugin* find(const std::optional<std::vector<Plugin>>& plugins, const std::string& name) {
    return plugins ? find(*plugins, name) : nullptr;
}

// The paths keep the order of the installations, which ElementsAre in the tests below compares
// position by position.
std::vector<std::string> paths(const Plugin& plugin) {
    std::vector<std::string> result;
    for (const Installation& installation : plugin.installations)
        result.push_back(installation.path);
    return result;
}

// The plug-ins in their stored form, which shows what differs.
std::string stored(const std::vector<Plugin>& plugins) {
    // Going through toJson makes one string of a whole list. Two lists are then equal only if
    // their entries stand in the same order as well.
    json::Value list = json::Value::array();
    for (const Plugin& plugin : plugins)
        list.push(plugin.toJson());
    return json::write(list);
}

std::string fileText(const fs::path& path) {
    return files::readWhole(path);
}

class StoreScanTest : public StoreTest {
protected:
    fs::path plugIns() const { return home / "Library/Audio/Plug-Ins"; }
    fs::path components() const { return plugIns() / "Components"; }
    fs::path vst3() const { return plugIns() / "VST3"; }
    // The "(Unused)" folders beside these are not passed on. A scan over these two roots still
    // reports a bundle in "VST3 (Unused)", as a deactivated plug-in.
    std::vector<fs::path> roots() const { return {components(), vst3()}; }

    // The tests that scan choose their walker before they open the store, so the choice is in
    // place when the scan begins.
    void useScanner() { services.scanWalker = std::make_shared<PluginScanWalker>(machine.platform()); }

    // The test and the services share one walker. Through the returned pointer a test fills in the
    // script, releases the gate, or reads afterwards how often a walk was made.
    std::shared_ptr<ScriptedWalker> useScript() {
        auto walker = std::make_shared<ScriptedWalker>();
        services.scanWalker = walker;
        return walker;
    }

    // Starts an inventory scan over the default folders and waits for it to end.
    void scanInventory(Store& s) {
        // startScan gives back no task to wait for, so the end is seen from scanning() turning
        // false. A timeout fails the test but leaves just this helper, because ASSERT_TRUE returns
        // from the function it stands in.
        s.startScan(ScanOptions(ScanMode::inventory));
        ASSERT_TRUE(waitUntil([&] { return !s.scans().scanning(); }));
    }

    // A missing key gives nullopt and a stored empty text gives "". That lets a test tell a
    // removed signature from an empty one.
    std::optional<std::string> storedSignature() {
        const QVariant value = settings.value("installedPluginSignature");
        return value.isValid() ? std::optional(value.toString().toStdString()) : std::nullopt;
    }

    SimulatedPlatform machine;
};

// Two starts run over the same folders. The first scan fills an empty library. Then the test gives
// Alpha another id, adds notes, a purchase and a group, swaps one bundle for another and starts
// again. The second scan has to recognise Alpha by its product, because the changed id cannot be
// derived from the bundle.
TEST_F(StoreScanTest, FirstStartScansAndARescanKeepsWhatTheLibraryKnewByProductKey) {
    bundles::audioUnit(components(), "Alpha.component", "Acme", "Alpha");
    bundles::vst3(vst3(), "Alpha.vst3", "Acme", "Alpha");
    bundles::audioUnit(components(), "Beta.component", "Acme", "Beta");
    bundles::vst3(vst3(), "Gamma.vst3", "Other", "Gamma");
    useScanner();

    Store& first = open();
    ASSERT_EQ(first.notices().status(), "Bereit für den ersten Scan");
    scanInventory(first);

    // The file is compared with the library in memory, so the run is known to have saved its final
    // state and not an earlier one.
    const Library scanned = saved();
    EXPECT_EQ(scanned.encoded(), first.document().library().encoded());
    ASSERT_TRUE(scanned.lastScan);
    const Plugin* alpha = find(scanned.plugins, "Alpha");
    ASSERT_NE(alpha, nullptr);
    // The Audio Unit and the VST3 carry the same maker and name, so two bundles become one product
    // with two installations.
    EXPECT_EQ(alpha->installations.size(), 2u);
    ASSERT_NE(find(scanned.plugins, "Beta"), nullptr);
    ASSERT_NE(find(scanned.plugins, "Gamma"), nullptr);
    // The expected numbers are taken from the saved library and not written out, so the test does
    // not depend on what else the default folders hold. A set counts a path once even if several
    // products share it.
    std::set<std::string> installed;
    for (const Plugin& plugin : scanned.plugins)
        for (const std::string& path : paths(plugin))
            installed.insert(path);
    EXPECT_EQ(first.notices().status(), std::to_string(scanned.plugins.size()) + " Produkte · " +
                                            std::to_string(installed.size()) +
                                            " Installationen · Scan abgeschlossen");
    EXPECT_EQ(settings.value("staticInventoryRevision").toInt(), 11);
    const auto signature = storedSignature();
    ASSERT_TRUE(signature);
    EXPECT_EQ(first.scans().scanProgress(), "");

    // The user's own records, on an id that no longer is the one a scan computes.
    const std::string betaID = find(scanned.plugins, "Beta")->id;
    // The edits go into a copy that setLibrary hands back as a whole. The pointer alpha looks into
    // scanned and not into this copy, so renaming the id here leaves it intact for the older entry
    // made below.
    Library own = first.document().library();
    for (Plugin& plugin : own.plugins)
        if (plugin.name == "Alpha")
            plugin.id = "legacy-alpha";
    // An older entry of the same product, from a bundle that is gone.
    Plugin older = *alpha;
    older.id = "alpha-old";
    // One installation is kept and its path is changed to one that is gone. The older entry can
    // then be joined with Alpha by product but not by path.
    older.installations = {older.installations[0]};
    older.installations[0].path = "/Old/Alpha.component";
    own.plugins.push_back(older);
    own.details["legacy-alpha"].notes = "Mein Lieblings-EQ";
    own.details[betaID].notes = "Beta-Notiz";
    // Both ids stand for the same product. After the rescan "alpha-old" has become "legacy-alpha",
    // and the doubled id is written once.
    own.purchases.emplace_back("Alpha", Money(Decimal(49), "EUR"), Date{},
                               std::vector<std::string>{"alpha-old", "legacy-alpha"});
    own.pluginGroups = std::vector<PluginGroup>{PluginGroup("g1", "Set", {"legacy-alpha", betaID})};
    first.document().setLibrary(own);
    ASSERT_TRUE(first.document().save());
    first.deferred().setDeferredPlugins(
        {DeferredPlugin{"alpha-old", "Alpha", "Acme", "Lizenzdialog", Date{}}});
    first.deferred().persistDeferred();
    settle();

    // One bundle goes and one comes, so the number of bundles stays at four. The signature has to
    // react to which bundles there are, not just to how many.
    fs::remove_all(components() / "Beta.component");
    bundles::audioUnit(components(), "Delta.component", "Acme", "Delta");

    // The next start: the folders no longer give the stored signature, so the library is scanned.
    Store& next = open();
    EXPECT_NE(PluginScanWalker(machine.platform()).inventorySignature(PluginScanner::defaultRoots()),
              signature);
    scanInventory(next);

    const Library rescanned = saved();
    EXPECT_EQ(rescanned.encoded(), next.document().library().encoded());
    const Plugin* kept = find(rescanned.plugins, "Alpha");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->id, "legacy-alpha");
    EXPECT_EQ(kept->installations.size(), 2u);
    EXPECT_EQ(rescanned.details.at("legacy-alpha").notes, "Mein Lieblings-EQ");
    ASSERT_EQ(rescanned.purchases.size(), 1u);
    EXPECT_THAT(rescanned.purchases[0].productIDs, ElementsAre("legacy-alpha"));
    ASSERT_TRUE(rescanned.pluginGroups);
    // The list went in as "legacy-alpha", betaID and comes back sorted. Beta's id stays in the
    // group although its plug-in has left the library.
    EXPECT_EQ((*rescanned.pluginGroups)[0].pluginIDs, (std::vector<std::string>{betaID, "legacy-alpha"}));
    EXPECT_NE(find(rescanned.plugins, "Delta"), nullptr);
    // A plug-in whose bundles are all gone leaves both lists and keeps its details.
    EXPECT_EQ(find(rescanned.plugins, "Beta"), nullptr);
    EXPECT_EQ(find(rescanned.disabledPlugins, "Beta"), nullptr);
    EXPECT_EQ(rescanned.details.at(betaID).notes, "Beta-Notiz");
    // The older entry with the missing path is absorbed by Alpha. It must not turn up as a
    // deactivated plug-in.
    EXPECT_EQ(find(rescanned.disabledPlugins, "Alpha"), nullptr);
    // The deferred plug-in follows its product to the id it has now.
    ASSERT_EQ(next.deferred().deferredPlugins().size(), 1u);
    EXPECT_EQ(next.deferred().deferredPlugins()[0].id, "legacy-alpha");
    EXPECT_THAT(fileText(folder / "deferred-plugins.json"), HasSubstr("legacy-alpha"));
    EXPECT_NE(storedSignature(), signature);
}

TEST_F(StoreScanTest, CancelInTheMiddleOfTheWalkLetsTheWalkMergeAndSaveFinish) {
    for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"})
        bundles::audioUnit(components(), std::string(name) + ".component", "Acme", name);
    // The library knows the products from older installations, so any partial result shows.
    Library known;
    for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"}) {
        Plugin plugin = makePlugin(name);
        plugin.installations[0].path = "/Old/" + std::string(name) + ".component";
        known.plugins.push_back(plugin);
    }
    known.lastScan = Date{1000};
    writeLibrary(known);
    // A text that no walk computes, so a replaced signature is easy to tell from one left alone.
    settings.setValue("installedPluginSignature", "before");

    // This walker goes through the real folders but stops at a gate, which makes sure that the
    // cancel below falls inside the walk.
    auto walker = std::make_shared<HeldWalker>(machine.platform());
    services.scanWalker = walker;
    Store& s = open();

    // A zero refresh interval reports after every bundle.
    bool finished = false;
    bool result = false;
    // The coroutine reaches its captures through the lambda object. The lambda is therefore kept
    // in a named variable that lives until the run has ended; called as a temporary it would leave
    // the references dangling after the first suspension.
    auto run = [&]() -> QCoro::Task<> {
        auto scanning = s.scan(roots(), 0);
        result = co_await std::move(scanning);
        finished = true;
    };
    auto running = run();
    // The walk holds at its first partial report with a find in it.
    ASSERT_TRUE(waitUntil([&] {
        return s.scans().scanProgress().ends_with("Zwischenstand") &&
               !s.scans().scanProgress().starts_with("Verzeichnisse prüfen · 0 ");
    }));

    // The cancel has to come before the release. In the other order the walk could be over before
    // the request arrives.
    s.cancelCurrentScan();
    walker->gate.release();
    ASSERT_TRUE(waitUntil([&] { return finished; }));

    // The stop asked for is "after the inventory": the inventory itself is kept.
    EXPECT_TRUE(result);
    EXPECT_FALSE(s.scans().scanning());
    // The four found bundles join the four known products by key, so the count is 4 and not 8, and
    // the "/Old/" paths no longer count.
    EXPECT_EQ(s.notices().status(), "4 Produkte · 4 Installationen · Scan abgeschlossen");
    const Library stored = saved();
    ASSERT_EQ(stored.plugins.size(), 4u);
    for (const Plugin& plugin : stored.plugins)
        EXPECT_TRUE(plugin.installations[0].path.starts_with(components().string())) << plugin.name;
    // The run counts as completed despite the cancel, so it stores the signature of the folders it
    // has walked.
    EXPECT_NE(storedSignature(), "before");
}

// The walk reports one partial find, is held, and then ends with an issue in an active folder.
// Three states are compared with the list as loaded: the file during the walk, and the memory and
// the file after it.
TEST_F(StoreScanTest, AnIncompleteWalkDropsItsPartialResultsAlsoFromSavesMadeDuringIt) {
    const Plugin known = makePlugin("Known");
    Library library = libraryWith({known});
    library.lastScan = Date{1000};
    writeLibrary(library);
    settings.setValue("installedPluginSignature", "before");
    auto walker = useScript();
    walker->partials = {ScanReport{{makePlugin("Found")}, {}, {}}};
    walker->hold = true;
    // An issue in the active walk is what makes the run incomplete. The final list of the script
    // stays empty, so taking it over would lose Known.
    walker->active.issues = {"Verzeichnis nicht lesbar: /Library/Audio/Plug-Ins/VST3"};
    Store& s = open();
    // Taken after loading and before the run, this is the measure for the later comparisons.
    const std::string listed = stored(s.document().library().plugins);

    bool finished = false;
    // It starts as true, so the false expected at the end must come from the run itself.
    bool result = true;
    auto run = [&]() -> QCoro::Task<> {
        auto scanning = s.scan(roots(), 20);
        result = co_await std::move(scanning);
        finished = true;
    };
    auto running = run();
    ASSERT_TRUE(waitUntil([&] { return find(s.document().library().plugins, "Found") != nullptr; }));
    EXPECT_EQ(s.scans().scanProgress(), "Verzeichnisse prüfen · 1 Produkte gefunden · Zwischenstand");
    // A details edit during the walk is saved, the partial list is not.
    PluginDetails details;
    details.notes = "während des Scans";
    // An edit saves the whole library while the list in memory already shows Found. The save has
    // to write the list from before the scan together with the new details.
    ASSERT_TRUE(s.document().update(known.id, details));
    const Library meanwhile = saved();
    EXPECT_EQ(stored(meanwhile.plugins), listed);
    EXPECT_EQ(meanwhile.details.at(known.id).notes, "während des Scans");

    walker->gate.release();
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_FALSE(result);
    EXPECT_EQ(stored(s.document().library().plugins), listed);
    // Just the plug-in lists go back to their old state. The scan date stays at 1000, and the note
    // written during the walk survives.
    EXPECT_EQ(s.document().library().lastScan, library.lastScan);
    EXPECT_EQ(s.document().library().details.at(known.id).notes, "während des Scans");
    EXPECT_EQ(s.notices().status(), "Scan unvollständig – bestehende Einträge beibehalten");
    ASSERT_TRUE(s.notices().problem());
    EXPECT_EQ(s.notices().problem()->title, "Scan unvollständig");
    EXPECT_EQ(s.notices().problem()->message,
              "Ein Plugin-Ordner ist nicht erreichbar. Prüfe die Laufwerke und "
              "Zugriffsrechte. Bisherige Einträge bleiben erhalten.");
    EXPECT_THAT(s.scans().scanIssues(),
                ElementsAre("Verzeichnis nicht lesbar: /Library/Audio/Plug-Ins/VST3"));
    EXPECT_EQ(stored(saved().plugins), listed);
    // With the old signature kept, the folders are not recorded as scanned.
    EXPECT_EQ(storedSignature(), "before");
}

// One product has a bundle in use and another one set aside. It appears in both lists under one
// id, and each entry names just the path that belongs to its list.
TEST_F(StoreScanTest, AnAudioUnitInUseAndItsVST3SetAsideAreListedOnceEach) {
    bundles::audioUnit(components(), "Alpha.component", "Acme", "Alpha");
    bundles::vst3(plugIns() / "VST3 (Unused)", "Alpha.vst3", "Acme", "Alpha");
    useScanner();
    Store& s = open();
    ASSERT_TRUE(finishOnNestedLoop(s.scan(roots(), 20)));

    const Plugin* active = find(s.document().library().plugins, "Alpha");
    const Plugin* deactivated = find(s.document().library().disabledPlugins, "Alpha");
    ASSERT_NE(active, nullptr);
    ASSERT_NE(deactivated, nullptr);
    EXPECT_EQ(active->id, deactivated->id);
    EXPECT_THAT(paths(*active), ElementsAre((components() / "Alpha.component").string()));
    EXPECT_THAT(paths(*deactivated), ElementsAre((plugIns() / "VST3 (Unused)/Alpha.vst3").string()));
    // The status counts what is active, hence one installation although two bundles were found.
    EXPECT_EQ(s.notices().status(), "1 Produkte · 1 Installationen · Scan abgeschlossen");
}

// The walk over the unused folders is judged apart from the active one. Its failure does not stop
// the run: Alpha is taken over and the result is true, but the known deactivated plug-ins stay and
// the signature is not renewed.
TEST_F(StoreScanTest, AnUnreadableUnusedFolderKeepsTheKnownDeactivatedPluginsAndTheSignature) {
    Plugin old = makePlugin("Old");
    old.installations[0].path = "/Library/Audio/Plug-Ins/Components (Unused)/Old.component";
    Library library;
    library.disabledPlugins = std::vector<Plugin>{old};
    writeLibrary(library);
    settings.setValue("installedPluginSignature", "before");
    auto walker = useScript();
    walker->active.plugins = {makePlugin("Alpha")};
    walker->deactivated.issues = {"Verzeichnis nicht lesbar: /Library/Audio/Plug-Ins/Components (Unused)"};
    Store& s = open();

    EXPECT_TRUE(finishOnNestedLoop(s.scan(roots(), 20)));
    ASSERT_TRUE(s.document().library().disabledPlugins);
    ASSERT_EQ(s.document().library().disabledPlugins->size(), 1u);
    EXPECT_EQ((*s.document().library().disabledPlugins)[0].id, old.id);
    EXPECT_EQ(paths((*s.document().library().disabledPlugins)[0]), paths(old));
    EXPECT_NE(find(s.document().library().plugins, "Alpha"), nullptr);
    EXPECT_THAT(s.scans().scanIssues(), ElementsAre(walker->deactivated.issues[0]));
    EXPECT_EQ(storedSignature(), "before");
    // An unreadable active folder raises a problem for the user, while an unreadable unused folder
    // is just listed among the issues.
    EXPECT_FALSE(s.notices().problem());
}

TEST_F(StoreScanTest, CompletedRunTidiesIdListsCountsSharedPathsOnceAndStoresOrRemovesTheSignature) {
    Plugin one = makePlugin("One");
    Plugin two = makePlugin("Two");
    two.installations = one.installations; // one shell bundle, two products
    Library library = libraryWith({one, two});
    // The list is out of order and names one id twice. A completed run is expected to leave it
    // sorted and without the repeat.
    library.purchases.emplace_back("Paket", Money(Decimal(10), "EUR"), Date{},
                                   std::vector<std::string>{two.id, one.id, two.id});
    library.pluginGroups = std::vector<PluginGroup>{PluginGroup("g", "G", {two.id, one.id, one.id})};
    library.pendingArtworkRetakes =
        std::map<std::string, std::vector<PluginFormat>>{{one.id, {PluginFormat::au}}};
    writeLibrary(library);
    settings.setValue("installedPluginSignature", "before");
    auto walker = useScript();
    walker->active.plugins = {one, two};
    // A walk without a signature removes the stored one. Keeping "before" would pair the new
    // library with a signature that does not belong to it.
    walker->signature = std::nullopt;
    Store& s = open();

    EXPECT_TRUE(finishOnNestedLoop(s.scan(roots(), 20)));
    // The ids come from makePlugin, so their order is worked out here and not assumed. Three ids
    // in the purchase and three in the group both shrink to these two.
    const std::vector<std::string> sorted = std::min(one.id, two.id) == one.id
                                                ? std::vector<std::string>{one.id, two.id}
                                                : std::vector<std::string>{two.id, one.id};
    EXPECT_EQ(s.document().library().purchases[0].productIDs, sorted);
    EXPECT_EQ((*s.document().library().pluginGroups)[0].pluginIDs, sorted);
    // Captures still waiting to be retaken pass through the run unchanged.
    EXPECT_EQ(s.document().library().pendingArtworkRetakes, library.pendingArtworkRetakes);
    EXPECT_EQ(s.notices().status(), "2 Produkte · 1 Installationen · Scan abgeschlossen");
    EXPECT_FALSE(storedSignature());
}

TEST_F(StoreScanTest, PartialResultsThatArriveAfterTheActiveWalkChangeNothing) {
    const Plugin known = makePlugin("Known");
    writeLibrary(libraryWith({known}));
    auto walker = useScript();
    walker->active.plugins = {known};
    // The script delivers this report after the active walk has given its result, when a partial
    // list would overwrite the final one.
    walker->latePartial = ScanReport{{makePlugin("Late")}, {}, {}};
    Store& s = open();

    // Each change of the text is recorded, so even a partial report shown for a moment would
    // appear in the sequence below.
    std::vector<std::string> progress;
    QObject::connect(&s.scans(), &ScanCoordination::scanProgressChanged,
                     [&] { progress.push_back(s.scans().scanProgress()); });
    EXPECT_TRUE(finishOnNestedLoop(s.scan(roots(), 20)));
    // Events still queued when the run ends are delivered here, so a late report among them would
    // have its effect before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(find(s.document().library().plugins, "Late"), nullptr);
    // No partial result: from the first progress text straight to the previews and the save.
    EXPECT_THAT(progress,
                ElementsAre("Aktive Plugin-Verzeichnisse werden geprüft …",
                            "Lokale Interface-Vorschauen prüfen · 1 Produkte", "Bibliothek speichern …", ""));
}

TEST_F(StoreScanTest, RunIsRefusedWhileTheStoreIsBusyOrMayNotSave) {
    writeLibrary(libraryWith({makePlugin("Known")}));
    auto walker = useScript();
    // The script offers a plug-in that the library does not have, so a run that was wrongly let
    // through would change the library.
    walker->active.plugins = {makePlugin("Other")};
    const std::vector<std::pair<const char*, std::function<void(Store&)>>> cases = {
        {"lookup", [](Store& s) { s.research().setLookingUp(true); }},
        {"batch", [](Store& s) { s.captures().setAUBatchRunning(true); }},
        {"file move", [](Store& s) { s.busy().setPlacementBusy(true); }},
    };
    for (const auto& [name, makeBusy] : cases) {
        SCOPED_TRACE(name);
        Store& s = open();
        makeBusy(s);
        // Library and status are taken after the store was made busy, so that whatever the setter
        // changes is not mistaken for an effect of the refused run.
        const Library before = s.document().library();
        const std::string status = s.notices().status();
        EXPECT_FALSE(finishOnNestedLoop(s.scan(roots(), 20)));
        EXPECT_EQ(s.document().library().encoded(), before.encoded());
        EXPECT_EQ(s.notices().status(), status);
        EXPECT_FALSE(s.scans().scanning());
        EXPECT_EQ(s.scans().scanProgress(), "");
    }
    // A store that may not save refuses the scan without showing a problem.
    Store& readOnly = open(true);
    EXPECT_FALSE(finishOnNestedLoop(readOnly.scan(roots(), 20)));
    EXPECT_FALSE(readOnly.notices().problem());
    // One walker serves the three busy stores and the read-only one, so zero walks shows that each
    // run was refused before a folder was touched.
    EXPECT_EQ(walker->walks, 0);
}

// Without a running batch the cancel leaves no file. With one it cancels the task and stores the
// pause, so the captures do not simply go on at the next start.
TEST_F(StoreScanTest, CancelDuringABatchPausesTheAutomaticCapturesAndOtherwiseWritesNothing) {
    Store& s = open();
    s.cancelCurrentScan();
    EXPECT_FALSE(fs::exists(folder / "automatic-au-artwork.json"));

    TaskHandle batch;
    s.captures().setAUBatchTask(batch);
    s.captures().setAUBatchRunning(true);
    s.cancelCurrentScan();
    // The store was given this handle, and the cancel is visible through the test's own object
    // because both refer to one task.
    EXPECT_TRUE(batch.isCancelled());
    EXPECT_TRUE(s.captures().automaticArtworkPaused());
    EXPECT_THAT(fileText(folder / "automatic-au-artwork.json"), HasSubstr("\"paused\":true"));
}

TEST_F(StoreScanTest, ForeignTextFromBundlesIsSavedAsValidUTF8AndTheLibraryLoadsAgain) {
    // Names in Latin-1 from a maker's Info.plist and its components.
    bundles::audioUnit(components(), "Hall.component", "M\xFCller", "Hall \xC4ther");
    bundles::vst3(vst3(), "Clean.vst3", "Acme", "Clean");
    useScanner();

    Store& first = open();
    scanInventory(first);
    ASSERT_TRUE(first.scans().scanIssues().empty());
    // Each invalid byte has become U+FFFD, which is EF BF BD in UTF-8. The scan itself reports no
    // issue for such names.
    const Plugin* hall = find(first.document().library().plugins, "Hall \xEF\xBF\xBDther");
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(hall->manufacturer, "M\xEF\xBF\xBDller");
    settle();
    const std::string written = fileText(folder / "library.json");
    EXPECT_TRUE(text::isValidUTF8(written));

    // Quit and start again: the library loads and saving stays allowed.
    Store& again = open();
    EXPECT_FALSE(again.notices().problem());
    EXPECT_TRUE(again.document().maySave());
    // Loading and encoding again gives the same bytes as the file, so the replacement happens once
    // and is stable from then on.
    EXPECT_EQ(again.document().library().encoded(), written);
    EXPECT_NE(find(again.document().library().plugins, "Clean"), nullptr);
}

} // namespace
} // namespace qel::test
