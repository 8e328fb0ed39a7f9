// The wait for a window's first frame: it ends after a frame was drawn, also for a widget shown
// into a window already on screen, and never after its widget is gone.

#include "Orrelin/MainWindow/Content/AfterFirstFrame.h"
#include "Orrelin/Store/StoreAwait.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;

namespace {

// Counts the paint events of the widgets of one window.
class PaintWatch final : public QObject {
public:
    // The filter sits on the application because child widgets receive paint events of their own,
    // which a filter on the window alone would not see. eventFilter() then keeps those whose
    // top-level window is the watched one.
    explicit PaintWatch(const QWidget& window) : window_(window) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window() == &window_)
                ++paints;
        // False lets the event travel on to its receiver; true would swallow it and nothing would
        // be painted.
        return false;
    }
    int paints = 0;

private:
    // Held by reference, so the window has to be declared before the watch and outlive it.
    const QWidget& window_;
};

// A widget has no window handle until its native window is created, so that is checked before
// asking for exposure.
bool exposed(const QWidget& window) {
    return window.windowHandle() && window.windowHandle()->isExposed();
}

} // namespace

TEST(AfterFirstFrame, RunsOnceAfterTheShownWindowsFirstFrame) {
    QWidget window;
    window.resize(240, 120);
    new QLabel(QStringLiteral("Bibliothek"), &window);
    PaintWatch watch(window);
    int runs = 0;
    // -1 means the callback has not run, which keeps that apart from a run with zero paints.
    int paintsAtRun = -1;
    window.show();
    AfterFirstFrame::run(window, [&] {
        ++runs;
        paintsAtRun = watch.paints;
    });
    EXPECT_EQ(runs, 0) << "not before the events are delivered";
    ASSERT_TRUE(waitUntil([&] { return runs > 0; }));
    EXPECT_GT(paintsAtRun, 0);
    window.update();
    // The condition is never met, so the full settling time passes and a second run caused by
    // update() would have time to show up.
    settleUntil([&] { return false; });
    EXPECT_EQ(runs, 1) << "once only";
}

TEST(AfterFirstFrame, AWidgetShownIntoAWindowOnScreenWaitsForItsOwnFrame) {
    QWidget window;
    window.resize(240, 120);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return exposed(window); }));
    // Lets the window's own first frames pass, so that the wait below has to be ended by the
    // label's frame.
    settleUntil([] { return false; });

    // A child added to a window already on screen stays hidden until its own show().
    auto* label = new QLabel(QStringLiteral("Neu"), &window);
    int labelPaints = 0;
    struct LabelWatch final : QObject {
        int& paints;
        explicit LabelWatch(int& p) : paints(p) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } labelWatch(labelPaints);
    label->installEventFilter(&labelWatch);
    label->show();
    int paintsAtRun = -1;
    AfterFirstFrame::run(*label, [&] { paintsAtRun = labelPaints; });
    ASSERT_TRUE(waitUntil([&] { return paintsAtRun >= 0; }));
    EXPECT_GT(paintsAtRun, 0) << "the label was drawn first";
    label->removeEventFilter(&labelWatch);
}

TEST(AfterFirstFrame, NeverRunsAfterItsWidgetIsGone) {
    QWidget window;
    window.resize(240, 120);
    auto* label = new QLabel(QStringLiteral("Weg"), &window);
    window.show();
    bool ran = false;
    AfterFirstFrame::run(*label, [&] { ran = true; });
    // Deleted before events are processed, while the callback is still pending. The window stays
    // and can still draw its frame, which must not trigger the callback.
    delete label;
    // Waiting on ran ends the wait at once if the callback does run; otherwise the full time
    // passes before the check.
    settleUntil([&] { return ran; });
    EXPECT_FALSE(ran);
}
