// The chevron of the compact insert action on cards and list rows, in real item views driven by
// mouse events sent through the window: when it shows, its place right after the insert button,
// its hover and press looks, the side menu it opens and what the menu's items insert, and that it
// does nothing while an insert runs.

#include "CardViewFixture.h"
#include "Orrelin/MainWindow/Cards/PluginListRows.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QWindow>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;

namespace {

using Request = FakeInsertController::Request;

QStringList titles(const QMenu& menu) {
    QStringList list;
    for (const QAction* action : menu.actions())
        list << (action->isSeparator() ? QStringLiteral("—") : action->text());
    return list;
}

class InsertChevron : public CardViewTest {
protected:
    void SetUp() override {
        mono = pluginWith("Space Verb Mono", {PluginFormat::au, PluginFormat::aax, PluginFormat::vst3});
        stereo = pluginWith("Space Verb Stereo", {PluginFormat::au, PluginFormat::aax, PluginFormat::vst3});
        other = pluginWith("Tape Echo", {PluginFormat::au, PluginFormat::vst3});
        build(libraryWith({mono, stereo, other}));
    }

    void TearDown() override {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        view.reset();
        CardViewTest::TearDown();
    }

    // The cards in a grid, or the rows in a list, shown and active.
    QListView& show(bool cards) {
        if (cards) {
            model.setTiles({{mono, std::nullopt, std::nullopt}, {other, std::nullopt, std::nullopt}});
        } else {
            model.setTiles({});
            model.setRows(plainListRows({mono, other}));
        }
        view = std::make_unique<QListView>();
        if (cards) {
            view->setViewMode(QListView::IconMode);
            view->setMovement(QListView::Static);
            view->setResizeMode(QListView::Adjust);
            view->setUniformItemSizes(true);
            view->setItemDelegate(tileDelegate.get());
        } else {
            view->setItemDelegate(rowDelegate.get());
        }
        view->setMouseTracking(true);
        view->setSelectionMode(QAbstractItemView::NoSelection);
        view->setModel(&model);
        view->resize(cards ? 900 : 1000, 700);
        view->show();
        view->activateWindow();
        EXPECT_TRUE(waitUntil([&] { return view->windowHandle() && view->windowHandle()->isActive(); }));
        cardsShown = cards;
        return *view;
    }

    struct Parts {
        QRectF insert;
        std::optional<QRectF> chevron;
    };
    // The first item's insert button and chevron, in viewport coordinates.
    Parts parts() {
        const QRect item = view->visualRect(model.index(0));
        if (cardsShown) {
            const PluginTile tile(*store, model.tiles[0], {});
            const auto l = tileDelegate->layout(tile, QRectF(item));
            return {*l.insert, l.channelMenu};
        }
        const PluginListRow row(*store, model.rows[0], false);
        const auto l = rowDelegate->layout(row, QRectF(item));
        return {l.insert, l.channelMenu};
    }

    void send(QWidget& target, QEvent::Type type, QPoint local, Qt::MouseButton button,
              Qt::MouseButtons buttons) {
        sendMouse(target, type, local, button, buttons, time += 1000);
    }
    void move(QPoint point) { send(*view->viewport(), QEvent::MouseMove, point, Qt::NoButton, Qt::NoButton); }
    void press(QPoint point) {
        send(*view->viewport(), QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
    }
    void release(QPoint point) {
        send(*view->viewport(), QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
    }
    void click(QPoint point) {
        move(point);
        press(point);
        release(point);
    }

    QMenu* openMenu() {
        QMenu* menu = nullptr;
        waitUntil([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && menu->isVisible();
        });
        return menu;
    }

    void choose(QMenu& menu, const QString& title) {
        for (QAction* action : menu.actions())
            if (action->text() == title) {
                const QPoint centre = menu.actionGeometry(action).center();
                send(menu, QEvent::MouseMove, centre, Qt::NoButton, Qt::NoButton);
                send(menu, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
                send(menu, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
                return;
            }
        ADD_FAILURE() << "no item " << title.toStdString();
    }

    QImage chevronPixels() {
        QCoreApplication::processEvents();
        return view->viewport()->grab(parts().chevron->toAlignedRect()).toImage();
    }

    Plugin mono, stereo, other;
    std::unique_ptr<QListView> view;
    bool cardsShown = true;
    std::uint64_t time = 100'000;
};

TEST_F(InsertChevron, ShowsOnlyForTheDirectFormIntoProToolsOrLogicPro) {
    struct Case {
        std::set<DAWTarget> running;
        std::optional<DAWTarget> preferred;
        bool shows;
    };
    const std::vector<Case> cases = {
        {{DAWTarget::proTools}, std::nullopt, true},
        {{DAWTarget::logic}, std::nullopt, true},
        {{DAWTarget::reaper}, std::nullopt, false},
        // Two DAWs, neither in front: the menu form, no chevron; in front, the direct form again.
        {{DAWTarget::logic, DAWTarget::reaper}, std::nullopt, false},
        {{DAWTarget::logic, DAWTarget::reaper}, DAWTarget::logic, true},
        {{}, std::nullopt, false},
    };
    for (bool cards : {true, false}) {
        show(cards);
        for (const auto& c : cases) {
            controller->running = c.running;
            controller->preferred = c.preferred;
            const auto p = parts();
            ASSERT_EQ(p.chevron.has_value(), c.shows) << (cards ? "card " : "row ") << c.running.size();
            if (!p.chevron)
                continue;
            // Right after the insert button, no spacing, at least 15 wide and 26 high.
            EXPECT_DOUBLE_EQ(p.chevron->left(), p.insert.right());
            EXPECT_GE(p.chevron->width(), 15);
            EXPECT_GE(p.chevron->height(), 26);
        }
    }
}

TEST_F(InsertChevron, CardChevronOpensTheProToolsSideMenuAndAVariantGoesToTheQuickDeck) {
    show(true);
    controller->running = {DAWTarget::proTools};
    // The card holds both variants of one product; the first in card order is inserted.
    PluginFamily family;
    family.id = "auto:channels:spaceverb";
    family.name = "Space Verb";
    family.members = {mono, stereo};
    family.allMemberIDs = {mono.id, stereo.id};
    family.automatic = true;
    model.setTiles({{mono, family, std::nullopt}});
    const auto chevron = parts().chevron;
    ASSERT_TRUE(chevron);
    const QRect item = view->visualRect(model.index(0));
    QStyleOptionViewItem option;
    option.rect = item;
    option.widget = view.get();
    EXPECT_EQ(tileDelegate->accessibilityLabelAt(model.tiles[0], option, chevron->center()),
              QString::fromUtf8("Kanalformat für Space Verb wählen"));
    EXPECT_TRUE(tileDelegate->helpAt(model.tiles[0], option, chevron->center()).isEmpty());

    click(chevron->center().toPoint());
    QMenu* menu = openMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(titles(*menu),
              (QStringList{QStringLiteral("Automatisch einsetzen"), QStringLiteral("—"),
                           QStringLiteral("Spurformat übernehmen"), QString::fromUtf8("Mono → Stereo"),
                           QStringLiteral("Dual / Multi-Mono"), QStringLiteral("—"),
                           QString::fromUtf8("Insert wählen")}));
    EXPECT_EQ(menu->accessibleName(), QString::fromUtf8("Kanalformat für Space Verb wählen"));
    // It opens under the chevron.
    EXPECT_EQ(menu->pos(), view->viewport()->mapToGlobal(chevron->bottomLeft().toPoint()));
    // Nothing is inserted by opening it; the card is not selected either.
    EXPECT_TRUE(controller->requests.empty());
    EXPECT_TRUE(controller->inserts.empty());
    EXPECT_EQ(log.count("select"), 0u);

    choose(*menu, QString::fromUtf8("Mono → Stereo"));
    EXPECT_TRUE(waitUntil([] { return !QApplication::activePopupWidget(); }));
    EXPECT_EQ(controller->requests,
              (std::vector<Request>{{mono.id, DAWTarget::proTools, DAWInsertVariant::monoToStereo,
                                     std::nullopt, true, false}}));
}

TEST_F(InsertChevron, RowChevronInLogicProInsertsStraightThroughTheController) {
    show(false);
    controller->running = {DAWTarget::logic};
    const auto chevron = parts().chevron;
    ASSERT_TRUE(chevron);
    EXPECT_EQ(rowDelegate->accessibilityLabelAt(model.rows[0], QRectF(view->visualRect(model.index(0))),
                                                chevron->center()),
              QString::fromUtf8("Kanalformat für Space Verb Mono wählen"));
    click(chevron->center().toPoint());
    QMenu* menu = openMenu();
    ASSERT_TRUE(menu);
    // Logic Pro: no slot submenu.
    EXPECT_EQ(titles(*menu).size(), 5);
    choose(*menu, QStringLiteral("Dual / Multi-Mono"));
    EXPECT_TRUE(waitUntil([] { return !QApplication::activePopupWidget(); }));
    EXPECT_EQ(controller->requests,
              (std::vector<Request>{{mono.id, DAWTarget::logic, DAWInsertVariant::multiMono}}));

    // The insert button beside it still inserts the row at once, without a menu.
    click(parts().insert.center().toPoint());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(controller->inserts, (std::vector<std::vector<std::string>>{{mono.id}}));
}

TEST_F(InsertChevron, APressThatLeavesTheChevronOpensNothing) {
    show(false);
    controller->running = {DAWTarget::logic};
    const auto chevron = parts().chevron;
    ASSERT_TRUE(chevron);
    press(chevron->center().toPoint());
    release(parts().insert.center().toPoint());
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(controller->requests.empty());
    EXPECT_TRUE(controller->inserts.empty());
}

TEST_F(InsertChevron, WhileAnInsertRunsTheChevronIsDimmedAndOpensNothing) {
    for (bool cards : {true, false}) {
        show(cards);
        controller->running = {DAWTarget::logic};
        controller->set({});
        // The pointer on the item, beside the chevron: the card keeps its hovered look throughout.
        move(parts().insert.center().toPoint());
        view->viewport()->update();
        const QImage idle = chevronPixels();
        controller->set({true, other.id, false, std::nullopt});
        view->viewport()->update();
        const QImage busy = chevronPixels();
        EXPECT_NE(idle, busy) << (cards ? "card" : "row");
        click(parts().chevron->center().toPoint());
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        // Hovering a disabled chevron changes nothing.
        EXPECT_EQ(chevronPixels(), busy);
        EXPECT_TRUE(controller->requests.empty());
    }
}

TEST_F(InsertChevron, HoverAndPressChangeTheChevronsLook) {
    for (bool cards : {true, false}) {
        show(cards);
        controller->running = {DAWTarget::proTools};
        view->viewport()->update();
        const auto chevron = *parts().chevron;
        // The pointer on the item but beside the chevron.
        move(parts().insert.center().toPoint());
        const QImage resting = chevronPixels();
        move(chevron.center().toPoint());
        const QImage hovered = chevronPixels();
        press(chevron.center().toPoint());
        const QImage pressed = chevronPixels();
        EXPECT_NE(resting, hovered) << (cards ? "card" : "row");
        EXPECT_NE(hovered, pressed) << (cards ? "card" : "row");
        // Leaving the chevron ends the press look without opening the menu.
        release(parts().insert.center().toPoint());
        move(parts().insert.center().toPoint());
        EXPECT_EQ(chevronPixels(), resting) << (cards ? "card" : "row");
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

} // namespace
