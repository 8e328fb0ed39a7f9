#include "PluginCore/Support/BoundedProcess.h"
#include "support/SimulatedClock.h"

#include <gtest/gtest.h>
#include <thread>

using namespace qel;
using process::ProcessError;

namespace {
std::optional<ProcessError::Reason> failure(const std::function<void()>& f) {
    try {
        f();
    } catch (const ProcessError& e) {
        return e.reason();
    }
    return std::nullopt;
}
} // namespace

TEST(BoundedProcess, PassesInputAndCollectsOutput) {
    process::Options options;
    const auto result = process::run("/bin/cat", {}, std::string("hello\0world", 11), options);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output, std::string("hello\0world", 11));
    EXPECT_EQ(process::run("/bin/sh", {"-c", "exit 3"}, std::nullopt, options).exitStatus, 3);
    // No shell: the argument reaches the program as one text.
    EXPECT_EQ(process::run("/bin/echo", {"$(id); rm -rf x"}, std::nullopt, options).output,
              "$(id); rm -rf x\n");
}

TEST(BoundedProcess, Limits) {
    process::Options options;
    options.inputLimit = 4;
    EXPECT_EQ(failure([&] { process::run("/bin/cat", {}, std::string("12345"), options); }),
              ProcessError::Reason::inputTooLarge);
    options.outputLimit = 1000;
    options.chunkSize = 64;
    EXPECT_EQ(failure([&] { process::run("/usr/bin/yes", {}, std::nullopt, options); }),
              ProcessError::Reason::outputTooLarge);
    EXPECT_EQ(failure([&] { process::run("/nonexistent", {}, std::nullopt, options); }),
              ProcessError::Reason::launch);
}

TEST(BoundedProcess, TheDeadlineOnTheClockEndsTheProcessGroup) {
    test::SimulatedClock clock;
    process::Options options;
    options.deadline = process::Deadline{&clock, std::chrono::seconds(5)};
    std::atomic<bool> done = false;
    std::thread mover([&] {
        // Virtual time passes while the child would run forever.
        while (!done) {
            clock.advance(std::chrono::seconds(1));
            std::this_thread::yield();
        }
    });
    // The grandchild holds the output open; it must end with its group.
    const auto reason = failure([&] {
        process::run("/bin/sh", {"-c", "sleep 600 & sleep 600"}, std::nullopt, options);
    });
    done = true;
    mover.join();
    EXPECT_EQ(reason, ProcessError::Reason::timedOut);
}
