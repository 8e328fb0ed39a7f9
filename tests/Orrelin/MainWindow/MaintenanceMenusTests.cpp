// The maintenance groups in the menus of the assembled library window: a right click on a card
// opens the selection's menu with the cleanup, batch and research groups, the sidebar's maker rows
// carry the maker actions, and the merge editor opens from there as the window's sheet and merges
// through its own controls. Screenshots of the menu and the sheet for review.

#include "LibraryWindowFixture.h"
#include "Orrelin/MainWindow/Content/ContentView.h"
#include "Orrelin/MainWindow/Makers/ManufacturerEditorView.h"
#include "Orrelin/MainWindow/Results/BrowserResultsModel.h"
#include "Orrelin/MainWindow/Results/BrowserResultsView.h"
#include "Orrelin/MainWindow/Sidebar/SidebarView.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <gtest/gtest.h>
#include <memory>

namespace qel::test {
namespace {

using Texts = std::vector<std::string>;
using Sheet = MainWindowSheets::Sheet;

// Text of a menu entry as the tests compare it. A separator becomes "---", so dividers can be
// checked like titles. Qt reads a single "&" as a mnemonic marker, so a literal one is stored
// doubled: "Bilder && Recherche" comes back as "Bilder & Recherche". A single "&" is left in.
std::string shown(const QAction* action) {
    if (action->isSeparator())
        return "---";
    return action->text().replace(QStringLiteral("&&"), QStringLiteral("&")).toStdString();
}

// Titles of the top level only, in menu order. A submenu contributes its own title but not its
// entries, so comparing the result with a full list checks order, dividers and the absence of
// extra items at once.
Texts texts(const QMenu& menu) {
    Texts out;
    for (const QAction* action : menu.actions())
        out.push_back(shown(action));
    return out;
}

// Depth-first search by the text that shown() gives; the first match in menu order wins and
// nullptr means that no level has the title. Separators answer to "---".
QAction* item(const QMenu& menu, const std::string& title) {
    for (QAction* action : menu.actions()) {
        if (shown(action) == title)
            return action;
        // Reached only when the entry's own title differs, so asking for a submenu's title returns
        // the entry that carries it, while an inner title such as "DYN · Dynamics" is found
        // through it.
        if (action->menu())
            if (QAction* inner = item(*action->menu(), title))
                return inner;
    }
    return nullptr;
}

class MaintenanceMenusTest : public LibraryWindowTest {
protected:
    // The order matters: the application has to exist before any widget, the stored appearance is
    // dropped so a value left in the defaults can't affect the screenshots, and openWith() comes
    // before the view because the context dereferences store.
    void SetUp() override {
        styleKitApplication();
        userDefaults().remove(StudioAppearance::key);
        openWith(library());
        content = std::make_unique<ContentView>(ContentViewContext{
            *store, settings, scheduler, QStringLiteral("QELOrrelin"), nullptr, nullptr, nullptr, {}, {}});
        content->resize(1320, 800);
        content->show();
        settleWindow();
    }
    // Destroys the view while the store, settings and scheduler it was built with still exist.
    void TearDown() override { content.reset(); }

    // Moves the scheduler on by 400 ms first and handles Qt events second, so events posted by
    // work that came due are delivered as well. Call it after each action whose effect on the
    // window or the saved library is checked next.
    void settleWindow() {
        scheduler.advance(std::chrono::milliseconds(400));
        QCoreApplication::processEvents();
    }

    // Names of the plug-ins in the browser's rows, found by matching row ids against the store's
    // library. Sorting makes the result independent of the browser's order; a row whose id matches
    // no plug-in is left out.
    std::vector<std::string> shownNames() const {
        std::vector<std::string> names;
        auto& model = content->results().model();
        for (int i = 0; i < model.rowCount(); ++i)
            for (const auto& plugin : store->document().library().plugins)
                if (plugin.id == model.rowID(i))
                    names.push_back(plugin.name);
        std::sort(names.begin(), names.end());
        return names;
    }

    // A right click on the plug-in's card, as the user makes it; the menu it opens.
    QMenu* rightClick(const Plugin& plugin) {
        // Closes menus left from an earlier click, so the visible one found below can only come
        // from this click. Direct children are enough, since submenus hang below their menu and
        // not below the view.
        for (auto* open : content->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
            open->close();
        QCoreApplication::processEvents();
        auto& results = content->results();
        auto& grid = results.grid();
        for (int i = 0; i < results.model().rowCount(); ++i) {
            if (results.model().rowID(i) != plugin.id)
                continue;
            // Must come before visualRect(), whose result is in viewport coordinates and depends
            // on the scroll position; the centre of a card out of view would lie outside the
            // viewport.
            grid.scrollTo(results.model().index(i));
            const QPointF at = grid.visualRect(results.model().index(i)).center();
            // An item view takes its mouse events at the viewport, so the press is addressed
            // there, with the local point and its global counterpart. No release or context menu
            // event follows: the menu has to open from the press alone.
            QMouseEvent press(QEvent::MouseButtonPress, at, grid.viewport()->mapToGlobal(at), Qt::RightButton,
                              Qt::RightButton, Qt::NoModifier);
            QApplication::sendEvent(grid.viewport(), &press);
            QCoreApplication::processEvents();
            // A card that opens no menu gives nullptr without a failure of its own, which leaves
            // the verdict to the caller's ASSERT_NE. A missing card is reported here instead.
            for (auto* menu : content->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
                if (menu->isVisible())
                    return menu;
            return nullptr;
        }
        ADD_FAILURE() << "no card for " << plugin.name;
        return nullptr;
    }

    // Asks the sidebar for the menu of the row "maker:" plus the name, without a mouse event. A
    // negative row means that the maker isn't listed: this records a failure and returns null. The
    // caller owns the menu.
    std::unique_ptr<QMenu> makerMenu(const std::string& maker) {
        auto& sidebar = content->sidebar();
        const int row = sidebar.rowOf("maker:" + maker);
        EXPECT_GE(row, 0) << maker;
        return row < 0 ? nullptr : sidebar.contextMenuFor(row);
    }

    // Null both when no sheet is open and when the open one is of another type, so the tests also
    // use it to check that the editor has closed. The caller doesn't own the result.
    ManufacturerEditorView* editorSheet() const {
        return dynamic_cast<ManufacturerEditorView*>(content->sheets().sheet(Sheet::manufacturerEditor));
    }

    std::unique_ptr<ContentView> content;
};

TEST_F(MaintenanceMenusTest, ACardsMenuCarriesTheCleanupAndResearchGroupsOfOnePlugin) {
    QMenu* menu = rightClick(compressor);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(texts(*menu), (Texts{"Details öffnen", "Name kopieren", "Plugins dieses Herstellers anzeigen",
                                   "---", "In Ordner legen", "Bilder & Recherche", "Funktionen zuordnen",
                                   "Plugin-Gruppe bearbeiten …", "---", "In Vellumo ausblenden",
                                   "In Vellumo archivieren"}));
    QAction* research = item(*menu, "Bilder & Recherche");
    ASSERT_TRUE(research->menu());
    EXPECT_TRUE(research->isEnabled());
    EXPECT_EQ(shown(research->menu()->actions().front()), "Bild neu aufnehmen (AU/VST3) …");
    EXPECT_TRUE(item(*menu, "DYN · Dynamics")->isChecked());

    // The menu opens the scan setup for the card's plug-in, preset to retake its picture.
    item(*menu, "Bild neu aufnehmen (AU/VST3) …")->trigger();
    settleWindow();
    // Asserted rather than expected, because the next lines dereference the presentation.
    ASSERT_TRUE(content->model().state.scanPresentation);
    EXPECT_EQ(content->model().state.scanPresentation->selectionIDs, std::vector<std::string>{compressor.id});
    EXPECT_TRUE(content->model().state.scanPresentation->options.retakeExistingArtwork);
    EXPECT_NE(content->sheets().sheet(Sheet::scanSetup), nullptr);
    // Dismisses the scan setup before the card is clicked again for the picture.
    content->sheets().sheet(Sheet::scanSetup)->reject();
    settleWindow();

    const QString file = screenshotFolder() + QStringLiteral("/library-card-menu.png");
    // The click closes the earlier menu, so the pointer is taken anew before it is grabbed and
    // used.
    menu = rightClick(compressor);
    ASSERT_NE(menu, nullptr);
    const QPixmap picture = menu->grab();
    expectPainted(picture.toImage());
    EXPECT_TRUE(picture.save(file)) << file.toStdString();

    item(*menu, "In Vellumo archivieren")->trigger();
    settleWindow();
    EXPECT_EQ(saved().details.at(compressor.id).visibility, LibraryVisibility::archived);
    const auto names = shownNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), compressor.name), 0)
        << "the archived plug-in leaves the browser";
}

TEST_F(MaintenanceMenusTest, SeveralSelectedCardsGetTheBatchItems) {
    // The selection is set in the model and published with update(). The right click then lands on
    // one of the two selected cards and must keep both, which the heading "2 Plugins ausgewählt"
    // shows.
    content->model().state.selectedRows = {compressor.id, parametric.id};
    content->model().update();
    settleWindow();
    QMenu* menu = rightClick(parametric);
    ASSERT_NE(menu, nullptr);
    const Texts shownItems = texts(*menu);
    EXPECT_EQ(shownItems.front(), "2 Plugins ausgewählt");
    EXPECT_EQ(std::count(shownItems.begin(), shownItems.end(), "In Vellumo ausblenden"), 0);
    const auto batch = std::find(shownItems.begin(), shownItems.end(), "2 Plugins ausblenden");
    // The neighbours of this entry are read through the iterator, so it has to be found first.
    ASSERT_NE(batch, shownItems.end());
    EXPECT_EQ(*(batch - 1), "---") << "after a divider";
    EXPECT_EQ(*(batch + 1), "2 Plugins archivieren");

    item(*menu, "2 Plugins ausblenden")->trigger();
    settleWindow();
    const Library read = saved();
    EXPECT_EQ(read.details.at(compressor.id).visibility, LibraryVisibility::hidden);
    EXPECT_EQ(read.details.at(parametric.id).visibility, LibraryVisibility::hidden);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Big Hall", "Brick Limiter", "Tape Echo"}));
}

// Follows one merge through its whole life: the maker's row opens the editor, the merge replaces
// two rows with one, and the merged row's menu takes it back. Each menu is fetched again because
// the rows change between the steps.
TEST_F(MaintenanceMenusTest, TheSidebarMergesAMakerThroughTheEditorAndUndoesIt) {
    auto menu = makerMenu("Acme");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(texts(*menu), (Texts{"Hersteller zusammenfassen …", "---", "Hersteller ausblenden",
                                   "Hersteller archivieren"}));
    item(*menu, "Hersteller zusammenfassen …")->trigger();
    settleWindow();
    ManufacturerEditorView* sheet = editorSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Acme"));
    ASSERT_NE(sheet->checkbox("Acme"), nullptr);
    EXPECT_TRUE(sheet->checkbox("Acme")->isChecked());
    EXPECT_FALSE(sheet->checkbox("Beta Audio")->isChecked());

    sheet->checkbox("Beta Audio")->click();
    // The padding is deliberate: the alias and the sidebar row checked below carry "Acme Group"
    // without the spaces.
    sheet->nameField()->setText(QStringLiteral("  Acme Group "));
    // Two makers count: Acme, ticked when the sheet opened, and Beta Audio, ticked by the click.
    EXPECT_TRUE(sheet->noteLabel()->text().startsWith(QStringLiteral("2 Hersteller ausgewählt.")));
    const QString file = screenshotFolder() + QStringLiteral("/manufacturer-editor.png");
    EXPECT_TRUE(saveScreenshot(*sheet, file,
                               {QStringLiteral("Hersteller zusammenfassen"),
                                QStringLiteral("Wähle die Einträge, die zum selben Hersteller gehören."),
                                QStringLiteral("Acme"), QStringLiteral("Beta Audio"),
                                QStringLiteral("Abbrechen"), QStringLiteral("Zusammenfassen")}))
        << file.toStdString();
    sheet->combineButton()->click();
    settleWindow();
    EXPECT_EQ(editorSheet(), nullptr) << "the sheet closes after the merge";
    EXPECT_FALSE(store->organisation().editingManufacturer());
    // The alias is stored under the source key of the maker merged away and holds the chosen
    // display name.
    EXPECT_EQ(saved().manufacturerAliases->at(ManufacturerCatalog::sourceKey("Beta Audio")), "Acme Group");
    ASSERT_GE(content->sidebar().rowOf("maker:Acme Group"), 0);
    EXPECT_LT(content->sidebar().rowOf("maker:Beta Audio"), 0);

    menu = makerMenu("Acme Group");
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(item(*menu, "Eigene Zusammenfassung aufheben"), nullptr);
    item(*menu, "Eigene Zusammenfassung aufheben")->trigger();
    settleWindow();
    EXPECT_GE(content->sidebar().rowOf("maker:Beta Audio"), 0);
    // Undoing leaves an alias map that is present but empty.
    EXPECT_TRUE(saved().manufacturerAliases->empty());

    // Hiding a maker from its row takes its plug-ins out of the browser.
    menu = makerMenu("Beta Audio");
    item(*menu, "Hersteller ausblenden")->trigger();
    settleWindow();
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Brick Limiter", "Smooth Compressor", "Tape Echo"}));
}

TEST_F(MaintenanceMenusTest, TheEditorKeepsItsStateWhenTheMergeIsRefused) {
    // The window from SetUp goes first, since its context was built from the store that openWith()
    // sets up again.
    content.reset();
    Library merged = library();
    // One merge exists from the start: the raw name "Zeta" is displayed as "Zeta Labs".
    merged.manufacturerAliases =
        std::map<std::string, std::string>{{ManufacturerCatalog::sourceKey("Zeta"), "Zeta Labs"}};
    openWith(merged);
    content = std::make_unique<ContentView>(ContentViewContext{
        *store, settings, scheduler, QStringLiteral("QELOrrelin"), nullptr, nullptr, nullptr, {}, {}});
    content->show();
    settleWindow();

    // Opened on a raw name of a merged maker: the display name, ticked.
    store->organisation().setEditingManufacturer("Zeta");
    settleWindow();
    ManufacturerEditorView* sheet = editorSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Zeta Labs"));
    ASSERT_NE(sheet->checkbox("Zeta Labs"), nullptr);
    EXPECT_TRUE(sheet->checkbox("Zeta Labs")->isChecked());

    // When "Zusammenfassen" is offered.
    struct Case {
        const char* what;
        QString name;
        bool ticked;
        bool enabled;
    } cases[] = {
        {"a name and a maker", QStringLiteral("Zeta"), true, true},
        {"spaces only", QStringLiteral("  \t "), true, false},
        {"no name", QString(), true, false},
        {"no maker ticked", QStringLiteral("Zeta"), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sheet->nameField()->setText(c.name);
        // The sheet keeps its state from case to case, so the box is clicked only when it differs
        // from what the case needs. The first three cases leave it ticked and the last unticks it.
        if (sheet->checkbox("Zeta Labs")->isChecked() != c.ticked)
            sheet->checkbox("Zeta Labs")->click();
        EXPECT_EQ(sheet->combineButton()->isEnabled(), c.enabled);
    }

    // A filter nothing matches empties the list; the choice still counts.
    sheet->checkbox("Acme")->click();
    sheet->filterField()->setText(QStringLiteral("nothingmatches"));
    // checkbox() finds only makers that pass the filter, so it has to be asked again after each
    // change of the filter text.
    EXPECT_EQ(sheet->checkbox("Acme"), nullptr);
    EXPECT_EQ(sheet->list()->widget()->findChildren<QCheckBox*>().size(), 0);
    EXPECT_TRUE(sheet->noteLabel()->text().startsWith(QStringLiteral("1 Hersteller ausgewählt.")));
    sheet->filterField()->setText(QString());
    ASSERT_NE(sheet->checkbox("Acme"), nullptr);
    EXPECT_TRUE(sheet->checkbox("Acme")->isChecked());

    // The name of a maker not chosen is refused: the sheet stays with its name and choices.
    sheet->nameField()->setText(QStringLiteral("Beta Audio"));
    sheet->combineButton()->click();
    settleWindow();
    // The same pointer shows that the sheet stayed open and wasn't closed and built anew.
    EXPECT_EQ(editorSheet(), sheet);
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Beta Audio"));
    EXPECT_TRUE(sheet->checkbox("Acme")->isChecked());
    EXPECT_EQ(store->notices().problemTitle(), "Name bereits vergeben");
    auto* alert = content->findChild<QMessageBox*>(QStringLiteral("problem-alert"));
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isVisible());
    // The saved aliases still hold just the Zeta entry, so the refused merge wrote nothing.
    EXPECT_EQ(saved().manufacturerAliases, merged.manufacturerAliases);

    // Escape cancels without a change.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the sheet, so the key reaches it wherever the focus is while the alert is
    // showing.
    QApplication::sendEvent(sheet, &escape);
    settleWindow();
    EXPECT_EQ(editorSheet(), nullptr);
    EXPECT_FALSE(store->organisation().editingManufacturer());
}

} // namespace
} // namespace qel::test
