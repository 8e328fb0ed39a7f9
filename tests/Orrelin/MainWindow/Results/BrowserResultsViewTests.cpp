// The results view over a real store with a few hundred plug-ins: the grid scrolls, clicks select
// through the card order; screenshots of the grid and the list in light and dark.

#include "Orrelin/MainWindow/Results/BrowserResultsView.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "support/SimulatedSystemAppearance.h"
#include "tests/Orrelin/MainWindow/Cards/CardViewFixture.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <gtest/gtest.h>

namespace qel::test {
namespace {

// The events go straight to the given widget, so the point must be in its own coordinates, and for
// a scrolling view the target must be the viewport. On release no button is held any more, as with
// a real mouse.
void click(QWidget* target, QPoint at, Qt::KeyboardModifiers modifiers = {}) {
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, modifiers);
        QApplication::sendEvent(target, &event);
    }
}

class BrowserResultsViewTest : public CardViewTest {
protected:
    void SetUp() override {
        Library library;
        for (int i = 0; i < 300; ++i) {
            // Counting from 1000 gives every name four digits, so sorting by name matches the
            // order of creation and "Plugin 1010" cannot come before "Plugin 1002".
            auto plugin =
                pluginWith("Plugin " + std::to_string(1000 + i), {PluginFormat::au, PluginFormat::vst3},
                           "Maker " + std::to_string(i % 7));
            library.details[plugin.id] = withPicture("p" + std::to_string(i % 6) + ".png");
            library.details[plugin.id].categories = std::vector<std::string>{i % 2 ? "EQ" : "Reverb"};
            library.plugins.push_back(plugin);
        }
        for (int i = 0; i < 6; ++i)
            writePicture("p" + std::to_string(i) + ".png", QColor::fromHsv(i * 50, 150, 210));
        // The view below takes the store and the loader by dereferencing them, so both must exist
        // first.
        build(library);
        state.sort = "Name";
        view = std::make_unique<BrowserResultsView>(
            BrowserResultsContext{*store, state, viewSettings, *loader, *confirmations, pasteboard, {}},
            BrowserResultsActions{});
        // A fixed size keeps the click positions used by the tests on the cards.
        view->resize(1060, 720);
    }
    void TearDown() override {
        // The view works on the store and the loader of the base fixture, so it must go before the
        // base tears them down.
        view.reset();
        CardViewTest::TearDown();
    }

    void shoot(const QString& name) {
        // Pictures load in the background, and a screenshot taken too early could lack them.
        EXPECT_TRUE(test::waitUntil([&] { return !loader->loading(); }));
        QDir().mkpath(QStringLiteral("screenshots"));
        saveScreenshot(view, QStringLiteral("screenshots/") + name + QStringLiteral(".png"));
    }

    ContentViewState state;
    ContentViewSettings viewSettings{settings};
    std::unique_ptr<BrowserResultsView> view;
};

TEST_F(BrowserResultsViewTest, GridScrollsAndSelectsWithTheMouse) {
    view->refresh();
    view->show();
    auto& grid = view->grid();
    // Without something to scroll, the move to the middle below would do nothing and the test
    // would prove little.
    ASSERT_GT(grid.verticalScrollBar()->maximum(), 0);
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum() / 2);
    const QModelIndex first = grid.indexAt(QPoint(100, 100));
    ASSERT_TRUE(first.isValid());
    // The id is taken from the model for the row under the mouse, so the test does not assume how
    // many columns the grid has.
    const std::string firstID = view->model().rowID(first.row());
    click(grid.viewport(), grid.visualRect(first).center() + QPoint(0, 40));
    EXPECT_EQ(state.selectedRows, std::set<std::string>{firstID});
    // Going down by one card height and a little more reaches a card in a later line, so the range
    // spans several cards.
    const QModelIndex later =
        grid.indexAt(grid.visualRect(first).center() + QPoint(0, grid.visualRect(first).height() + 14));
    ASSERT_TRUE(later.isValid());
    click(grid.viewport(), grid.visualRect(later).center() + QPoint(0, 40), Qt::ShiftModifier);
    // Both ends belong to the range: from row 100 to row 104, five cards would be selected.
    EXPECT_EQ(state.selectedRows.size(), std::size_t(later.row() - first.row() + 1));
    // The anchor stays at the first click, so another Shift click would extend from the same card.
    EXPECT_EQ(state.cardSelectionAnchor, firstID);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(&grid, &key);
    EXPECT_EQ(state.selectedRows.size(), 1u) << "a keyboard move selects the next card";
}

// Cards are made when drawn and read the library in place: the ones far below the view are never
// made, and a card made after the library changed (before the next refresh) is the card's own
// plug-in or none, never another one or freed memory.
TEST_F(BrowserResultsViewTest, CardsAreMadeWhenDrawnFromTheirOwnPlugins) {
    for (const std::string grouping : {ContentViewSettings::singlePlugins, ContentViewSettings::noGrouping}) {
        SCOPED_TRACE(grouping);
        viewSettings.setGrouping(grouping);
        view->refresh();
        view->show();
        // Grabbing paints the viewport at once, which is what makes the cards on screen.
        view->grid().viewport()->grab();
        auto& results = view->model();
        const int last = results.rowCount() - 1;
        // Both groupings must give one row for each of the 300 plug-ins, as no two share a name.
        ASSERT_EQ(last, 299);
        EXPECT_TRUE(results.gridItem(0)->card) << "a card on screen is made";
        EXPECT_FALSE(results.gridItem(last)->card) << "a card far below the view is not";

        // Another question to the family memo, then a library in another order.
        const Library original = store->document().library();
        store->queries().families(PluginRefs{&store->document().library().plugins.front()});
        Library changed = original;
        std::reverse(changed.plugins.begin(), changed.plugins.end());
        // After the reversal the last entry is the former first one, and it is removed. Old
        // position 1 now holds plug-in 298, and position 299 no longer exists. A card looked up by
        // a stale position would show another plug-in or read past the end.
        changed.plugins.pop_back();
        store->document().setLibrary(changed);
        for (int row : {1, last / 2, last}) {
            // No card is an accepted answer here. If there is one, it must belong to the id the
            // row still carries from the last refresh.
            if (const auto* card = results.card(row)) {
                EXPECT_EQ(card->plugin.id, results.rowID(row)) << "row " << row;
            }
        }
        // The original library has to be back before the next grouping, which expects 300 rows
        // again.
        store->document().setLibrary(original);
        view->refresh();
    }
}

TEST_F(BrowserResultsViewTest, Screenshots) {
    SimulatedSystemAppearance desktop;
    for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        desktop.set(scheme);
        StudioAppearance::apply(view.get(), desktop);
        const QString suffix =
            scheme == ColorScheme::light ? QStringLiteral("light") : QStringLiteral("dark");
        // The previous round ended in list form without grouping, so both settings are set anew
        // for each colour scheme.
        viewSettings.setGrid(true);
        viewSettings.setGrouping("Hersteller");
        view->refresh();
        view->show();
        shoot(QStringLiteral("results-grid-makers-") + suffix);
        viewSettings.setGrid(false);
        // The view takes over the switch from grid to list only with this refresh, so it must come
        // before the second screenshot.
        view->refresh();
        shoot(QStringLiteral("results-list-makers-") + suffix);
        viewSettings.setGrouping("Keine");
    }
    SUCCEED();
}

} // namespace
} // namespace qel::test
