// The hover easing of cards in virtual time.

#include "Orrelin/MainWindow/Cards/HoverTransition.h"
#include "Orrelin/TestSupport/VirtualScheduler.h"

#include <chrono>
#include <gtest/gtest.h>

using namespace qel;
using namespace std::chrono_literals;

namespace {

class Hover : public ::testing::Test {
protected:
    Hover() : transition(scheduler, [this] { return scheduler.now(); }) {
        transition.setOnFrame([this] { ++frames; });
    }
    test::VirtualScheduler scheduler;
    HoverTransition transition;
    int frames = 0;
};

TEST_F(Hover, EntersInATenthOfASecondFasterThanItLeaves) {
    transition.track("a", true);
    EXPECT_DOUBLE_EQ(transition.value("a"), 0);
    scheduler.advance(100ms);
    const double half = transition.value("a");
    EXPECT_GT(half, 0.5) << "eases out: more than half-way after half the time";
    EXPECT_LT(half, 1);
    scheduler.advance(100ms);
    EXPECT_DOUBLE_EQ(transition.value("a"), 1);

    transition.track("a", false);
    scheduler.advance(200ms);
    EXPECT_GT(transition.value("a"), 0);
    scheduler.advance(100ms);
    EXPECT_DOUBLE_EQ(transition.value("a"), 0);
    EXPECT_DOUBLE_EQ(transition.value("never"), 0);
}

TEST_F(Hover, LeavingHalfWayStartsFromWhereTheCardIsAndFramesStopOnceSettled) {
    transition.track("a", true);
    scheduler.advance(48ms);
    const double reached = transition.value("a");
    transition.track("a", false);
    EXPECT_DOUBLE_EQ(transition.value("a"), reached);
    scheduler.advance(400ms);
    EXPECT_DOUBLE_EQ(transition.value("a"), 0);
    EXPECT_FALSE(transition.animating());
    const int seen = frames;
    EXPECT_GT(seen, 10);
    scheduler.advance(1s);
    EXPECT_EQ(frames, seen);
}

TEST_F(Hover, ReduceMotionSwitchesAtOnceWithoutFrames) {
    transition.setReduceMotion(true);
    transition.track("a", true);
    EXPECT_DOUBLE_EQ(transition.value("a"), 1);
    transition.track("a", false);
    EXPECT_DOUBLE_EQ(transition.value("a"), 0);
    scheduler.advance(1s);
    EXPECT_EQ(frames, 0);
}

} // namespace
