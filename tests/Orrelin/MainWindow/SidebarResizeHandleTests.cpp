// The column resize handle: the width arithmetic of drags and adjustments, and the strip as a widget
// driven by real pointer events and by its accessibility actions.

#include "Orrelin/MainWindow/Sidebar/SidebarResizeHandle.h"
#include "Orrelin/MainWindow/Sidebar/SidebarResizeHandleView.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <vector>

using namespace qel;

namespace {

// A column whose owner clamps the stored width before showing it.
struct Column {
    // The value behind the handle's binding. It can be larger than what the column shows: one case
    // stores 700 while 560 is shown.
    double stored;
    // The owner's own limit when showing the width. A limit of 1000 is above the widths used here,
    // so shown and stored then agree.
    double maximumShown;
    // Keeps the writes in order, repeats included, so that a test can tell writing the same width
    // again from writing nothing.
    std::vector<double> writes;

    // The lambdas capture this, so the Column must stay in place for as long as a handle built
    // from the result is in use; a copy of it would not receive the writes.
    SidebarResizeHandle::Input input(double maximum) {
        return {{[this] { return stored; },
                 [this](const double& value) {
                     stored = value;
                     writes.push_back(value);
                 }},
                [this] { return std::min(stored, maximumShown); },
                maximum,
                "Breite der Plugin-Liste"};
    }
};

// Translations are measured from the start of the drag, not from the event before: 10, 20, 30 on a
// width of 300 give 310, 320, 330 and not 310, 330, 360.
struct DragCase {
    const char* name;
    double stored;
    double shownAtMost;
    double maximum;
    std::vector<double> translations;
    std::vector<double> writes;
};

class SidebarResizeDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(SidebarResizeDrag, WritesEveryChangeWithinTheBounds) {
    const auto& c = GetParam();
    Column column{c.stored, c.shownAtMost, {}};
    SidebarResizeHandle handle(column.input(c.maximum));
    for (double translation : c.translations)
        handle.dragChanged(translation);
    handle.dragEnded();
    // The comparison comes after dragEnded, so it also shows that ending a drag adds no write of
    // its own.
    EXPECT_EQ(column.writes, c.writes);
    EXPECT_FALSE(handle.dragging());
}

// The lower bound is 240, so 300 - 100 = 200 is raised to 240. With a maximum of 200 the maximum
// has the last word: 300 - 200 = 100 and 300 + 50 = 350 both give 200.
INSTANTIATE_TEST_SUITE_P(
    Drags, SidebarResizeDrag,
    ::testing::Values(DragCase{"Narrower", 300, 1000, 440, {-20, -50}, {280, 250}},
                      DragCase{"StopsAtTheMinimum", 300, 1000, 440, {-100}, {240}},
                      DragCase{"StopsAtTheMaximum", 300, 1000, 440, {60, 400}, {360, 440}},
                      // The drag starts from what the column shows, not from the stored value.
                      DragCase{"StartsFromTheShownWidth", 700, 560, 900, {-10}, {550}},
                      // The origin is kept for the whole drag though the written width changes.
                      DragCase{"KeepsItsOrigin", 300, 1000, 440, {10, 20, 30}, {310, 320, 330}},
                      DragCase{"AMaximumBelowTheMinimumWins", 300, 1000, 200, {-200, 50}, {200, 200}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// From 400 the steps reach 420 and 440, and a third would reach 460 but is cut to 440. At a bound
// the unchanged width is still written, so three calls leave three entries.
TEST(SidebarResizeHandle, AdjustsInStepsOfTwentyBetweenTheBounds) {
    Column column{400, 1000, {}};
    SidebarResizeHandle handle(column.input(440));
    handle.increment();
    handle.increment();
    handle.increment();
    EXPECT_EQ(column.writes, (std::vector<double>{420, 440, 440}));
    // The same handle must pick up this new width through its binding. A remembered 440 would give
    // 420 next, while 250 - 20 = 230 is raised to 240.
    column.stored = 250;
    column.writes.clear();
    handle.decrement();
    handle.decrement();
    EXPECT_EQ(column.writes, (std::vector<double>{240, 240}));
}

TEST(SidebarResizeHandle, TheAccessibilityValueDropsTheFraction) {
    // 439.99 is the telling case: rounding would give 440, dropping the fraction gives 439.
    const std::vector<std::pair<double, QString>> cases{
        {287.6, "287 Punkte"}, {240, "240 Punkte"}, {439.99, "439 Punkte"}};
    for (const auto& [width, text] : cases) {
        Column column{width, 1000, {}};
        SidebarResizeHandle handle(column.input(440));
        EXPECT_EQ(handle.accessibilityValue(), text);
    }
}

class SidebarResizeHandleViewTest : public ::testing::Test {
protected:
    SidebarResizeHandleViewTest() : view(column.input(440)) {
        test::styleKitApplication();
        view.resize(8, 400);
        view.show();
    }

    void mouse(QEvent::Type type, QPointF global, Qt::MouseButtons buttons = Qt::LeftButton) {
        // A move is caused by no button, so its own button is NoButton, while the held left button
        // stays in the buttons argument.
        QMouseEvent event(type, view.mapFromGlobal(global), global,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        // sendEvent returns only after the view has handled the event, so the writes can be
        // checked directly afterwards.
        QApplication::sendEvent(&view, &event);
    }

    // Must stay declared before the view: members are initialised in this order, and the view's
    // input refers to the column until the view is destroyed.
    Column column{300, 1000, {}};
    SidebarResizeHandleView view;
};

TEST_F(SidebarResizeHandleViewTest, IsAnEightPointStripWithTheResizeCursor) {
    EXPECT_EQ(view.width(), 8);
    EXPECT_EQ(view.cursor().shape(), Qt::SizeHorCursor);
    EXPECT_EQ(view.toolTip(),
              "Ziehen, um die Seitenleiste zu verbreitern oder zu verkleinern. Die Breite wird gespeichert.");
}

// Only the horizontal distance counts: 300 - 50 = 250, then 300 - 120 = 180, raised to 240, with
// the 30 points downwards ignored. The release repeats the last position and writes nothing more.
TEST_F(SidebarResizeHandleViewTest, FollowsThePointerInScreenCoordinates) {
    const QPointF start = view.mapToGlobal(QPoint(4, 100));
    mouse(QEvent::MouseButtonPress, start);
    mouse(QEvent::MouseMove, start + QPointF(0.4, 0.3)); // under one point: no drag yet
    EXPECT_TRUE(column.writes.empty());
    mouse(QEvent::MouseMove, start + QPointF(-50, 30));
    mouse(QEvent::MouseMove, start + QPointF(-120, 30));
    mouse(QEvent::MouseButtonRelease, start + QPointF(-120, 30), Qt::NoButton);
    EXPECT_EQ(column.writes, (std::vector<double>{250, 240}));
    EXPECT_FALSE(view.model().dragging());

    // A click changes nothing, nor does a double click.
    mouse(QEvent::MouseButtonPress, start);
    mouse(QEvent::MouseButtonRelease, start, Qt::NoButton);
    // Qt reports the second press of a double click as its own event type, followed by a release,
    // so this pair completes the click above.
    mouse(QEvent::MouseButtonDblClick, start);
    mouse(QEvent::MouseButtonRelease, start, Qt::NoButton);
    EXPECT_EQ(column.writes.size(), 2u);
}

TEST_F(SidebarResizeHandleViewTest, IsOneAdjustableAccessibilityElement) {
    // Qt keeps and deletes this interface itself; the test must not.
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->text(QAccessible::Name), "Breite der Plugin-Liste");
    EXPECT_EQ(element->text(QAccessible::Value), "300 Punkte");
    EXPECT_EQ(element->childCount(), 0);
    auto* actions = element->actionInterface();
    ASSERT_NE(actions, nullptr);
    // Takes the same step as increment on the handle: 300 becomes 320, and the decrease below
    // brings it back to 300.
    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(column.stored, 320);
    EXPECT_EQ(element->text(QAccessible::Value), "320 Punkte");
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(column.writes, (std::vector<double>{320, 300}));
}

} // namespace
