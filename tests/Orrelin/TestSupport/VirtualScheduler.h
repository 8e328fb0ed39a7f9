#pragma once
// A scheduler in virtual time: nothing fires until the test advances the time.

#include "Orrelin/Support/Scheduler.h"

#include <map>
#include <utility>

namespace qel::test {

class VirtualScheduler final : public Scheduler {
public:
    VirtualScheduler() = default;
    ~VirtualScheduler() override;
    VirtualScheduler(const VirtualScheduler&) = delete;
    VirtualScheduler& operator=(const VirtualScheduler&) = delete;

    TimerID schedule(Duration delay, Action action) override;
    void cancel(TimerID timer) override;

    // Moves the time on, running every action that falls due on the way, in time order.
    void advance(Duration duration);
    Duration now() const { return now_; }
    std::size_t pending() const { return pending_.size(); }

private:
    Duration now_{};
    TimerID next_ = 1;
    // (due time, id) -> action; the id keeps actions of one time in the order they were scheduled.
    std::map<std::pair<Duration, TimerID>, Action> pending_;
    std::map<TimerID, Duration> due_;
};

} // namespace qel::test
