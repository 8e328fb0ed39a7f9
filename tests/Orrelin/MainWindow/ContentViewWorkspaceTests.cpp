// The library window's centre over a real store on a library in a temporary folder, with the real
// inspector: which panel each section shows, the plug-in list beside the detail browser while the
// details are open and the way back, the one detail browser moving between the wide and the narrow
// layout, the managed libraries listing and opening their plug-ins, the list width in resized
// windows, and screenshots for review.

#include "LibraryWindowFixture.h"
#include "Orrelin/MainWindow/Browser/BrowserFrame.h"
#include "Orrelin/MainWindow/Browser/NarrowLibraryView.h"
#include "Orrelin/MainWindow/Content/ContentView.h"
#include "Orrelin/MainWindow/Panels/ListDetailLayout.h"
#include "Orrelin/MainWindow/Panels/ManagedLibraryView.h"
#include "Orrelin/MainWindow/Panels/ManagedPluginList.h"
#include "Orrelin/MainWindow/Results/DetailBrowserInspector.h"
#include "Orrelin/MainWindow/Results/DetailListView.h"
#include "Orrelin/MainWindow/Search/SubtypeChipRowView.h"
#include "Orrelin/MainWindow/Window/MainWindowFrame.h"
#include "Orrelin/MainWindow/Window/MainWindowSlot.h"
#include "Orrelin/MainWindow/Window/MainWindowToolbar.h"
#include "Orrelin/MainWindow/Window/ToolbarSymbolButton.h"
#include "Orrelin/PluginInspector/ApplicationVault.h"
#include "Orrelin/PluginInspector/PluginInspectorView.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "support/SimulatedPlatform.h"
#include "support/SimulatedSystemAppearance.h"
#include "tests/Orrelin/MainWindow/Cards/CardsFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace qel::test {
namespace {

// Runs a whole ContentView over the fixture's store with the simulated platform behind its
// inspectors. A test calls shown() first: content and vault are null until then, and choose(),
// resize(), settleWindow() and frame() all build on what shown() sets up.
class ContentViewWorkspaceTest : public LibraryWindowTest {
protected:
    // Kept outside the base library's plug-ins and put only into the deactivated list, which it
    // fills alone. The managed library test can therefore expect exactly one row.
    Plugin chorus = pluginIn("Old Chorus", "Zeta", "Modulation");

    Library libraryWithDeactivated() const {
        Library l = library();
        l.disabledPlugins = std::vector<Plugin>{chorus};
        return l;
    }

    // Builds in order of need: the store is opened first, then the vault over the shared simulated
    // services, then the view that refers to the store. The inspector factory is set before the
    // window is shown. The returned reference is valid until TearDown() lets the view go.
    ContentView& shown(int width = 1320, int height = 760) {
        openWith(libraryWithDeactivated());
        vault = std::make_unique<ApplicationVault>(platform, scheduler, pasteboard, settings);
        ContentViewServices localServices;
        localServices.pasteboard = &pasteboard;
        // A size the view asks for is applied to the view itself, cut to whole pixels. The lambda
        // looks content up when it is called, because the pointer is only filled once the
        // ContentView constructor has returned.
        localServices.setMainWindowSize = [this](double w, double h) { content->resize(int(w), int(h)); };
        content = std::make_unique<ContentView>(ContentViewContext{*store,
                                                                   settings,
                                                                   scheduler,
                                                                   QStringLiteral("QELOrrelin"),
                                                                   nullptr,
                                                                   nullptr,
                                                                   nullptr,
                                                                   std::move(localServices),
                                                                   {}});
        // The factory is given the store, settings, vault and pasteboard by this fixture, so each
        // inspector it builds edits the same document that the tests read back through store.
        content->setInspectorFactory(makeInspector(
            {*store, scheduler, settings, *vault, platform, pasteboard, [](const std::string&) {}}));
        content->resize(width, height);
        content->show();
        settleWindow();
        return *content;
    }

    // The view goes first, because its inspectors were built with the vault. Turning the two lines
    // round would leave a living inspector beside a vault that is already gone.
    void TearDown() override {
        content.reset();
        vault.reset();
    }

    // Simulated time moves first and Qt's posted events run after it, so that layout work caused
    // by a due timer is done on return. It is a single round: something scheduled while the events
    // run waits for the next call.
    void settleWindow() {
        scheduler.advance(std::chrono::milliseconds(400));
        QCoreApplication::processEvents();
    }

    void resize(int width, int height = 760) {
        content->resize(width, height);
        settleWindow();
    }

    // Writes the section straight into the state, which is a plain field, and then calls update()
    // to carry the change into the window. Tests that set other state fields by hand follow the
    // same two steps.
    void choose(const std::string& section) {
        content->model().state.section = section;
        content->model().update();
        settleWindow();
    }

    MainWindowFrame& frame() const { return content->frame(); }

    // Null both when the detail browser holds no inspector and when it holds a widget of another
    // type, so tests assert on the result before they reach into it.
    DetailBrowserInspector* shownInspector() const {
        return qobject_cast<DetailBrowserInspector*>(content->detailBrowser()->inspector());
    }

    // Declared before platform, whose initialiser calls it. Members are initialised in the order
    // of declaration, so moving this line below the next would use an object that does not exist
    // yet.
    SimulatedPlatform simulated;
    platform::Platform platform = simulated.platform();
    MemoryPasteboard pasteboard;
    // Stands before content so that plain member destruction also ends with the vault outliving
    // the view, as in TearDown().
    std::unique_ptr<ApplicationVault> vault;
    std::unique_ptr<ContentView> content;
};

// A later panel: a label named after its section.
QWidget* labelled(const char* name) {
    // Created without a parent and never shown here, so it can only report itself visible once the
    // window has placed it in a visible panel. The object name is what the section test compares
    // with the section.
    auto* label = new QLabel(QString::fromUtf8(name));
    label->setObjectName(QString::fromUtf8(name));
    return label;
}

TEST_F(ContentViewWorkspaceTest, EachSectionShowsItsPanel) {
    auto& localView = shown();
    // Filled when the artwork sources factory runs, and therefore read only after the loop below
    // has visited that section.
    std::optional<ArtworkSourcesPanelActions> handed;
    localView.setWorkspacePanels({[&](ArtworkSourcesPanelActions actions) {
                                      handed = std::move(actions);
                                      return labelled("artworkSources");
                                  },
                                  [] { return labelled("purchases"); }, [] { return labelled("backup"); },
                                  [] { return labelled("cleanup"); }});

    // The three areas exclude each other: each case expects one of them visible and the other two
    // hidden.
    enum class Shows { panel, browser, listDetail };
    struct Case {
        const char* section;
        bool inspector;
        Shows shows;
    };
    // The first six sections own a panel. The remaining four are library scopes, where the
    // inspector flag alone decides between the browser and the list beside the detail at this
    // window width.
    const std::vector<Case> cases{
        {"purchases", false, Shows::panel},       {"backup", false, Shows::panel},
        {"cleanup", false, Shows::panel},         {"artworkSources", false, Shows::panel},
        {"disabledPlugins", false, Shows::panel}, {"hiddenPlugins", false, Shows::panel},
        {"all", false, Shows::browser},           {"favorites", false, Shows::browser},
        {"maker:Acme", true, Shows::listDetail},  {"format:AU", true, Shows::listDetail},
    };
    for (const auto& c : cases) {
        choose(c.section);
        // Set after the section has settled, since changing the section can itself clear the flag,
        // as choosing a panel does with open details.
        localView.model().state.inspector = c.inspector;
        localView.model().update();
        settleWindow();
        const std::string section = c.section;
        EXPECT_EQ(frame().browser().isVisible(), c.shows == Shows::browser) << section;
        EXPECT_EQ(frame().listDetail().isVisible(), c.shows == Shows::listDetail) << section;
        // Goes through every panel and not just the expected one. For "backup" only the backup
        // panel may be visible; for "all" no name matches, so all of them have to be hidden.
        for (const auto panel : MainWindowLayout::panelSections)
            EXPECT_EQ(frame().panel(std::string(panel)).isVisible(), panel == section)
                << section << " " << panel;
        if (c.shows != Shows::panel)
            continue;
        QWidget* shownPanel = frame().panel(section).content();
        ASSERT_NE(shownPanel, nullptr) << section;
        EXPECT_TRUE(shownPanel->isVisible()) << section;
        // The two managed libraries come from the window itself and are compared by address. The
        // other four come from the factories above and are known by their object name.
        if (section == "disabledPlugins")
            EXPECT_EQ(shownPanel, &localView.managedLibrary(ManagedPluginKind::disabled));
        else if (section == "hiddenPlugins")
            EXPECT_EQ(shownPanel, &localView.managedLibrary(ManagedPluginKind::hidden));
        else
            EXPECT_EQ(shownPanel->objectName().toStdString(), section);
    }

    // A panel is built once and kept across visits.
    QPointer<QWidget> backup = frame().panel("backup").content();
    choose("all");
    choose("backup");
    // The QPointer turns null when its widget is deleted, so a rebuilt panel would be noticed even
    // if the new one landed at the old address.
    EXPECT_EQ(frame().panel("backup").content(), backup.data());

    // The image sources' two actions lead to the window.
    ASSERT_TRUE(handed);
    // An empty list of ids must leave the presentation unset; the second call with one id then
    // shows that the same action does ask for a scan.
    handed->retryMissing({});
    EXPECT_FALSE(localView.model().state.scanPresentation) << "no ids, no scan";
    handed->retryMissing({hall.id});
    ASSERT_TRUE(localView.model().state.scanPresentation);
    EXPECT_EQ(localView.model().state.scanPresentation->selectionIDs, std::vector<std::string>{hall.id});
    // Clears the scan request so that it does not stay pending while the other action is checked.
    localView.model().state.scanPresentation.reset();
    choose("artworkSources");
    handed->openPlugin(hall);
    settleWindow();
    // A panel section has no room for details, so opening a plug-in from the panel has to change
    // the section as well as the selection.
    EXPECT_EQ(localView.model().state.section, "all");
    EXPECT_EQ(localView.model().state.selected, hall.id);
    EXPECT_EQ(localView.model().state.detailTab, 1);
    EXPECT_TRUE(frame().listDetail().isVisible());
}

// setWorkspacePanels() is not called here. The four panels that depend on it must still be shown
// for their section, with an empty slot in place of a widget.
TEST_F(ContentViewWorkspaceTest, UnsetFactoriesLeaveTheirPanelsEmpty) {
    shown();
    for (const char* section : {"artworkSources", "purchases", "backup", "cleanup"}) {
        choose(section);
        EXPECT_TRUE(frame().panel(section).isVisible()) << section;
        EXPECT_EQ(frame().panel(section).content(), nullptr) << section;
    }
}

TEST_F(ContentViewWorkspaceTest, OpeningAPluginShowsTheListBesideTheDetailAndTheWayBackReturnsToTheBrowser) {
    auto& localView = shown();
    EXPECT_TRUE(frame().browser().isVisible());
    EXPECT_FALSE(localView.detailBrowser()->isVisible());
    EXPECT_EQ(localView.detailBrowser()->inspector(), nullptr) << "no inspector while the details are closed";

    localView.model().open(compressor, 0);
    settleWindow();
    EXPECT_FALSE(frame().browser().isVisible());
    // Asserted and not just expected, as the following lines look at what the list and detail area
    // contains.
    ASSERT_TRUE(frame().listDetail().isVisible());
    // The nesting is checked from the outside in: the frame's slot holds the list and detail
    // layout, whose own two slots hold the plug-in list and the shared detail browser.
    EXPECT_EQ(frame().listDetail().content(), &localView.listDetail());
    EXPECT_EQ(localView.listDetail().list().content(), &localView.detailList());
    EXPECT_EQ(localView.listDetail().detailBrowser().content(), localView.detailBrowser());
    EXPECT_TRUE(localView.detailList().isVisible());
    EXPECT_NE(dynamic_cast<SubtypeChipRowView*>(localView.detailList().subtypeChips().content()), nullptr);
    ASSERT_NE(shownInspector(), nullptr);
    EXPECT_EQ(shownInspector()->inspector().plugin().id, compressor.id);
    // The same 490 is held back for the detail when the list width is worked out in the width test
    // below.
    EXPECT_GE(localView.detailBrowser()->width(), 490) << "the detail keeps its minimum in a wide window";

    // What was typed is saved as the inspector goes with the details.
    shownInspector()->view().notesEditor()->setPlainText(QStringLiteral("Sanft auf dem Bus"));
    // Held as a QPointer so that the deletion of the inspector can be seen as null after the way
    // back.
    QPointer<QWidget> inspector = shownInspector();
    QPushButton* back = localView.detailList().backButton();
    EXPECT_EQ(back->accessibleName(), QStringLiteral("Zurück zur Pluginübersicht"));
    back->click();
    settleWindow();
    EXPECT_FALSE(localView.model().state.inspector);
    EXPECT_TRUE(frame().browser().isVisible());
    EXPECT_FALSE(frame().listDetail().isVisible());
    EXPECT_FALSE(inspector) << "the closed detail keeps no inspector";
    // The test never asks for a save: closing the details alone has to bring the typed text into
    // the store's document.
    EXPECT_EQ(store->document().details(compressor.id).notes, "Sanft auf dem Bus");

    // Opening again starts a fresh inspector over what was saved.
    localView.model().open(compressor, 0);
    settleWindow();
    ASSERT_NE(shownInspector(), nullptr);
    // The earlier inspector is gone by now, so this text can only have come from the store and not
    // from a leftover draft.
    EXPECT_EQ(shownInspector()->inspector().draft().notes, "Sanft auf dem Bus");
}

TEST_F(ContentViewWorkspaceTest, OneDetailBrowserMovesBetweenTheWideAndTheNarrowLayout) {
    auto& localView = shown();
    localView.model().open(hall, 0);
    settleWindow();
    // The address is kept to show that both layouts hold the very same widget and do not each
    // build their own.
    DetailBrowserView* detail = localView.detailBrowser();
    QPointer<QWidget> inspector = detail->inspector();
    ASSERT_TRUE(inspector);
    auto* editor = shownInspector()->view().notesEditor();
    // Typed but not saved by the test. The text alone could also come back through a save and a
    // rebuild, which is why the inspector's address is compared too.
    editor->setPlainText(QStringLiteral("Lang"));

    // 760 lies below the width of 830 from which the layout counts as wide. The detail browser
    // leaves the list and detail layout for the frame's own slot, and the slot it left has to be
    // empty.
    resize(760);
    EXPECT_FALSE(frame().currentLayout().wide);
    EXPECT_EQ(frame().detailBrowser().content(), detail);
    EXPECT_EQ(localView.listDetail().detailBrowser().content(), nullptr);
    EXPECT_TRUE(detail->isVisible()) << "the detail fills the narrow column";
    EXPECT_EQ(detail->inspector(), inspector.data()) << "the inspector and its draft survive the move";
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Lang"));

    resize(1320);
    EXPECT_EQ(localView.listDetail().detailBrowser().content(), detail);
    EXPECT_EQ(frame().detailBrowser().content(), nullptr);
    EXPECT_TRUE(detail->isVisible());
    EXPECT_EQ(detail->inspector(), inspector.data());

    // A panel section closes the details, and the inspector goes.
    choose("backup");
    // The test did not touch the flag: choosing a panel section clears it, and the inspector saves
    // its draft on the way out.
    EXPECT_FALSE(localView.model().state.inspector);
    EXPECT_FALSE(inspector);
    EXPECT_EQ(store->document().details(hall.id).notes, "Lang");
}

TEST_F(ContentViewWorkspaceTest, TheManagedLibrariesListTheirPluginsAndOpenOne) {
    auto& localView = shown();
    choose("disabledPlugins");
    auto& disabled = localView.managedLibrary(ManagedPluginKind::disabled);
    ASSERT_TRUE(disabled.isVisible());
    // Without a selection the managed library shows its list; the detail takes over only after a
    // plug-in is opened.
    EXPECT_FALSE(disabled.showsDetail());
    ASSERT_NE(disabled.list(), nullptr);
    auto rows = disabled.list()->model().rows();
    // Has to stop the test on failure, because front() on an empty list of rows is undefined.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front()->name, "Old Chorus");

    disabled.list()->model().open(chorus.id);
    settleWindow();
    // The managed libraries keep selections of their own, selectedDisabled and selectedHidden,
    // apart from the selected field that the library scopes use.
    EXPECT_EQ(localView.model().state.selectedDisabled, chorus.id);
    ASSERT_TRUE(disabled.showsDetail());
    EXPECT_EQ(disabled.inspectorIdentity(), chorus.id);
    auto* inspector = qobject_cast<DetailBrowserInspector*>(disabled.inspectorSlot().content());
    ASSERT_NE(inspector, nullptr) << "the window's inspector factory builds the managed detail too";
    EXPECT_EQ(inspector->inspector().plugin().id, chorus.id);
    EXPECT_EQ(disabled.backButton()->text(), QStringLiteral("Deaktivierte Plugins"));

    disabled.backButton()->click();
    settleWindow();
    // The way back is the selection being emptied; the detail view follows from that after the
    // window has settled.
    EXPECT_EQ(localView.model().state.selectedDisabled, std::nullopt);
    EXPECT_FALSE(disabled.showsDetail());

    // The hidden list: the user's hidden plug-in, never the archived one.
    choose("hiddenPlugins");
    auto& hiddenList = localView.managedLibrary(ManagedPluginKind::hidden);
    ASSERT_TRUE(hiddenList.isVisible());
    std::vector<std::string> names;
    // Names are collected and searched, not counted, so that further hidden plug-ins in the base
    // library would not break the check.
    for (const auto* plugin : hiddenList.list()->model().rows())
        names.push_back(plugin->name);
    EXPECT_NE(std::find(names.begin(), names.end(), "Hidden Verb"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "Archived Drive"), names.end());
    hiddenList.list()->model().open(hidden.id);
    settleWindow();
    ASSERT_TRUE(hiddenList.showsDetail());
    EXPECT_EQ(hiddenList.backButton()->text(), QStringLiteral("Ausgeblendete Plugins"));
    auto* hiddenInspector = qobject_cast<DetailBrowserInspector*>(hiddenList.inspectorSlot().content());
    ASSERT_NE(hiddenInspector, nullptr);
    // Left unsaved on purpose: the change of section below has to write it.
    hiddenInspector->view().notesEditor()->setPlainText(QStringLiteral("Nur für Demos"));

    // Leaving the section forgets the selection, and the inspector goes saving what was typed;
    // coming back shows the list.
    choose("all");
    EXPECT_EQ(localView.model().state.selectedHidden, std::nullopt);
    EXPECT_EQ(store->document().details(hidden.id).notes, "Nur für Demos");
    choose("hiddenPlugins");
    // The reference taken earlier still holds, since the panel survives the visit to another
    // section; only its selection was dropped.
    EXPECT_FALSE(hiddenList.showsDetail());
}

TEST_F(ContentViewWorkspaceTest, ANarrowWindowShowsTheManagedLibraryBelowTheScanStrip) {
    auto& localView = shown(700);
    choose("disabledPlugins");
    // Setting the flag is enough to bring up the progress strip, so no lookup has to run.
    store->research().setLookingUp(true);
    settleWindow();
    auto& disabled = localView.managedLibrary(ManagedPluginKind::disabled);
    ASSERT_TRUE(disabled.isVisible()) << "a management section shows its panel in the narrow layout too";
    ASSERT_TRUE(frame().scanProgress().isVisible());
    // The strip and the panel have different parents, so both edges are mapped into the window's
    // coordinates before they are compared. They may touch but not overlap.
    const int stripBottom =
        frame().scanProgress().mapTo(&localView, QPoint(0, frame().scanProgress().height())).y();
    EXPECT_LE(stripBottom, disabled.mapTo(&localView, QPoint(0, 0)).y());
    store->research().setLookingUp(false);
    settleWindow();
    EXPECT_FALSE(frame().scanProgress().isVisible());
    EXPECT_TRUE(disabled.isVisible());
}

TEST_F(ContentViewWorkspaceTest, TheNarrowLibraryColumnBringsTheToolsMenuAndTheWayBackToTheWideWindow) {
    auto& localView = shown(760);
    auto& toolbar = frame().toolbar();
    auto* tools = toolbar.toolsButton();
    auto* widen = toolbar.widenButton();
    ASSERT_TRUE(tools->isVisible());
    ASSERT_TRUE(widen->isVisible());
    EXPECT_EQ(tools->symbol(), "wrench.and.screwdriver");
    EXPECT_EQ(tools->accessibleName(), QStringLiteral("Werkzeuge"));
    EXPECT_EQ(widen->symbol(), "arrow.left.and.right");
    EXPECT_EQ(widen->accessibleName(), QStringLiteral("Breite Bibliothek"));
    // Both inside the row, at its trailing end, clear of the centre actions.
    auto* scan = toolbar.scanButton();
    EXPECT_LE(widen->geometry().right(), toolbar.width());
    EXPECT_LT(tools->geometry().right(), widen->geometry().left());
    // The scan button's right edge is mapped into the toolbar, because its own geometry counts
    // from its direct parent, which need not be the toolbar.
    EXPECT_GT(tools->geometry().left(), scan->mapTo(&toolbar, QPoint(scan->width(), 0)).x());
    QStringList titles;
    for (auto* action : toolbar.toolsMenu()->actions())
        titles << action->text();
    // The order matters beyond the labels: the actions are triggered by position further down.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Projektcheck"), QStringLiteral("Macs vergleichen")}));

    // Only the library column carries them: not the wide window, a panel, the details or a tool.
    struct Case {
        const char* name;
        int width;
        std::string section;
        bool inspector;
        std::optional<WorkspaceTool> tool;
        MainWindowContent content;
    };
    // Each case leaves the narrow library column for a different reason: the width, a panel
    // section, open details or a tool. The expected content is asserted first, so that a hidden
    // button is not credited to the wrong cause.
    for (const auto& c : {Case{"wide", 1320, "all", false, {}, MainWindowContent::browser},
                          Case{"panel", 760, "disabledPlugins", false, {}, MainWindowContent::panel},
                          Case{"details", 760, "all", true, {}, MainWindowContent::listAndDetail},
                          Case{"tool over a library scope", 760, "favorites", false, WorkspaceTool::settings,
                               MainWindowContent::tool}}) {
        choose(c.section);
        // Opening the details widens the window first.
        if (c.inspector)
            localView.model().open(hall, 0);
        // Comes after the section and the details, because opening details may have widened the
        // window and would otherwise undo the narrow width.
        resize(c.width);
        store->requests().setWorkspaceTool(c.tool);
        settleWindow();
        ASSERT_EQ(frame().currentLayout().content, c.content) << c.name;
        ASSERT_EQ(frame().currentLayout().wide, c.width >= 830) << c.name;
        EXPECT_FALSE(tools->isVisible()) << c.name;
        EXPECT_FALSE(widen->isVisible()) << c.name;

        // Takes back tool, details, section and width in turn, so that the next case starts from
        // the narrow column again. The inspector flag needs no update() of its own, as choose()
        // runs one.
        store->requests().setWorkspaceTool(std::nullopt);
        localView.model().state.inspector = false;
        choose("all");
        resize(760);
        EXPECT_TRUE(tools->isVisible()) << "after " << c.name;
        EXPECT_TRUE(widen->isVisible()) << "after " << c.name;
    }

    // A chosen tool takes the column's place, and the items go with the column.
    toolbar.toolsMenu()->actions().at(0)->trigger();
    settleWindow();
    EXPECT_EQ(store->requests().workspaceTool(), WorkspaceTool::project);
    EXPECT_EQ(frame().currentLayout().content, MainWindowContent::tool);
    EXPECT_FALSE(localView.narrowLibrary().isVisible());
    EXPECT_FALSE(tools->isVisible());
    // The button is hidden while a tool is open, but the menu's actions still work and can switch
    // straight from one tool to the other.
    toolbar.toolsMenu()->actions().at(1)->trigger();
    settleWindow();
    EXPECT_EQ(store->requests().workspaceTool(), WorkspaceTool::compare);

    store->requests().setWorkspaceTool(std::nullopt);
    settleWindow();
    ASSERT_TRUE(widen->isVisible());
    widen->click();
    settleWindow();
    // 1080 is past the 830 at which the layout becomes wide, so the column and its two extra
    // buttons go.
    EXPECT_EQ(localView.size(), QSize(1080, 700));
    EXPECT_TRUE(frame().currentLayout().wide);
    EXPECT_TRUE(localView.browser().isVisible());
    EXPECT_FALSE(tools->isVisible());
    EXPECT_FALSE(widen->isVisible());
}

TEST_F(ContentViewWorkspaceTest, TheListWidthFollowsTheWindowWithoutRewritingTheStoredWidth) {
    // Fixes the sidebar's share before the window is built, so that the widths in the table can be
    // worked out by hand.
    settings.setValue("librarySidebarWidth", 280.0);
    auto& localView = shown(1400);
    localView.model().open(compressor, 0);
    settleWindow();
    struct Case {
        int window;
        double stored, shown;
    };
    // 1400 − 280 − 490 = 630 caps at 560; at 900 the window leaves less than the 240 minimum.
    const std::vector<Case> cases{{1400, 420, 420}, {1400, 700, 560}, {1400, 100, 240},
                                  {900, 420, 240},  {900, 700, 240},  {1200, 560, 430}};
    // In the last case 1200 − 280 − 490 leaves 430, which is under the 560 cap, so a stored 560 is
    // shown as 430. A stored 100 is raised to 240 whatever the window leaves.
    for (const auto& c : cases) {
        settings.setValue("detailPluginListWidth", c.stored);
        resize(c.window);
        // Several cases keep the same window width, and Qt sends no resize event for an unchanged
        // size. This update carries the new stored width into the layout.
        localView.model().update();
        settleWindow();
        auto& layout = localView.listDetail();
        EXPECT_DOUBLE_EQ(layout.listWidth(), c.shown) << c.window << " " << c.stored;
        // Checks the column on screen as well as the computed number, since the layout could
        // report a width it has not applied.
        EXPECT_EQ(layout.list().parentWidget()->width(), int(c.shown)) << c.window << " " << c.stored;
        EXPECT_EQ(settings.value("detailPluginListWidth").toDouble(), c.stored)
            << "only the handle writes it";
    }
}

class ContentViewWorkspaceScreenshot : public ContentViewWorkspaceTest,
                                       public ::testing::WithParamInterface<ColorScheme> {};

TEST_P(ContentViewWorkspaceScreenshot, SavesTheListBesideTheDetailAndAManagedLibrary) {
    // Removes a stored appearance choice, so that the picture follows the scheme of the simulated
    // desktop and not a setting left by another run.
    userDefaults().remove(StudioAppearance::key);
    SimulatedSystemAppearance desktop(GetParam());
    auto& localView = shown(1320, 820);
    StudioAppearance::apply(&localView, desktop);
    const QString scheme = GetParam() == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");

    // Fixes the order of the list, so that the pictures stay comparable if the default sort
    // changes.
    localView.model().state.sort = "Name";
    localView.model().open(hall, 0);
    settleWindow();
    EXPECT_TRUE(saveScreenshot(
        localView, screenshotFolder() + QStringLiteral("/workspace-list-detail-%1.png").arg(scheme),
        {QString::fromUtf8("Zurück zur Übersicht"), QString::fromUtf8("5 Produkte")}));

    choose("disabledPlugins");
    EXPECT_TRUE(saveScreenshot(
        localView, screenshotFolder() + QStringLiteral("/workspace-managed-list-%1.png").arg(scheme),
        {QString::fromUtf8("Deaktivierte Plugins"), QString::fromUtf8("Plugins suchen")}));
    // Opened only after the list has been pictured, because the detail takes the list's place.
    localView.managedLibrary(ManagedPluginKind::disabled).list()->model().open(chorus.id);
    settleWindow();
    EXPECT_TRUE(saveScreenshot(
        localView, screenshotFolder() + QStringLiteral("/workspace-managed-detail-%1.png").arg(scheme),
        {QString::fromUtf8("Deaktivierte Plugins"), QString::fromUtf8("Old Chorus"),
         QString::fromUtf8("Aktivieren")}));
}

INSTANTIATE_TEST_SUITE_P(Schemes, ContentViewWorkspaceScreenshot,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark), [](const auto& testInfo) {
                             // Becomes the end of the test's name; GoogleTest wants such names
                             // unique and made of plain letters, digits or underscores.
                             return std::string(testInfo.param == ColorScheme::dark ? "dark" : "light");
                         });

} // namespace
} // namespace qel::test
