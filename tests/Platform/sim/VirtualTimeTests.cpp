#include "support/sim/SerialQueue.h"
#include "support/sim/SimulatedUiScene.h"
#include "support/sim/UserTimeline.h"

#include <atomic>
#include <gtest/gtest.h>

namespace qel::test::sim {
namespace {

using namespace std::chrono_literals;

// A bridge-like poll on its own queue: 66 reads of a value, 0.05 s apart, while the simulated application
// changes the value after 2 s and the user brings another app to the front after 1 s.
std::vector<std::string> pollRun() {
    VirtualTime time;
    SimulatedUiScene scene(time);
    auto app = scene.app(10, "com.example.DAW", "DAW");
    Element slot = app.window("Mixer").button("Slot 1").value("leer");
    scene.app(11, "com.example.Other", "Other").window("Other");
    scene.after(2.0, "the slot fills", [slot](SimulatedUiScene& s) { s.setValue(slot, "AXValue", "EQ"); });
    UserTimeline user(scene);
    user.bringToFront(1.0, 11);

    std::atomic<int> polls = 0;
    std::atomic<bool> done = false;
    {
        SerialQueue queue(time, "bridge");
        queue.post([&] {
            for (int i = 0; i < 66; ++i) {
                (void)scene.attribute(slot, "AXValue");
                (void)scene.attribute(scene.systemWide(), "AXFocusedApplication");
                ++polls;
                time.sleep(50ms);
            }
            done = true;
        });
        EXPECT_TRUE(time.runUntil([&] { return done.load(); }, 10s));
    }
    EXPECT_EQ(polls, 66);
    EXPECT_NEAR(time.seconds(), 3.3, 1e-9);
    return scene.transcript().lines();
}

TEST(VirtualTime, A66StepPollRunsInVirtualTimeAndTheSameWayEveryTime) {
    auto first = pollRun();
    auto second = pollRun();
    EXPECT_EQ(first, second);
    ASSERT_EQ(first.size(), 66u * 2 + 1);
    EXPECT_EQ(first[0], "[0.000] attribute #4 AXValue → \"leer\"");
    EXPECT_NE(std::find(first.begin(), first.end(), "[2.000] attribute #4 AXValue → \"EQ\""), first.end());
    EXPECT_NE(std::find(first.begin(), first.end(), "user: brings 11 to the front"), first.end());
}

TEST(VirtualTime, SleepOfTheOnlyParticipantJumpsAtOnce) {
    VirtualTime time;
    auto start = time.now();
    EXPECT_TRUE(time.sleep(3600s));
    EXPECT_EQ(time.now() - start, 3600s);
    std::stop_source stop;
    stop.request_stop();
    EXPECT_FALSE(time.sleep(1s, stop.get_token()));
}

TEST(VirtualTime, TimeWaitsForEveryParticipant) {
    // The queue sleeps 1 s; the pump's UI task is due at 0.5 s and must run before the queue wakes.
    VirtualTime time;
    std::vector<std::string> order;
    std::mutex m;
    auto note = [&](std::string what) {
        std::lock_guard lock(m);
        order.push_back(what + " at " + std::to_string(time.seconds()));
    };
    std::atomic<bool> done = false;
    SerialQueue queue(time, "worker");
    queue.post([&] {
        time.sleep(1s);
        note("queue");
        done = true;
    });
    time.postToUi([&] { note("ui"); }, 500ms);
    ASSERT_TRUE(time.runUntil([&] { return done.load(); }, 5s));
    EXPECT_EQ(order, (std::vector<std::string>{"ui at 0.500000", "queue at 1.000000"}));
}

TEST(VirtualTime, AWaitThatCanNeverEndFailsWithWhatEachParticipantWaitsFor) {
    VirtualTime time;
    SerialQueue queue(time, "bridge");
    bool never = false;
    std::atomic<bool> started = false;
    std::stop_source stop;
    queue.post([&] {
        started = true;
        time.waitUntil(
            "the DAW's reply", [&] { return never; }, {}, stop.get_token());
    });
    auto result = time.runUntil([] { return false; }, 60s);
    EXPECT_FALSE(result);
    std::string message = result.message();
    EXPECT_NE(message.find("deadlock"), std::string::npos) << message;
    EXPECT_NE(message.find("queue bridge: waits for the DAW's reply (nothing due)"), std::string::npos)
        << message;
    EXPECT_NE(message.find("test UI pump: waits for runUntil"), std::string::npos) << message;
    // Nothing moved: the failure came at once, not at the limit.
    EXPECT_EQ(time.seconds(), 0.0);
    stop.request_stop();
}

TEST(VirtualTime, ALimitEndsAWaitThatKeepsGoing) {
    VirtualTime time;
    std::atomic<bool> stopNow = false;
    SerialQueue queue(time, "poller");
    queue.post([&] {
        while (!stopNow)
            time.sleep(100ms);
    });
    auto result = time.runUntil([] { return false; }, 2s);
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("within the limit"), std::string::npos);
    EXPECT_NEAR(time.seconds(), 2.0, 1e-9);
    stopNow = true;
    EXPECT_TRUE(time.runUntil([] { return true; }, 1s));
}

} // namespace
} // namespace qel::test::sim
