// The detail list and the detail browser on screen over a real store on a library folder, with
// the real inspector, gallery and credentials section: picking plug-ins in the list, the notes of
// the one left behind saved; screenshots in light and dark.

#include "Orrelin/MainWindow/Cards/CardArtworkLoader.h"
#include "Orrelin/MainWindow/Results/DetailBrowserInspector.h"
#include "Orrelin/MainWindow/Results/DetailBrowserView.h"
#include "Orrelin/MainWindow/Results/DetailListView.h"
#include "Orrelin/PluginInspector/ApplicationVault.h"
#include "Orrelin/PluginInspector/PluginInspectorView.h"
#include "Orrelin/Store/StoreArtworkSource.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "support/SimulatedPlatform.h"
#include "tests/Orrelin/MainWindow/Cards/CardsFixture.h"
#include "tests/Orrelin/MainWindow/ContentViewFixture.h"

#include <QApplication>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <gtest/gtest.h>

namespace qel::test {
namespace {

// Drives the detail list and the detail browser as real widgets, with mouse, drag and drop events
// sent straight to them. build() puts both in one window over a shared state; a change made in
// either runs a callback that updates the view model and then refreshes both. The tests act
// through pick() and click() or write the state directly and refresh by hand, then check the
// inspector shown, the stored library or a screenshot. The window holds widgets that use the
// vault, the loader and the view model, so it has to go before them.
void click(QWidget* target, QPoint at) {
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // A release reports the left button as the one that changed but no longer as held, so the
        // held buttons are empty there.
        QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack and its effects are there on return.
        QApplication::sendEvent(target, &event);
    }
}

// The list on the canvas, the detail browser on the surface beside it.
class Window : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const auto scheme = StudioAppearance::scheme(this);
        painter.fillRect(rect(), Studio::canvas.resolve(scheme));
        // 380 is the width of the list column: 344 for the list plus margins of 18 on both sides.
        // It has to change together with setFixedWidth and the margins in build().
        painter.fillRect(QRect(380, 0, width() - 380, height()), Studio::surface.resolve(scheme));
    }
};

class DetailBrowserViewTest : public ContentViewTest {
protected:
    // Not part of SetUp, so that a test can prepare things first, as the screenshot test does with
    // the appearance. Everything below that uses list, browser or window needs this call before
    // it.
    void build() {
        make();
        vm->state.sort = "Name";
        vm->state.inspector = true;
        vm->update();
        // The services come before the widgets, which receive them by reference, and each one
        // before those that use it: the loader is made from the artwork store.
        artworkStore = std::make_unique<StoreArtworkSource>(*store);
        loader = std::make_unique<CardArtworkLoader>(*artworkStore);
        vault = std::make_unique<ApplicationVault>(platform, scheduler, memoryPasteboard, settings);

        window = std::make_unique<Window>();
        window->resize(1180, 820);
        auto* row = new QHBoxLayout(window.get());
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // The callback reads list and browser through this when it runs, so it can be created
        // before them but must not run until both are set. The view model is updated first, as the
        // refreshes show its results.
        BrowserContext context{vm->state, vm->settings(), *store, [this] {
                                   vm->update();
                                   list->refresh();
                                   browser->refresh();
                               }};
        list = new DetailListView(context,
                                  DetailListServices{scheduler, *loader, memoryPasteboard, {}, {}, {}, {}});
        list->setFixedWidth(344);
        // The column has no widget of its own yet. Adding it to the window's row below makes the
        // window the parent of the list, and so its owner.
        auto* listColumn = new QVBoxLayout;
        listColumn->setContentsMargins(18, 18, 18, 18);
        listColumn->addWidget(list);
        row->addLayout(listColumn);
        browser = new DetailBrowserView(DetailBrowser(vm->state, *store, {}),
                                        makeInspector({*store, scheduler, settings, *vault, platform,
                                                       memoryPasteboard, [](const std::string&) {}}));
        // The stretch gives the browser all the width the list column leaves: 1180 - 380 = 800.
        row->addWidget(browser, 1);
        window->show();
        // Showing and layout have to be worked off first, so that the refreshes meet widgets with
        // their real sizes.
        QCoreApplication::processEvents();
        list->refresh();
        browser->refresh();
    }

    // Reverse order of creation: the widgets go first because they hold references to the vault
    // and the loader, then the loader before its artwork source. Resetting an empty pointer does
    // nothing, so a test may already have closed the window itself.
    void TearDown() override {
        window.reset();
        vault.reset();
        loader.reset();
        artworkStore.reset();
    }

    // A click near the leading edge of the plug-in's row in the detail list, clear of its links.
    void pick(const Plugin& plugin) {
        auto& rows = list->rows();
        for (int r = 0; r < rows.rowCount(); ++r) {
            if (rows.rowID(r) != plugin.id)
                continue;
            // visualRect is in viewport coordinates, so the click has to go to the viewport and
            // not to the list widget around it.
            const QRect rect = list->list().visualRect(rows.index(r));
            click(list->list().viewport(), QPoint(rect.left() + 20, rect.center().y()));
            QCoreApplication::processEvents();
            return;
        }
        // FAIL leaves this method but not the test that called it. The caller goes on, and its own
        // checks on the selection then fail as well.
        FAIL() << "no row for " << plugin.id;
    }

    // Null when there is no inspector or it is of another type, so tests assert the result before
    // using it.
    DetailBrowserInspector* shownInspector() const {
        return qobject_cast<DetailBrowserInspector*>(browser->inspector());
    }

    // Declared before platform, which is made from it: members are initialised in the order of
    // their declaration.
    SimulatedPlatform simulated;
    platform::Platform platform = simulated.platform();
    MemoryPasteboard memoryPasteboard;
    std::unique_ptr<StoreArtworkSource> artworkStore;
    std::unique_ptr<CardArtworkLoader> loader;
    std::unique_ptr<ApplicationVault> vault;
    std::unique_ptr<Window> window;
    // Both belong to the window through its layout. After window.reset() these pointers dangle and
    // must not be used.
    DetailListView* list = nullptr;
    DetailBrowserView* browser = nullptr;
};

TEST_F(DetailBrowserViewTest, PickingAnotherPluginSavesTheNotesOfTheFirst) {
    build();
    EXPECT_TRUE(browser->showsPlaceholder());
    EXPECT_EQ(browser->placeholderTitle()->text(), QStringLiteral("Plugin auswählen"));

    pick(compressor);
    ASSERT_EQ(vm->state.selected, compressor.id);
    EXPECT_FALSE(vm->state.selectionFromList) << "the list's own click does not scroll it";
    EXPECT_TRUE(list->lastScrollTarget().empty());
    const auto selected = list->list().selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(list->rows().rowID(selected.front().row()), compressor.id);
    auto* first = shownInspector();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->inspector().plugin().id, compressor.id);
    // The identity is the plug-in id followed by the number of the detail tab, here tab 0. A
    // change in either part replaces the inspector.
    EXPECT_EQ(browser->identity(), compressor.id + "0");

    first->view().notesEditor()->setPlainText(QStringLiteral("Sanft auf dem Bus"));
    // Nothing saves the text explicitly; taking the first inspector away does. The pointer first
    // must not be used from here on.
    pick(hall);
    ASSERT_EQ(vm->state.selected, hall.id);
    ASSERT_NE(shownInspector(), nullptr);
    EXPECT_EQ(shownInspector()->inspector().plugin().id, hall.id);
    EXPECT_EQ(saved().details[compressor.id].notes, "Sanft auf dem Bus")
        << "saved as the first inspector went";

    // The widgets refer to the view model's state, so they go before it. Opening again then shows
    // that the note comes from the library as saved and not from memory.
    window.reset();
    settle();
    vm.reset();
    open();
    EXPECT_EQ(store->document().details(compressor.id).notes, "Sanft auf dem Bus");
    EXPECT_TRUE(store->document().details(hall.id).notes.empty());
}

TEST_F(DetailBrowserViewTest, ASelectionFromElsewhereScrollsItsRowToTheMiddle) {
    build();
    list->resize(344, 300);
    // Written straight into the state, without a click in the list, so selectionFromList stays
    // unset and the refresh scrolls. After pick() the scroll target stays empty instead.
    vm->state.selected = compressor.id;
    vm->state.selectedRows = {compressor.id};
    vm->update();
    list->refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(list->lastScrollTarget(), compressor.id);
}

TEST_F(DetailBrowserViewTest, AnotherTabRebuildsTheInspectorAndALostPluginShowsThePlaceholder) {
    build();
    vm->state.selected = hall.id;
    vm->state.detailTab = 0;
    browser->refresh();
    // A QPointer turns null when its widget is destroyed, which a plain pointer could not show.
    QPointer<QWidget> first = browser->inspector();
    ASSERT_TRUE(first);
    browser->refresh();
    EXPECT_EQ(browser->inspector(), first.data()) << "same identity keeps the inspector";
    vm->state.detailTab = 2;
    browser->refresh();
    // No events are processed in between, so the old inspector is already destroyed when refresh()
    // returns.
    EXPECT_FALSE(first) << "a new identity replaces it";
    ASSERT_NE(shownInspector(), nullptr);
    EXPECT_EQ(shownInspector()->inspector().tab(), 2);

    // An id that the library does not hold is treated like no selection at all.
    vm->state.selected = "gone";
    browser->refresh();
    EXPECT_TRUE(browser->showsPlaceholder());
}

TEST_F(DetailBrowserViewTest, BackButtonAndCommandEscapeCloseTheDetails) {
    build();
    click(list->backButton(), list->backButton()->rect().center());
    EXPECT_FALSE(vm->state.inspector);
    // Opened again so that the shortcut has something to close; otherwise the last check would
    // hold through the button alone.
    vm->state.inspector = true;
    auto* shortcut = list->findChild<QShortcut*>();
    ASSERT_NE(shortcut, nullptr);
    // Qt maps Qt::CTRL to the Command key on macOS. The key check also makes sure that the
    // shortcut found by type is the intended one.
    EXPECT_EQ(shortcut->key(), QKeySequence(Qt::CTRL | Qt::Key_Escape));
    // Raising the signal directly runs the connected action without depending on keyboard focus or
    // an active window.
    emit shortcut->activated();
    EXPECT_FALSE(vm->state.inspector);
}

TEST_F(DetailBrowserViewTest, EmptyResultsShowTheOverlayAndTheSummaryRowFollowsTheChips) {
    build();
    // isVisible() is true only if the parents are visible too, so these checks need the window
    // that build() has shown.
    EXPECT_FALSE(list->summaryRow()->isVisible());
    click(list->chipButtons().front(), list->chipButtons().front()->rect().center());
    EXPECT_TRUE(list->summaryRow()->isVisible());
    click(list->resetButton(), list->resetButton()->rect().center());
    EXPECT_FALSE(list->summaryRow()->isVisible());

    vm->state.search = vm->state.filteredSearch = "zzzz";
    vm->update();
    list->refresh();
    EXPECT_TRUE(list->noResults()->isVisible());
    EXPECT_EQ(list->count()->text(), QStringLiteral("0 Produkte"));
}

// A row of the detail list dragged onto one of its category chips: the chip grows while the drag
// is over it, the plug-in gets the category, and the chip neither stays pressed nor filters.
TEST_F(DetailBrowserViewTest, ARowDraggedOntoAChipGetsTheChipsCategory) {
    build();
    auto& rows = list->rows();
    int row = -1;
    for (int r = 0; r < rows.rowCount() && row < 0; ++r)
        if (rows.rowID(r) == parametric.id)
            row = r;
    // Without the row, index -1 would give an empty rectangle and the drag would start nowhere.
    ASSERT_GE(row, 0);
    const QRect rect = list->list().visualRect(rows.index(row));
    const QPoint from(rect.left() + 20, rect.center().y());
    QMouseEvent press(QEvent::MouseButtonPress, from, list->list().viewport()->mapToGlobal(from),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->list().viewport(), &press);
    // A drag starts once the pointer has moved by the platform's start distance. The 4 extra
    // pixels go clearly past it: with a distance of 10 the move is 14.
    const QPoint to = from + QPoint(QApplication::startDragDistance() + 4, 0);
    // In a move no button changes, so the first argument is NoButton, while the held left button
    // makes it a drag.
    QMouseEvent move(QEvent::MouseMove, to, list->list().viewport()->mapToGlobal(to), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->list().viewport(), &move);
    ASSERT_TRUE(list->listDrops().lastDrag());

    QPushButton* reverb = list->chipButtons().at(4); // EQ, Dynamik, Harmonics, Distortion, Reverb
    QMimeData data;
    // The drop receives the very text the row put into its drag, so both ends have to agree on the
    // format.
    data.setText(list->listDrops().lastDrag()->text);
    const QPoint at = reverb->rect().center();
    // The events only point to the mime data and do not own it, so data has to outlive both the
    // enter and the drop.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(reverb, &enter);
    EXPECT_TRUE(enter.isAccepted());
    // Time is moved by hand, so whatever the chip scheduled within 120 ms of the entry runs before
    // the drop.
    scheduler.advance(std::chrono::milliseconds(120));
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(reverb, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(store->notices().dropNotice(), "1 Plugin unter «Reverb» abgelegt");
    const auto categories = store->queries().categories(parametric);
    EXPECT_NE(std::find(categories.begin(), categories.end(), "Reverb"), categories.end());
    // A drop must not count as a click: the chip stays unchecked and the category filter stays
    // empty.
    EXPECT_FALSE(reverb->isChecked());
    EXPECT_TRUE(vm->state.selectedCategories.empty());

    // The chip itself drags its category.
    QMouseEvent chipPress(QEvent::MouseButtonPress, at, reverb->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(reverb, &chipPress);
    const QPoint away = at + QPoint(QApplication::startDragDistance() + 4, 0);
    QMouseEvent chipMove(QEvent::MouseMove, away, reverb->mapToGlobal(away), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
    QApplication::sendEvent(reverb, &chipMove);
    // No release was sent, so without special handling the button would still be down. It has to
    // let go when the drag begins.
    EXPECT_FALSE(reverb->isDown()) << "the drag took the release";
}

class DetailBrowserScreenshot : public DetailBrowserViewTest,
                                public ::testing::WithParamInterface<ColorScheme> {};

TEST_P(DetailBrowserScreenshot, SavesTheDetailBrowserWithTheInspector) {
    // A stored appearance could override the system's, so it is removed and the parameter alone
    // decides. Both steps come before build() so that the widgets start out in the right scheme.
    userDefaults().remove(StudioAppearance::key);
    simulated.systemAppearance.set(GetParam());
    build();
    StudioAppearance::apply(window.get(), simulated.systemAppearance);
    pick(compressor);
    list->refresh();
    // Repeated passes let work that queues further work finish before the picture is taken. Each
    // pass ends early when nothing is pending and takes about 20 ms at most.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QString file =
        screenshotFolder() +
        QStringLiteral("/detail-browser-%1.png").arg(GetParam() == ColorScheme::dark ? "dark" : "light");
    EXPECT_TRUE(
        saveScreenshot(window, file,
                       {QString::fromUtf8("Zurück zur Übersicht"), QString::fromUtf8("Smooth Compressor"),
                        QString::fromUtf8("Acme"), QString::fromUtf8("Einsetzen")}))
        << file.toStdString();
}

// The generator names the runs "light" and "dark". GoogleTest needs such names to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Schemes, DetailBrowserScreenshot,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark), [](const auto& testInfo) {
                             return std::string(testInfo.param == ColorScheme::dark ? "dark" : "light");
                         });

} // namespace
} // namespace qel::test
