// Drag and drop in a real library window over a real store on a library in a temporary folder.
// The offscreen screen runs no drags (QDrag::exec returns at once), so a drag is started with real
// mouse events on the source, which hands over its payload and preview, and then delivered as the
// drag enter, move and drop events the target would get from the system's drag.

#include "Orrelin/MainWindow/Browser/BrowserControlsView.h"
#include "Orrelin/MainWindow/Browser/CategoryChipRow.h"
#include "Orrelin/MainWindow/Content/ContentView.h"
#include "Orrelin/MainWindow/DragDrop/ChipDragDrop.h"
#include "Orrelin/MainWindow/DragDrop/DragPreview.h"
#include "Orrelin/MainWindow/DragDrop/DropNoticeToast.h"
#include "Orrelin/MainWindow/LibraryWindowFixture.h"
#include "Orrelin/MainWindow/Results/BrowserResultsView.h"
#include "Orrelin/MainWindow/Sidebar/SidebarView.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "PluginCore/Model/PluginDragPayload.h"
#include "support/SimulatedSystemAppearance.h"
#include "support/SimulatedWorkspaceEvents.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <memory>

using namespace qel;
using namespace qel::test;
using namespace std::chrono_literals;

namespace {

// A press and a move past the drag distance with the button held, as the pointer does.
void dragFrom(QWidget* widget, QPoint at) {
    // The press only sets the starting point; the move has to exceed Qt's drag distance before a
    // source starts a drag. With a distance of 10 the pointer goes 14 to the right and 2 down. No
    // release follows, as one would end the gesture as a click.
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    const QPoint to = at + QPoint(QApplication::startDragDistance() + 4, 2);
    // A move names no button as its cause but still reports the left one as held, which is how Qt
    // describes movement during a press.
    QMouseEvent move(QEvent::MouseMove, to, widget->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

// Enter, move and drop at the point; whether the target took it.
struct Delivered {
    bool enterAccepted = false;
    bool dropAccepted = false;
};

// Sends all three events even if the target refuses the first, where a real drag would deliver no
// drop. A refused drop therefore shows that the drop handling itself says no. For item views the
// target is the viewport, in whose coordinates the point is given.
Delivered deliver(QWidget* target, QPoint at, const QString& text, std::function<void()> whileOver = {}) {
    // The events keep only a pointer to the data, so it has to live until the last of them has
    // been handled.
    QMimeData data;
    data.setText(text);
    Delivered result;
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    result.enterAccepted = enter.isAccepted();
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    // The moment between move and drop is the only one where a highlight can be seen, as the drop
    // clears it.
    if (whileOver)
        whileOver();
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    result.dropAccepted = drop.isAccepted();
    return result;
}

// A library window with one empty folder, "vocals", and user groups only where a test passes them.
// Tests start drags with dragFrom(), hand the payload to deliver() and then compare the highlight,
// the notice and the saved library.
class LibraryDragDropTest : public LibraryWindowTest {
protected:
    ContentView& shown(std::optional<std::vector<PluginGroup>> groups = std::nullopt) {
        Library l = library();
        l.folders = std::vector<PluginFolder>{PluginFolder("vocals", "Vocals", {})};
        l.pluginGroups = std::move(groups);
        openWith(l);
        content = std::make_unique<ContentView>(ContentViewContext{
            *store, settings, scheduler, QStringLiteral("QELOrrelin"), &workspace, nullptr, nullptr, {}, {}});
        content->resize(1320, 760);
        content->show();
        QCoreApplication::processEvents();
        return *content;
    }
    // The view goes while the workspace events it points to and the base's store are still there.
    ~LibraryDragDropTest() override { content.reset(); }

    // Moves simulated time by an exact amount, so that animations can be looked at partway, and
    // then lets Qt handle what that caused.
    void advance(std::chrono::milliseconds time) {
        scheduler.advance(time);
        QCoreApplication::processEvents();
    }

    BrowserResultsView& results() { return content->results(); }
    // The card of a plug-in and its centre in the grid's viewport.
    QModelIndex card(const Plugin& plugin) { return cardOf(plugin.id); }
    // Looks a card up by its row id: a plug-in's own id, or "manual:" and the group's id for a
    // user group. Returns an invalid index if there is no such row, which tests check before they
    // use its position.
    QModelIndex cardOf(const std::string& rowID) {
        auto& model = results().model();
        for (int i = 0; i < model.rowCount(); ++i)
            if (model.rowID(i) == rowID)
                return model.index(i);
        return {};
    }
    // visualRect() counts from the viewport, so mouse and drop events at this point have to go to
    // the viewport and not to the grid itself.
    QPoint centre(const QModelIndex& index) { return results().grid().visualRect(index).center(); }
    QPoint folderRowCentre() {
        auto& sidebar = content->sidebar();
        const int row = sidebar.rowOf("folder:vocals");
        return sidebar.visualRect(sidebar.model()->index(row, 0)).center();
    }
    // Reads the saved library and not the store's document, so a drop that was never written would
    // be noticed.
    std::vector<std::string> savedFolder() { return saved().folders->front().pluginIDs; }

    SimulatedWorkspaceEvents workspace;
    std::unique_ptr<ContentView> content;
};

} // namespace

TEST_F(LibraryDragDropTest, ACardDraggedOntoAFolderRowFillsTheFolderAndTheNoticeComesAndGoes) {
    auto& localView = shown();
    const QModelIndex hallCard = card(hall);
    ASSERT_TRUE(hallCard.isValid());
    auto* grid = results().grid().viewport();
    dragFrom(grid, centre(hallCard));
    // A reference to the source's record of its last drag; the same payload is used again for the
    // second drop below.
    const auto& started = results().gridDrops().lastDrag();
    ASSERT_TRUE(started);
    EXPECT_EQ(started->text.toStdString(), PluginDragPayload::ofPlugins({hall.id}).text());
    EXPECT_FALSE(started->preview.isNull());

    auto* sidebar = localView.sidebar().viewport();
    // The row is lit only while the drag is over it: inside the callback dropRow() is the folder's
    // row, after the drop it is -1.
    const auto taken = deliver(sidebar, folderRowCentre(), started->text, [&] {
        EXPECT_EQ(localView.sidebar().dropRow(), localView.sidebar().rowOf("folder:vocals"))
            << "the row lights up";
    });
    EXPECT_TRUE(taken.enterAccepted);
    EXPECT_TRUE(taken.dropAccepted);
    EXPECT_EQ(localView.sidebar().dropRow(), -1);
    EXPECT_EQ(savedFolder(), std::vector<std::string>{hall.id});
    EXPECT_EQ(store->notices().dropNotice(), "1 Plugin in «Vocals» gelegt");

    // The toast moves in over 0.2 s and rests 22 points above the bottom edge.
    auto& toast = localView.dropNoticeToast();
    EXPECT_TRUE(toast.isVisible());
    EXPECT_EQ(toast.text(), QStringLiteral("1 Plugin in «Vocals» gelegt"));
    advance(200ms);
    EXPECT_EQ(toast.presence(), 1.0);
    EXPECT_EQ(toast.geometry(), toast.restingGeometry());
    // QRect::bottom() is the last pixel inside the rectangle, hence the added 1. In a window 760
    // high the toast ends at 738.
    EXPECT_EQ(toast.geometry().bottom() + 1, localView.height() - 22);
    EXPECT_EQ(toast.geometry().center().x(), localView.rect().center().x());

    // Dropped again: accepted, nothing new, and the notice says so.
    deliver(sidebar, folderRowCentre(), started->text);
    EXPECT_EQ(store->notices().dropNotice(), "Schon in «Vocals»");
    // The toast leaves in two steps: first the store drops the notice text, then the toast needs
    // its own animation time before it is hidden.
    advance(2600ms);
    EXPECT_EQ(store->notices().dropNotice(), std::nullopt);
    advance(200ms);
    EXPECT_FALSE(toast.isVisible());
}

TEST_F(LibraryDragDropTest, AFolderRowRefusesWhatCarriesNoPlugins) {
    auto& localView = shown();
    auto* sidebar = localView.sidebar().viewport();
    // A plain name, a category payload and a bare plug-in id. The last one shows that a valid id
    // is not enough: the text has to be in the form of a plug-in payload.
    for (const QString& text :
         {QStringLiteral("Big Hall"), QString::fromStdString(PluginDragPayload::ofCategory("Reverb").text()),
          QString::fromStdString(hall.id)}) {
        SCOPED_TRACE(text.toStdString());
        // The row must stay dark while the drag is over it, so the user can tell before letting go
        // that nothing would happen.
        const auto result =
            deliver(sidebar, folderRowCentre(), text, [&] { EXPECT_EQ(localView.sidebar().dropRow(), -1); });
        EXPECT_FALSE(result.dropAccepted);
    }
    EXPECT_TRUE(savedFolder().empty());
    EXPECT_EQ(store->notices().dropNotice(), std::nullopt);
}

TEST_F(LibraryDragDropTest, AChipDraggedOntoACardGivesItsPluginTheCategory) {
    auto& localView = shown();
    auto* chips = localView.browserControls().chips();
    ASSERT_NE(chips->dragDrop(), nullptr);
    // The chips follow the fixed category order: "Instrument" is the eighth.
    dragFrom(chips, chips->chipRect(7).center().toPoint());
    ASSERT_TRUE(chips->dragDrop()->lastDrag());
    EXPECT_EQ(chips->dragDrop()->lastDrag()->text.toStdString(),
              PluginDragPayload::ofCategory("Instrument").text());
    // The press that begins the drag must not also count as a click on the chip, which would
    // filter the library.
    EXPECT_TRUE(localView.model().state.selectedCategories.empty()) << "a chip dragged away filters nothing";
    // Copied out, so that the payload no longer depends on the chip row's record of its last drag.
    const QString text = chips->dragDrop()->lastDrag()->text;

    const QModelIndex echoCard = card(echo);
    ASSERT_TRUE(echoCard.isValid());
    auto* grid = results().grid().viewport();
    // The outline lies exactly over the hovered card and is gone again after the drop.
    const auto taken = deliver(grid, centre(echoCard), text, [&] {
        const auto& outline = results().gridDrops().highlight();
        EXPECT_TRUE(outline.isVisible());
        EXPECT_EQ(outline.cornerRadius(), 12);
        EXPECT_EQ(outline.geometry(), results().grid().visualRect(echoCard));
    });
    EXPECT_TRUE(taken.dropAccepted);
    EXPECT_FALSE(results().gridDrops().highlight().isVisible());
    // The plug-in is fetched from the store's document by its id, as the fixture's echo is a
    // separate value that the drop does not change.
    const auto categories = store->queries().categories(
        *std::find_if(store->document().library().plugins.begin(), store->document().library().plugins.end(),
                      [&](const Plugin& p) { return p.id == echo.id; }));
    EXPECT_NE(std::find(categories.begin(), categories.end(), "Instrument"), categories.end());
    // The category has to be saved in the plug-in's own details and not just show up in a query.
    EXPECT_TRUE(saved().details.at(echo.id).categories);
    EXPECT_EQ(store->notices().dropNotice(), "1 Plugin unter «Instrument» abgelegt");

    // A plain card takes no plug-ins.
    const auto refused = deliver(grid, centre(card(hall)),
                                 QString::fromStdString(PluginDragPayload::ofPlugins({echo.id}).text()));
    EXPECT_FALSE(refused.dropAccepted);
}

// Only a user group's card takes plug-ins; they join the group and the notice names it.
TEST_F(LibraryDragDropTest, PluginsDroppedOnAUserGroupsCardJoinTheGroup) {
    shown(std::vector<PluginGroup>{PluginGroup("g1", "Dynamik-Set", {compressor.id, limiter.id})});
    const QModelIndex group = cardOf("manual:g1");
    ASSERT_TRUE(group.isValid());
    auto* grid = results().grid().viewport();
    // One of the two is already a member, so the notice counts one plug-in and not the two that
    // were dragged.
    const QString both = QString::fromStdString(PluginDragPayload::ofPlugins({limiter.id, hall.id}).text());
    EXPECT_TRUE(deliver(grid, centre(group), both).dropAccepted);
    EXPECT_EQ(store->notices().dropNotice(), "1 Plugin in die Gruppe «Dynamik-Set» gelegt");
    const auto members = saved().pluginGroups->front().pluginIDs;
    EXPECT_NE(std::find(members.begin(), members.end(), hall.id), members.end());

    // Looked up afresh, because the drop changes the library and an index from before need not be
    // valid in the refreshed model.
    const QModelIndex again = cardOf("manual:g1");
    ASSERT_TRUE(again.isValid());
    EXPECT_TRUE(deliver(grid, centre(again), both).dropAccepted);
    EXPECT_EQ(store->notices().dropNotice(), "Schon in «Dynamik-Set»");
}

TEST_F(LibraryDragDropTest, AChipADragIsOverGrowsAndShrinksBackInATenthAndAHalf) {
    auto& localView = shown();
    auto* chips = localView.browserControls().chips();
    const QPoint at = chips->chipRect(0).center().toPoint();
    QMimeData data;
    data.setText(QString::fromStdString(PluginDragPayload::ofPlugins({hall.id}).text()));
    // The events are sent one by one here, since deliver() would drop at once and the drag has to
    // stay over the chip while time passes.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chips, &enter);
    EXPECT_TRUE(enter.isAccepted());
    ASSERT_TRUE(chips->dragDrop()->targeted());
    // A copy of the name, because the target is forgotten when the drag leaves while its scale is
    // still asked for.
    const std::string chip = *chips->dragDrop()->targeted();
    EXPECT_EQ(chips->dragDrop()->scale(chip), 1.0);
    // Half of the 128 ms after which the chip is expected at full size. Even growth from 1.0 to
    // 1.12 would stand at 1.06 here, so anything above shows a fast start.
    advance(64ms);
    const double halfway = chips->dragDrop()->scale(chip);
    EXPECT_GT(halfway, 1.0);
    EXPECT_LT(halfway, 1.12);
    EXPECT_GT(halfway, 1.06) << "eased out: more than half the way after half the time";
    advance(64ms);
    EXPECT_DOUBLE_EQ(chips->dragDrop()->scale(chip), 1.12);

    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(chips, &leave);
    advance(128ms);
    EXPECT_DOUBLE_EQ(chips->dragDrop()->scale(chip), 1.0);

    // A category dragged over a chip is refused and the chip stays as it is.
    QMimeData category;
    category.setText(QString::fromStdString(PluginDragPayload::ofCategory("EQ").text()));
    QDragEnterEvent refused(at, Qt::CopyAction, &category, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chips, &refused);
    // Chips take plug-ins only; a category payload is turned away on entering, so there is no
    // target and nothing to grow.
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_FALSE(chips->dragDrop()->targeted());
}

TEST_F(LibraryDragDropTest, AListRowDragsItsPluginAndTakesCategories) {
    shown();
    content->model().settings().setGrid(false);
    // The grid setting is written directly, so the model has to be told before the list takes the
    // grid's place.
    content->model().update();
    QCoreApplication::processEvents();
    auto& list = results().list();
    auto& model = results().model();
    // Stays -1 if the plug-in has no row, which the assertion below turns into a failure before an
    // index is made from it.
    int row = -1;
    for (int i = 0; i < model.rowCount() && row < 0; ++i)
        if (model.rowID(i) == parametric.id)
            row = i;
    ASSERT_GE(row, 0);
    const QPoint at = list.visualRect(model.index(row)).center();
    dragFrom(list.viewport(), at);
    ASSERT_TRUE(results().listDrops().lastDrag());
    EXPECT_EQ(results().listDrops().lastDrag()->text.toStdString(),
              PluginDragPayload::ofPlugins({parametric.id}).text());

    // A row takes categories but no plug-ins, just like a plain card, so its own payload is
    // refused.
    EXPECT_FALSE(deliver(list.viewport(), at, results().listDrops().lastDrag()->text).dropAccepted);
    const auto taken =
        deliver(list.viewport(), at, QString::fromStdString(PluginDragPayload::ofCategory("Analyse").text()),
                [&] { EXPECT_EQ(results().listDrops().highlight().cornerRadius(), 6); });
    EXPECT_TRUE(taken.dropAccepted);
    EXPECT_EQ(store->notices().dropNotice(), "1 Plugin unter «Analyse» abgelegt");
}

TEST_F(LibraryDragDropTest, TheToastIsANotificationForAssistiveTechnology) {
    auto& localView = shown();
    // Set straight on the store: the toast follows the notice, wherever it came from, and needs no
    // drag.
    store->notices().showDropNotice("Schon in «Vocals»");
    auto* accessible = QAccessible::queryAccessibleInterface(&localView.dropNoticeToast());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Notification);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Schon in «Vocals»"));
}

// A new notice comes in from the bottom edge afresh, fading in, within 0.2 s.
TEST_F(LibraryDragDropTest, EachNewNoticeMovesInFromTheBottomEdgeOverAFifthOfASecond) {
    auto& localView = shown();
    auto& toast = localView.dropNoticeToast();
    store->notices().showDropNotice("1 Plugin in «Vocals» gelegt");
    // Checked before time moves: the text is already set while the toast is still fully
    // transparent and out of sight.
    EXPECT_EQ(toast.presence(), 0.0);
    EXPECT_GE(toast.geometry().top(), localView.height()) << "starts below the bottom edge";
    // Just under half of the 200 ms, yet presence has to be past 0.5, so the movement starts fast
    // and slows down. Together with the next 112 ms it makes 208, just past the end.
    advance(96ms);
    EXPECT_GT(toast.presence(), 0.5);
    EXPECT_LT(toast.presence(), 1.0);
    EXPECT_GT(toast.geometry().top(), toast.restingGeometry().top());
    advance(112ms);
    EXPECT_EQ(toast.presence(), 1.0);
    EXPECT_FALSE(toast.animating());

    // Replacing the text of a toast at rest sends it back to the start; it does not just swap the
    // words in place.
    store->notices().showDropNotice("Schon in «Vocals»");
    EXPECT_EQ(toast.presence(), 0.0) << "the new text enters afresh";
    EXPECT_EQ(toast.text(), QStringLiteral("Schon in «Vocals»"));
    advance(208ms);
    EXPECT_EQ(toast.presence(), 1.0);
}

class DragDropScreenshot : public LibraryDragDropTest, public ::testing::WithParamInterface<ColorScheme> {
protected:
    // Puts the scheme into the file name, so that the light and the dark run do not overwrite each
    // other's pictures.
    QString file(const QString& name) const {
        return test::screenshotFolder() +
               QStringLiteral("/%1-%2.png").arg(name, GetParam() == ColorScheme::dark ? "dark" : "light");
    }
};

TEST_P(DragDropScreenshot, SavesTheDragPreviewsAndTheToast) {
    test::userDefaults().remove(StudioAppearance::key);
    test::SimulatedSystemAppearance desktop(GetParam());
    auto& localView = shown();
    StudioAppearance::apply(&localView, desktop);
    const auto scheme = GetParam();
    const struct {
        QPixmap picture;
        const char* name;
    } previews[] = {
        {dragPreview::plugins({hall.id}, hall.name, scheme, 2), "drag-preview-plugin"},
        {dragPreview::plugins({hall.id, echo.id, limiter.id}, hall.name, scheme, 2), "drag-preview-plugins"},
        {dragPreview::category("Dynamik", scheme, 2), "drag-preview-category"},
    };
    for (const auto& preview : previews) {
        // Checked before saving, so that an empty picture fails the test and is not just written
        // to disk.
        test::expectPainted(preview.picture.toImage());
        EXPECT_TRUE(preview.picture.save(file(QString::fromUtf8(preview.name))));
    }
    store->notices().showDropNotice("3 Plugins in «Vocals» gelegt");
    // Gives the toast its full entry time; without it the picture would be taken with the toast
    // still below the edge.
    advance(200ms);
    EXPECT_TRUE(saveScreenshot(localView, file("drop-notice-toast"),
                               {QString::fromUtf8("QELOrrelin"), QString::fromUtf8("5 Produkte")}));
}

INSTANTIATE_TEST_SUITE_P(Schemes, DragDropScreenshot,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark), [](const auto& testInfo) {
                             // Names the two runs after their scheme, so that a failure shows at
                             // once which appearance it belongs to.
                             return std::string(testInfo.param == ColorScheme::dark ? "dark" : "light");
                         });
