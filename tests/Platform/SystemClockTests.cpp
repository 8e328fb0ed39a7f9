#include "Platform/Linux/SystemClock.h"
#include "support/SimulatedClock.h"

#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;

TEST(SystemClock, SleepEndsEarlyWhenStopped) {
    qel::platform::linux_impl::SystemClock clock;
    std::stop_source source;
    std::thread stopper([&] {
        std::this_thread::sleep_for(20ms);
        source.request_stop();
    });
    EXPECT_FALSE(clock.sleep(std::chrono::hours(1), source.get_token()));
    stopper.join();
    EXPECT_TRUE(clock.sleep(1ms));
}

TEST(SimulatedClock, SleepingAdvancesVirtualTime) {
    qel::test::SimulatedClock clock;
    auto start = clock.now();
    EXPECT_TRUE(clock.sleep(std::chrono::hours(2)));
    EXPECT_EQ(clock.now() - start, std::chrono::hours(2));
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_FALSE(clock.sleep(1s, stopped.get_token()));
    EXPECT_EQ(clock.totalSlept(), std::chrono::hours(2));
}
