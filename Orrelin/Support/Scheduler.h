#pragma once
// Pauses of the UI thread's asynchronous flows. Every delay of a coroutine on the UI thread awaits
// a scheduler, so the application runs on Qt timers and the tests in virtual time.

#include <chrono>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace qel {

class Scheduler {
public:
    using Duration = std::chrono::nanoseconds;
    using TimerID = std::uint64_t;
    // Called with true when the delay has passed, with false when the scheduler ends first.
    using Action = std::function<void(bool fired)>;

    virtual ~Scheduler() = default;

    // Runs the action on the UI thread once the delay has passed, unless cancelled before. A
    // scheduler that ends calls every pending action with false, also those scheduled meanwhile.
    virtual TimerID schedule(Duration delay, Action action) = 0;
    // Does nothing for a timer that has fired or is unknown.
    virtual void cancel(TimerID timer) = 0;

    class Sleep;
    // `co_await scheduler.sleep(delay, stop)`: true when the whole delay passed, false when the
    // stop token (or the end of the scheduler) cut it short. The flow always resumes on the UI
    // thread, never inside the call that requested the stop; stops are requested on the UI
    // thread as well.
    Sleep sleep(Duration delay, std::stop_token stop = {});
};

class Scheduler::Sleep {
public:
    Sleep(Scheduler& scheduler, Duration delay, std::stop_token stop)
        : scheduler_(scheduler), delay_(delay), stop_(std::move(stop)) {}
    // Copies the request only. GCC 12 copies the awaiter that the coroutine's await_transform
    // hands on, always before the pause begins.
    Sleep(const Sleep& other) : scheduler_(other.scheduler_), delay_(other.delay_), stop_(other.stop_) {}
    Sleep& operator=(const Sleep&) = delete;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle);
    bool await_resume() const noexcept { return state_->elapsed; }

    // The shared record of one pause; the first of the timer and the stop request resumes it.
    struct State {
        std::coroutine_handle<> handle;
        bool finished = false;
        bool elapsed = false;
        std::optional<TimerID> timer;
        void finish(bool elapsedFully);
    };

private:
    struct OnStop {
        Scheduler* scheduler;
        std::shared_ptr<State> state;
        void operator()() const noexcept;
    };

    Scheduler& scheduler_;
    Duration delay_;
    std::stop_token stop_;
    std::shared_ptr<State> state_;
    std::optional<std::stop_callback<OnStop>> onStop_;
};

// The scheduler of the application: one single-shot Qt timer per action, on the thread that
// schedules (the UI thread). Destroying it ends every pending pause early.
class QtScheduler final : public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;
    QtScheduler(const QtScheduler&) = delete;
    QtScheduler& operator=(const QtScheduler&) = delete;

    TimerID schedule(Duration delay, Action action) override;
    void cancel(TimerID timer) override;

private:
    struct Timers;
    std::unique_ptr<Timers> timers_;
};

} // namespace qel
