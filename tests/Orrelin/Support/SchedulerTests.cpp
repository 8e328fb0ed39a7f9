#include "Orrelin/Support/Scheduler.h"
#include "Orrelin/TestSupport/VirtualScheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <qcoro/qcorotask.h>

using namespace qel;
using namespace qel::test;
using namespace std::chrono_literals;

namespace {

// Pauses once and records how the pause ended.
QCoro::Task<> pause(Scheduler& scheduler, Scheduler::Duration delay, std::stop_token stop,
                    std::optional<bool>& elapsed) {
    elapsed = co_await scheduler.sleep(delay, std::move(stop));
}

// Runs the UI thread's events until the condition holds; the two minutes only end a hang.
template <typename Condition> bool runUntil(Condition condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

} // namespace

TEST(VirtualScheduler, APauseEndsWhenItsTimeHasCome) {
    VirtualScheduler scheduler;
    std::optional<bool> elapsed;
    pause(scheduler, 2s, {}, elapsed);
    scheduler.advance(1999ms);
    EXPECT_FALSE(elapsed);
    scheduler.advance(1ms);
    EXPECT_EQ(elapsed, true);
    EXPECT_EQ(scheduler.pending(), 0u);
}

TEST(VirtualScheduler, AStopRequestEndsThePauseOnTheNextTurnNotInsideTheRequest) {
    VirtualScheduler scheduler;
    std::stop_source stop;
    std::optional<bool> elapsed;
    pause(scheduler, 1h, stop.get_token(), elapsed);
    stop.request_stop();
    EXPECT_FALSE(elapsed);
    scheduler.advance(0s);
    EXPECT_EQ(elapsed, false);
    EXPECT_EQ(scheduler.pending(), 0u) << "the long timer is gone";

    std::optional<bool> alreadyStopped;
    pause(scheduler, 1h, stop.get_token(), alreadyStopped);
    scheduler.advance(0s);
    EXPECT_EQ(alreadyStopped, false);
}

TEST(VirtualScheduler, AnEndingSchedulerEndsEveryPause) {
    std::optional<bool> first, second;
    {
        VirtualScheduler scheduler;
        pause(scheduler, 1s, {}, first);
        pause(scheduler, 1h, {}, second);
    }
    EXPECT_EQ(first, false);
    EXPECT_EQ(second, false);
}

TEST(QtScheduler, PausesRunOnQtTimersAndEndEarlyOnAStop) {
    QtScheduler scheduler;
    std::optional<bool> timed, stopped;
    std::stop_source stop;
    pause(scheduler, 20ms, {}, timed);
    pause(scheduler, 1h, stop.get_token(), stopped);
    EXPECT_TRUE(runUntil([&] { return timed.has_value(); }));
    EXPECT_EQ(timed, true);
    EXPECT_FALSE(stopped);
    stop.request_stop();
    EXPECT_FALSE(stopped);
    EXPECT_TRUE(runUntil([&] { return stopped.has_value(); }));
    EXPECT_EQ(stopped, false);
}

TEST(QtScheduler, AnEndingSchedulerEndsEveryPause) {
    std::optional<bool> elapsed;
    {
        QtScheduler scheduler;
        pause(scheduler, 1h, {}, elapsed);
    }
    EXPECT_EQ(elapsed, false);
}
