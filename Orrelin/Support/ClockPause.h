#pragma once
// A pause of a flow on the UI thread, measured by the platform clock: `co_await ClockPause(clock,
// duration, stop)`. The clock sleeps on a thread of its own, so the UI thread goes on serving its
// events, and the flow continues on the UI thread afterwards. True when the whole duration passed,
// false when the stop token cut it short. Needs a running event loop of the application object.

#include "Platform/Clock.h"

#include <coroutine>
#include <memory>
#include <stop_token>

namespace qel {

class ClockPause {
public:
    ClockPause(platform::Clock& clock, platform::Clock::Duration duration, std::stop_token stop = {});
    // Copies the request only; a copy is made, if at all, before the pause begins.
    ClockPause(const ClockPause& other);
    ClockPause& operator=(const ClockPause&) = delete;
    ~ClockPause();

    bool await_ready() const noexcept { return stop_.stop_requested(); }
    void await_suspend(std::coroutine_handle<> handle);
    bool await_resume() const noexcept { return elapsed_; }

private:
    struct Sleeper;
    platform::Clock& clock_;
    platform::Clock::Duration duration_;
    std::stop_token stop_;
    bool elapsed_ = false;
    std::unique_ptr<Sleeper> sleeper_;
};

// Continues a suspended flow on the UI thread; may be called from any thread.
void resumeOnUIThread(std::coroutine_handle<> handle);

} // namespace qel
