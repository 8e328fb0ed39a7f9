#pragma once
// Virtual time for a bridge talking to a DAW-side script in a child process: every sleep of the
// bridge advances the clock and then lets the child take one step, so the exchange runs in lock
// step with no real waiting. The bridge may sleep on a worker thread while the UI thread reads
// the time.

#include "Platform/Clock.h"
#include "support/LineChild.h"

#include <functional>
#include <mutex>
#include <stdexcept>

namespace qel::test {

class DAWChildClock final : public platform::Clock {
public:
    explicit DAWChildClock(WallTime start) : wall_(start) {}
    MonotonicTime now() const override { return MonotonicTime(elapsed()); }
    WallTime wallNow() const override {
        return wall_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(elapsed());
    }
    bool sleep(Duration d, std::stop_token stop = {}) override {
        if (stop.stop_requested())
            return false;
        advance(d);
        if (onSleep)
            onSleep();
        return !stop.stop_requested();
    }
    void advance(Duration d) {
        std::lock_guard lock(mutex_);
        elapsed_ += d;
    }
    std::function<void()> onSleep;

private:
    Duration elapsed() const {
        std::lock_guard lock(mutex_);
        return elapsed_;
    }

    WallTime wall_;
    mutable std::mutex mutex_;
    Duration elapsed_{};
};

// Sends a command to the child and requires its "ok" (or returns its answer line).
inline std::string ask(LineChild& child, const std::string& command) {
    child.writeLine(command);
    auto line = child.readLine();
    if (!line)
        throw std::runtime_error("no answer to " + command);
    return *line;
}

} // namespace qel::test
