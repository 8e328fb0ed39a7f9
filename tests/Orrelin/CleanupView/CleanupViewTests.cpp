// The archive panel, the review of unneeded plug-in files and the managed lists in the library
// window as `main` assembles it (offscreen, simulated platform): real bundles in the home's plug-in
// folders, the real trash under the test's XDG_DATA_HOME, and screenshots with their key texts.

#include "../App/AppTesting.h"
#include "Orrelin/App/LibraryWindow.h"
#include "Orrelin/App/OrrelinApp.h"
#include "Orrelin/CleanupView/CleanupView.h"
#include "Orrelin/CleanupView/UnusedPluginFilesView.h"
#include "Orrelin/MainWindow/Content/ContentView.h"
#include "Orrelin/MainWindow/Panels/ManagedLibraryView.h"
#include "Orrelin/MainWindow/Panels/ManagedPluginList.h"
#include "Orrelin/MainWindow/Window/MainWindowFrame.h"
#include "Orrelin/MainWindow/Window/MainWindowSlot.h"
#include "Orrelin/Store/BusyStates.h"
#include "Orrelin/Store/LibraryDocument.h"
#include "Orrelin/Store/Organisation.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Orrelin/StyleKit/StudioEmptyState.h"
#include "PluginCore/Model/LibraryFile.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QThreadPool>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Describes a plug-in with one installation at the given path, without creating anything on disk;
// tests that need the bundle make the folder themselves. The id is derived from name and maker,
// and it is the key under which tests set details and find rows.
Plugin bundlePlugin(const std::string& name, const std::string& maker, const fs::path& bundle,
                    PluginFormat format) {
    Plugin p;
    p.name = name;
    p.manufacturer = maker;
    p.id = Plugin::identity(name, maker);
    p.installations.emplace_back(bundle.string(), format, "1.0", "com.acme." + Plugin::normalized(name),
                                 std::vector<std::string>{"arm64"});
    return p;
}

// The tests drive the whole app over a home folder of their own. A test first creates its bundles
// and fills a Library; start() saves it and opens the window, show() switches to a panel, and
// runUntil() pushes background work and virtual time forward until a result is there. Panels are
// then operated through their buttons and checked through their models, the files on disk and
// screenshots.
class CleanupWindow : public ::testing::Test {
protected:
    void SetUp() override {
        plugIns = env.home / "Library/Audio/Plug-Ins";
        // Makes Pro Tools the one detected DAW by default, so AAX bundles count as needed; a test
        // can add more before start().
        env.simulated.applicationLocator.add(daw::bundleID(DAWTarget::proTools),
                                             env.home / "Applications/Pro Tools.app");
    }
    void TearDown() override {
        // The order matters: the app goes first so that it starts no more work, then running jobs
        // finish, then the shared writer puts out what is queued. All this happens while env and
        // its home folder still exist, so nothing is written into the next test.
        app.reset();
        QThreadPool::globalInstance()->waitForDone();
        LibraryWriter::shared().flush();
    }

    void start(const Library& library) {
        // Saved before the app is assembled, because the app reads its library from this file.
        // Changes to the test's own Library object after start() do not reach the app.
        LibraryFile::save(env.library(), library);
        app = std::make_unique<OrrelinApp>(OrrelinApp::assemble(
            env.simulated.platform(), env.scheduler, LibraryWriter::shared(), env.settings, env.library()));
        app->openWindow(AppWindows::mainID);
        window = app->libraryWindow();
        window->resize(LibraryWindow::defaultWidth, LibraryWindow::defaultHeight);
        content = qobject_cast<ContentView*>(window->content());
        ASSERT_NE(content, nullptr);
    }

    // Sets the section in the window's state, announces it with update() and lets the events run
    // before the panel's widget is fetched. The caller casts it to the type it expects and checks
    // for null.
    QWidget* show(const std::string& section) {
        content->model().state.section = section;
        content->model().update();
        QCoreApplication::processEvents();
        return content->frame().panel(section).content();
    }

    Store& store() { return content->model().store(); }

    // Lets the background work and virtual time run until the condition holds.
    bool runUntil(const std::function<bool()>& condition) {
        // At most 400 rounds of 50 ms, that is 20 seconds of virtual time; real time passes only
        // for the work itself. In each round jobs finish first, then their results are delivered
        // by the event loop, then the clock moves for timers.
        for (int round = 0; round < 400; ++round) {
            if (condition())
                return true;
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::processEvents();
            env.scheduler.advance(50ms);
        }
        // The last round works after its own check, so the condition gets one more look.
        return condition();
    }

    QString file(const char* name) const {
        return screenshotFolder() + QStringLiteral("/cleanup-%1.png").arg(name);
    }

    // Declared first and therefore destroyed last: the app below works inside this home.
    AppHome env;
    fs::path plugIns;
    std::unique_ptr<OrrelinApp> app;
    // Owned by the app, as is content; both are set by start() and invalid once the app is reset.
    LibraryWindow* window = nullptr;
    ContentView* content = nullptr;
};

} // namespace

TEST_F(CleanupWindow, TheArchiveListsArchivedMakersAndPluginsAndShowsThemAgain) {
    Plugin tape = bundlePlugin("Tape 10", "Zeta", plugIns / "Components/Tape 10.component", PluginFormat::au);
    Plugin tape2 = bundlePlugin("Tape 2", "Acme", plugIns / "Components/Tape 2.component", PluginFormat::au);
    Plugin plain = bundlePlugin("Plain", "Acme", plugIns / "Components/Plain.component", PluginFormat::au);
    Plugin hidden = bundlePlugin("Hidden", "Acme", plugIns / "Components/Hidden.component", PluginFormat::au);
    Library library;
    library.plugins = {tape, tape2, plain, hidden};
    // Two plug-ins are archived, one is merely hidden and one has no entry, so the archive has
    // something to leave out.
    library.details[tape.id].visibility = LibraryVisibility::archived;
    library.details[tape2.id].visibility = LibraryVisibility::archived;
    library.details[hidden.id].visibility = LibraryVisibility::hidden;
    // Maker keys come in two forms, the normalised "maker:zeta" and the raw name "Old Maker". The
    // panel has to handle both.
    library.manufacturerVisibility =
        std::map<std::string, LibraryVisibility>{{"maker:zeta", LibraryVisibility::archived},
                                                 {"Old Maker", LibraryVisibility::archived},
                                                 {"maker:acme", LibraryVisibility::hidden}};
    start(library);
    auto* panel = qobject_cast<CleanupView*>(show("cleanup"));
    ASSERT_NE(panel, nullptr);
    // "maker:acme" is missing because hidden is not archived.
    EXPECT_EQ(panel->model().makers(), (std::vector<std::string>{"Old Maker", "maker:zeta"}));
    const auto products = panel->model().products();
    ASSERT_EQ(products.size(), 2u);
    // Numbers in names are compared as numbers; plain text order would put "Tape 10" before "Tape
    // 2".
    EXPECT_EQ(products[0].name, "Tape 2");
    EXPECT_EQ(products[1].name, "Tape 10");
    EXPECT_TRUE(panel->model().makerHint(products[0])) << "Acme is hidden";
    EXPECT_TRUE(panel->model().makerHint(products[1])) << "Zeta is archived";
    QCoreApplication::processEvents();
    EXPECT_TRUE(
        saveScreenshot(window, file("archive"),
                       {"Archiv", "Nicht benötigte Plugin-Dateien prüfen …",
                        "Hersteller · gilt auch für neu gescannte Plugins dieses Herstellers",
                        "Einzelne Plugins", "Tape 2", "Tape 10", "Acme · Archiviert",
                        "Auch den Hersteller wieder einblenden, damit dieses Plugin sichtbar wird."}));

    // A plug-in shown again leaves the list at once; its maker row stays.
    const auto button = [&](const QString& row, const QString& title) -> QPushButton* {
        // Rows repeat the same button titles, so a button is identified by its title together with
        // the object name of the row it sits in.
        for (auto* b : panel->findChildren<QPushButton*>())
            if (b->text() == title && b->parentWidget()->objectName() == row)
                return b;
        return nullptr;
    };
    ASSERT_NE(button(QString::fromStdString("plugin:" + tape.id), "Plugin wieder einblenden"), nullptr);
    button(QString::fromStdString("plugin:" + tape.id), "Plugin wieder einblenden")->click();
    QCoreApplication::processEvents();
    // The details hold the plug-in's own setting, now active. Library::visibility() below also
    // takes the maker into account and still reports archived, because "maker:zeta" is.
    EXPECT_EQ(store().document().details(tape.id).visibility, LibraryVisibility::active);
    EXPECT_EQ(panel->model().products().size(), 1u);
    EXPECT_EQ(store().document().library().visibility(tape), LibraryVisibility::archived)
        << "its maker still is";

    // A raw-name row and a "maker:" row go the same way; the last one brings the empty state.
    button("maker:Old Maker", "Hersteller wieder einblenden")->click();
    // The row name is "maker:" plus the key. The key "maker:zeta" already begins that way, hence
    // the doubled prefix.
    button("maker:maker:zeta", "Hersteller wieder einblenden")->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel->model().makers().empty());
    button(QString::fromStdString("plugin:" + tape2.id), "Plugin wieder einblenden")->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(saveScreenshot(window, file("archive-empty"),
                               {"Archiv", "Keine archivierten Plugins",
                                "Rechtsklick auf einen Hersteller oder ein Plugin → Archivieren."}));
    // The writer saves off the UI thread.
    LibraryWriter::shared().flush();
    // Read back from disk, which proves that the change was saved and not only shown.
    const auto saved = LibraryFile::load(env.library());
    ASSERT_TRUE(saved);
    // Asserted because at() throws for a missing key. The entry stays after the plug-in is shown
    // again, with active as its value.
    ASSERT_TRUE(saved->details.contains(tape2.id));
    EXPECT_EQ(saved->details.at(tape2.id).visibility, LibraryVisibility::active);
}

TEST_F(CleanupWindow, TheReviewMovesTheChosenBundlesToTheTrash) {
    // One bundle per format: an Audio Unit, a VST3 and an AAX. Each is a folder with Contents
    // inside, which lets the test recognise it later in the trash.
    const fs::path oldEcho = plugIns / "Components/Old Echo.component";
    const fs::path echo = plugIns / "VST3/Echo.vst3";
    const fs::path aax = env.home / "Library/Application Support/Avid/Audio/Plug-Ins/Echo.aaxplugin";
    for (const auto& bundle : {oldEcho, echo, aax})
        fs::create_directories(bundle / "Contents");
    // The real folder lies outside the plug-in folders and only a link to it is inside. Moving
    // such an entry would affect something that does not live there.
    fs::create_directories(env.home / "elsewhere/Linked.vst3");
    fs::create_directory_symlink(env.home / "elsewhere/Linked.vst3", plugIns / "VST3/Linked.vst3");
    // A bundle of that name already lies in the trash.
    const fs::path trash = env.home / ".local/share/Trash";
    // Both halves of a trash entry are occupied, the file and its info record, so the new arrival
    // has to take another name for both.
    env.home.write(".local/share/Trash/files/Old Echo.component/keep", "earlier");
    env.home.write(".local/share/Trash/info/Old Echo.component.trashinfo", "[Trash Info]\n");

    Library library;
    library.plugins = {bundlePlugin("Old Echo", "Acme", oldEcho, PluginFormat::au),
                       bundlePlugin("Echo", "Acme", echo, PluginFormat::vst3),
                       bundlePlugin("Echo AAX", "Acme", aax, PluginFormat::aax),
                       bundlePlugin("Linked", "Acme", plugIns / "VST3/Linked.vst3", PluginFormat::vst3)};
    start(library);
    auto* panel = qobject_cast<CleanupView*>(show("cleanup"));
    ASSERT_NE(panel, nullptr);
    // The review is opened once the scan begun at the start is over.
    ASSERT_TRUE(runUntil([&] { return !store().scanBusy(); }));
    panel->reviewButton()->click();
    UnusedPluginFilesView* sheet = panel->reviewSheet();
    ASSERT_NE(sheet, nullptr);
    // The review is filled by background work; until then the optional is empty and the list
    // cannot be judged.
    ASSERT_TRUE(runUntil([&] { return sheet->model().review().has_value(); }));
    EXPECT_EQ(sheet->model().dawLine(), "Erkannte DAWs: Pro Tools");
    // Of the four plug-ins two remain. Pro Tools loads the AAX bundle, but neither the Audio Unit
    // nor the VST3.
    ASSERT_EQ(sheet->list()->count(), 2) << "the AAX bundle is loaded, the link is never offered";
    EXPECT_EQ(sheet->list()->item(0)->text(), "Echo.vst3");
    EXPECT_EQ(sheet->list()->item(1)->text(), "Old Echo.component");
    EXPECT_FALSE(sheet->trashButton()->isEnabled()) << "nothing selected";

    // Keeping VST files hides the VST3 bundle and takes it out of the selection.
    sheet->list()->selectAll();
    EXPECT_EQ(sheet->model().selected().size(), 2u);
    // Ticking the box removes Echo.vst3 from list and selection, leaving one of each. Unticking
    // brings the row back without selecting it, so a file returns to the selection only by the
    // user's own choice.
    sheet->keepBox()->click();
    EXPECT_EQ(sheet->list()->count(), 1);
    EXPECT_EQ(sheet->model().selected(), std::set<fs::path>{oldEcho});
    sheet->keepBox()->click();
    EXPECT_EQ(sheet->list()->count(), 2);
    EXPECT_EQ(sheet->model().selected().size(), 1u) << "back, but not selected";
    sheet->list()->selectAll();
    QCoreApplication::processEvents();
    EXPECT_TRUE(saveScreenshot(sheet, file("review"),
                               {"Nicht benötigte Plugin-Dateien", "Erkannte DAWs: Pro Tools",
                                "VST und VST3 auch ohne erkannten Wrapper behalten", "Schliessen",
                                "In den Papierkorb …"}));

    sheet->trashButton()->click();
    // The trash button only opens this question; the files move when its button is clicked.
    QMessageBox* alert = sheet->confirmation();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), "Ausgewählte Plugin-Dateien verschieben?");
    // The button is found by its text, which carries the number of chosen files, so finding it
    // also checks the count.
    QAbstractButton* move = nullptr;
    for (auto* b : alert->buttons())
        if (b->text() == "2 in den Papierkorb")
            move = b;
    ASSERT_NE(move, nullptr);
    move->click();
    // Checked before any event runs: the sheet is locked from the click on, for as long as the
    // move lasts.
    EXPECT_FALSE(sheet->closeButton()->isEnabled());
    ASSERT_TRUE(runUntil([&] { return !sheet->model().busy(); }));
    EXPECT_EQ(sheet->model().message(), "2 in den Papierkorb verschoben.");
    EXPECT_FALSE(fs::exists(oldEcho));
    EXPECT_FALSE(fs::exists(echo));
    // Contents is still inside, so the bundle was moved as a whole.
    EXPECT_TRUE(fs::is_directory(trash / "files/Echo.vst3/Contents"));
    // The name was taken, so a number is added before the extension: "Old Echo.component" becomes
    // "Old Echo 2.component". The earlier entry keeps its content.
    EXPECT_TRUE(fs::is_directory(trash / "files/Old Echo 2.component/Contents"));
    EXPECT_EQ(readFile(trash / "files/Old Echo.component/keep"), "earlier");
    const std::string info = readFile(trash / "info/Old Echo 2.component.trashinfo");
    // The record names the original place with the original name, not the numbered one, so that
    // the file can be restored. Spaces are percent-encoded as %20. The folder part is compared
    // unencoded, which works while the home path has no characters that need encoding.
    EXPECT_NE(info.find("Path=" + (plugIns / "Components").string() + "/Old%20Echo.component\n"),
              std::string::npos)
        << info;
    EXPECT_TRUE(fs::is_directory(aax));
    EXPECT_TRUE(fs::is_symlink(plugIns / "VST3/Linked.vst3"));
    // After the move the review runs again by itself; nothing unneeded is left, and the selection
    // is emptied with it.
    EXPECT_EQ(sheet->list()->count(), 0) << "reviewed again";
    EXPECT_TRUE(sheet->model().selected().empty());
    EXPECT_TRUE(saveScreenshot(sheet, file("review-done"),
                               {"Keine Dateien zur Auswahl", "2 in den Papierkorb verschoben."}));
    sheet->closeButton()->click();
    QCoreApplication::processEvents();
    // Closing the sheet has to reset the panel's own flag as well, not only hide the window.
    EXPECT_FALSE(panel->reviewFiles());
}

TEST_F(CleanupWindow, ABundleGoneBeforeTheMoveIsCountedAsNoLongerAvailable) {
    const fs::path bundle = plugIns / "VST3/Echo.vst3";
    fs::create_directories(bundle);
    // Registered before start(). With both DAWs present the VST3 bundle is still unneeded, since
    // neither loads that format.
    env.simulated.applicationLocator.add(daw::bundleID(DAWTarget::logic),
                                         env.home / "Applications/Logic Pro.app");
    Library library;
    library.plugins = {bundlePlugin("Echo", "Acme", bundle, PluginFormat::vst3)};
    start(library);
    auto* panel = qobject_cast<CleanupView*>(show("cleanup"));
    ASSERT_TRUE(runUntil([&] { return !store().scanBusy(); }));
    // Opens the review directly instead of through the button; the result is the same sheet.
    panel->showReview();
    auto* sheet = panel->reviewSheet();
    EXPECT_EQ(sheet->model().dawLine(), "Erkannte DAWs: Pro Tools, Logic Pro") << "in the order of the DAWs";
    ASSERT_TRUE(runUntil([&] { return sheet->model().review().has_value(); }));
    ASSERT_EQ(sheet->list()->count(), 1);
    sheet->list()->selectAll();
    // The bundle disappears after it was selected and before the move is confirmed, so the list
    // still offers it and only the check at the time of the move can notice.
    fs::remove_all(bundle);
    sheet->trashButton()->click();
    for (auto* b : sheet->confirmation()->buttons())
        if (b->text() == "1 in den Papierkorb")
            b->click();
    ASSERT_TRUE(runUntil([&] { return !sheet->model().busy(); }));
    // A file that is gone is no error: it is counted apart from the moved ones, here 0 and 1.
    EXPECT_EQ(
        sheet->model().message(),
        "0 in den Papierkorb verschoben. 1 Dateien waren bei der erneuten Prüfung nicht mehr verfügbar.");
    // No empty entry may be left in the trash for a bundle that was never moved.
    EXPECT_FALSE(fs::exists(env.home / ".local/share/Trash/files/Echo.vst3"));
}

TEST_F(CleanupWindow, TheManagedListsShowTheirReasonsAndEmptyStates) {
    // These four give each reason for being hidden: two by their own setting, one through its
    // maker, and one as a technical component that no setting here hides.
    Plugin manual =
        bundlePlugin("Comp 10", "Acme", plugIns / "Components/Comp 10.component", PluginFormat::au);
    Plugin byMaker =
        bundlePlugin("eq", "Hidden Maker", plugIns / "Components/eq.component", PluginFormat::au);
    Plugin system =
        bundlePlugin("ASAF Renderer", "Apple", plugIns / "Components/ASAF.component", PluginFormat::au);
    Plugin nine = bundlePlugin("Comp 9", "Acme", plugIns / "Components/Comp 9.component", PluginFormat::au);
    Library library;
    library.plugins = {system, manual, byMaker, nine};
    library.details[manual.id].visibility = LibraryVisibility::hidden;
    library.details[nine.id].visibility = LibraryVisibility::hidden;
    // The bundle really lies in the folder beside VST3, since the test checks that it stays there
    // until the move is confirmed.
    const fs::path aside = env.home / "Library/Audio/Plug-Ins/VST3 (Unused)/Echo.vst3";
    fs::create_directories(aside);
    library.disabledPlugins = std::vector<Plugin>{bundlePlugin("Echo", "Acme", aside, PluginFormat::vst3)};
    start(library);
    // The maker is hidden by name through the running store, after the library was loaded; the
    // other settings come from the saved file.
    store().organisation().setVisibility(LibraryVisibility::hidden, std::string("Hidden Maker"));

    // A deactivated format file goes back only after the confirmation the window asks for.
    auto* deactivated = qobject_cast<ManagedLibraryView*>(show("disabledPlugins"));
    ASSERT_NE(deactivated, nullptr);
    auto* echoRow = deactivated->list()->row(library.disabledPlugins->front().id);
    ASSERT_NE(echoRow, nullptr);
    auto* activate = echoRow->findChild<QPushButton*>(QStringLiteral("activate"));
    ASSERT_NE(activate, nullptr);
    EXPECT_EQ(activate->text(), "Aktivieren …");
    EXPECT_EQ(deactivated->list()->model().description(library.disabledPlugins->front()), "Acme");
    activate->click();
    // The click only leaves a request in the busy state, naming the folder the bundle would be
    // moved from.
    ASSERT_TRUE(store().busy().placementConfirmation());
    EXPECT_EQ(store().busy().placementConfirmation()->placement.source(), aside);
    EXPECT_TRUE(fs::is_directory(aside)) << "nothing moves before the confirmation";
    // Withdraws the request without answering it, so the bundle stays where it is.
    store().busy().setPlacementConfirmation(std::nullopt);
    // The library is copied, changed and set as a whole, which is how the open panel learns of it.
    // The list is reset to no value, not to an empty list.
    Library cleared = store().document().library();
    cleared.disabledPlugins.reset();
    store().document().setLibrary(cleared);
    QCoreApplication::processEvents();

    auto* disabled = qobject_cast<ManagedLibraryView*>(show("disabledPlugins"));
    ASSERT_NE(disabled, nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(saveScreenshot(
        window, file("disabled-empty"),
        {"Deaktivierte Plugins",
         "Aktiviere ein Format wieder, damit deine DAW es beim nächsten Start findet.",
         "Keine deaktivierten Plugins",
         "Du kannst ein Format über das Rechtsklick-Menü oder die Plugin-Details deaktivieren."}));
    // With nothing to search, the search field goes away too.
    EXPECT_FALSE(disabled->list()->queryField()->isVisibleTo(window));

    auto* hidden = qobject_cast<ManagedLibraryView*>(show("hiddenPlugins"));
    ASSERT_NE(hidden, nullptr);
    auto& list = hidden->list()->model();
    std::vector<std::string> order;
    for (const Plugin* p : list.rows())
        order.push_back(p->name);
    // "Comp 9" stands before "Comp 10" because numbers are compared as numbers. The technical
    // component comes last, although "ASAF Renderer" would lead by name, so name alone does not
    // decide the order.
    EXPECT_EQ(order, (std::vector<std::string>{"Comp 9", "Comp 10", "eq", "ASAF Renderer"}));
    // The indices below follow the order just checked: 0 is Comp 9, 2 is eq, 3 is the technical
    // one.
    EXPECT_EQ(list.description(*list.rows()[0]), "Acme · Manuell ausgeblendet");
    EXPECT_EQ(list.description(*list.rows()[2]), "Hidden Maker · Hersteller ausgeblendet");
    EXPECT_EQ(list.description(*list.rows()[3]), "Apple · Technische Komponente");
    // The button undoes the actual cause. For eq that is its maker, so showing the plug-in alone
    // would not be enough.
    EXPECT_EQ(list.revealTitle(*list.rows()[2]), "Hersteller einblenden");
    EXPECT_EQ(list.revealTitle(*list.rows()[0]), "Einblenden");
    QCoreApplication::processEvents();
    EXPECT_TRUE(
        saveScreenshot(window, file("hidden"),
                       {"Ausgeblendete Plugins",
                        "Diese Plugins sind weiterhin installiert. Hier blendest du sie wieder in deiner "
                        "Sammlung ein.",
                        "Comp 9", "Acme · Manuell ausgeblendet", "Hersteller einblenden"}));

    // The reason is not searched; a search without result names its text.
    hidden->list()->queryField()->setText("  Hersteller ");
    // The word occurs in the reasons "Hersteller ausgeblendet" but in no name or maker, so nothing
    // may be found.
    EXPECT_TRUE(list.rows().empty());
    hidden->list()->queryField()->setText("hidden m");
    // Upper and lower case do not matter and part of the text is enough: "hidden m" finds "Hidden
    // Maker".
    ASSERT_EQ(list.rows().size(), 1u);
    hidden->list()->queryField()->setText("Zzz");
    EXPECT_EQ(list.noResultsText(), "Keine Ergebnisse für „Zzz“");

    // The context menu: details, the way back, and no maker page for an unknown maker.
    QMenu menu;
    // The menu is filled without being opened, so its entries can be read and triggered directly.
    // This plug-in has no website, hence two entries.
    hidden->list()->fillMenu(menu, nine);
    QStringList titles;
    for (auto* action : menu.actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"Details öffnen", "Einblenden"}));
    PluginDetails withSite = store().document().details(manual.id);
    // With a website stored, the third entry appears and leads to that address.
    withSite.website = "https://acme.example/comp";
    store().document().update(manual.id, withSite);
    std::vector<std::string> opened;
    // Collects addresses in place of opening a browser.
    hidden->list()->openURL = [&](const URL& url) { opened.push_back(url.text); };
    QMenu siteMenu;
    hidden->list()->fillMenu(siteMenu, manual);
    // Asserted because the third entry is read by its index next.
    ASSERT_EQ(siteMenu.actions().size(), 3);
    EXPECT_EQ(siteMenu.actions()[2]->text(), "Beim Hersteller ansehen");
    siteMenu.actions()[2]->trigger();
    EXPECT_EQ(opened, std::vector<std::string>{"https://acme.example/comp"});

    // "Einblenden" shows the plug-in again: it leaves the list.
    hidden->list()->queryField()->clear();
    auto* row = hidden->list()->row(nine.id);
    ASSERT_NE(row, nullptr);
    row->findChild<QPushButton*>(QStringLiteral("reveal"))->click();
    QCoreApplication::processEvents();
    // The plug-in was hidden by its own setting alone, so one click is enough; one of the four
    // items leaves the list.
    EXPECT_FALSE(store().document().library().isHiddenInBrowser(nine, false));
    EXPECT_EQ(hidden->list()->model().items().size(), 3u);
}
