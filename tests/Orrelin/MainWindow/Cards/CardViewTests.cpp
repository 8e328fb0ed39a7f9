// The card and row delegates in real item views: presses sent through the window reach both the
// click machine and the card's own handling; the card's parts run their actions.

#include "CardViewFixture.h"
#include "Orrelin/MainWindow/Cards/ItemViewClickRegions.h"
#include "Orrelin/MainWindow/Cards/PluginClickEvents.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"

#include <QMouseEvent>
#include <QWindow>
#include <chrono>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
using namespace std::chrono_literals;

namespace {

class CardViews : public CardViewTest {
protected:
    void SetUp() override {
        first = pluginWith("Pro-Q 3", {PluginFormat::au, PluginFormat::vst3}, "FabFilter");
        second = pluginWith("Valhalla Room", {PluginFormat::au}, "Valhalla DSP");
        build(libraryWith({first, second}));
        model.setTiles({{first, std::nullopt, std::nullopt}, {second, std::nullopt, std::nullopt}});
    }

    QListView& grid() {
        view = std::make_unique<QListView>();
        view->setViewMode(QListView::IconMode);
        view->setMovement(QListView::Static);
        view->setResizeMode(QListView::Adjust);
        view->setUniformItemSizes(true);
        view->setMouseTracking(true);
        view->setSelectionMode(QAbstractItemView::NoSelection);
        view->setItemDelegate(tileDelegate.get());
        view->setModel(&model);
        view->resize(900, 700);
        view->show();
        view->activateWindow();
        EXPECT_TRUE(waitUntil([&] { return view->windowHandle() && view->windowHandle()->isActive(); }));
        events = std::make_unique<PluginClickEvents>(scheduler);
        regions = std::make_unique<ItemViewClickRegions>(
            *events, *view,
            [this](const QModelIndex& i, const QRect& r) { return tileDelegate->clickRegion(i, r); });
        return *view;
    }

    void TearDown() override {
        regions.reset();
        events.reset();
        view.reset();
        CardViewTest::TearDown();
    }

    // A press and release at a point of the viewport, at a time of the event's own.
    void click(QPoint viewportPoint, std::uint64_t milliseconds, Qt::KeyboardModifiers modifiers = {}) {
        QWindow* window = view->windowHandle();
        const QPoint local = view->viewport()->mapTo(view.get(), viewportPoint);
        const QPoint global = view->mapToGlobal(local);
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(local), QPointF(local), QPointF(global), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, modifiers);
            event.setTimestamp(milliseconds);
            QCoreApplication::sendEvent(window, &event);
        }
    }

    QPoint centreOf(int row) { return view->visualRect(model.index(row)).center(); }

    Plugin first, second;
    std::unique_ptr<QListView> view;
    std::unique_ptr<PluginClickEvents> events;
    std::unique_ptr<ItemViewClickRegions> regions;
};

TEST_F(CardViews, TripleClickOnACardInsertsAndEveryClickStillSelects) {
    grid();
    controller->running = {DAWTarget::logic};
    click(centreOf(0), 10'000);
    click(centreOf(0), 10'150);
    click(centreOf(0), 10'300);
    scheduler.advance(1s);
    EXPECT_EQ(controller->inserts, (std::vector<std::vector<std::string>>{{first.id}}));
    EXPECT_EQ(log.count("select " + first.id), 3u);
    EXPECT_EQ(log.count("open"), 0u);
}

TEST_F(CardViews, DoubleClickOpensTheDetailsAfterTheWait) {
    grid();
    click(centreOf(1), 20'000);
    click(centreOf(1), 20'200);
    scheduler.advance(249ms);
    EXPECT_EQ(log.count("open"), 0u);
    scheduler.advance(1ms);
    EXPECT_EQ(log.count("open " + second.id + " 0"), 1u);
    EXPECT_EQ(log.count("select " + second.id), 2u);
}

TEST_F(CardViews, ClicksOnTwoCardsOrWithModifiersAreNoDoubleClick) {
    grid();
    click(centreOf(0), 30'000);
    click(centreOf(1), 30'150);
    click(centreOf(1), 31'000, Qt::ControlModifier);
    click(centreOf(1), 31'150, Qt::ControlModifier);
    scheduler.advance(1s);
    EXPECT_EQ(log.count("open"), 0u);
    EXPECT_EQ(log.count("select " + second.id + " command"), 2u);
}

TEST_F(CardViews, NoDoubleClickWhileTheWindowHasASheet) {
    grid();
    QWidget sheet(view.get(), Qt::Sheet | Qt::Dialog);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.resize(200, 100);
    sheet.show();
    ASSERT_TRUE(waitUntil([&] { return sheet.windowHandle() && sheet.windowHandle()->isVisible(); }));
    ASSERT_TRUE(events->hasSheet(events->number(view->windowHandle())));
    click(centreOf(0), 70'000);
    click(centreOf(0), 70'150);
    scheduler.advance(1s);
    EXPECT_EQ(log.count("open"), 0u);

    sheet.hide();
    click(centreOf(0), 80'000);
    click(centreOf(0), 80'150);
    scheduler.advance(1s);
    EXPECT_EQ(log.count("open " + first.id), 1u);
}

TEST_F(CardViews, CardPartsRunTheirOwnActions) {
    grid();
    const QRect item = view->visualRect(model.index(0));
    const PluginTile tile(*store, model.tiles[0], {});
    const auto layout = tileDelegate->layout(tile, QRectF(item));
    ASSERT_EQ(layout.formats.size(), 2u);
    struct Case {
        QRectF area;
        std::string logged;
    };
    const std::vector<Case> cases = {
        {layout.formats[1], "format VST3"},
        {layout.maker, "maker FabFilter"},
        {layout.name, "select " + first.id},
    };
    std::uint64_t time = 40'000;
    for (const auto& c : cases) {
        log.entries.clear();
        click(c.area.center().toPoint(), time += 2000);
        EXPECT_EQ(log.entries, std::vector<std::string>{c.logged}) << c.logged;
    }

    click(layout.favorite.center().toPoint(), time += 2000);
    EXPECT_TRUE(store->document().details(first.id).favorite);
    click(layout.copy.center().toPoint(), time += 2000);
    EXPECT_EQ(pasteboard.text, "Pro-Q 3");
}

TEST_F(CardViews, RowNameTakesDoubleAndTripleClicksAndTheRestOnlySelects) {
    model.setTiles({});
    auto rows = listRows(*store, {first, second}, true, {});
    model.setRows(rows);
    view = std::make_unique<QListView>();
    view->setMouseTracking(true);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setItemDelegate(rowDelegate.get());
    view->setModel(&model);
    view->resize(1000, 400);
    view->show();
    view->activateWindow();
    EXPECT_TRUE(waitUntil([&] { return view->windowHandle() && view->windowHandle()->isActive(); }));
    events = std::make_unique<PluginClickEvents>(scheduler);
    regions =
        std::make_unique<ItemViewClickRegions>(*events, *view, [this](const QModelIndex& i, const QRect& r) {
            return rowDelegate->clickRegion(i, r);
        });

    const QRect item = view->visualRect(model.index(1));
    const PluginListRow row(*store, model.rows[1], false);
    const auto layout = rowDelegate->layout(row, QRectF(item));
    controller->running = {DAWTarget::logic};
    click(layout.name.center().toPoint(), 50'000);
    click(layout.name.center().toPoint(), 50'100);
    click(layout.name.center().toPoint(), 50'200);
    scheduler.advance(1s);
    EXPECT_EQ(controller->inserts, (std::vector<std::vector<std::string>>{{second.id}}));

    // Outside the name the row only selects.
    click(layout.formats->center().toPoint(), 60'000);
    click(layout.formats->center().toPoint(), 60'100);
    scheduler.advance(1s);
    EXPECT_EQ(log.count("open"), 0u);
    EXPECT_EQ(log.count("select " + second.id), 5u);
}

} // namespace
