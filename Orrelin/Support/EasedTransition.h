#pragma once
// One value easing between 0 and 1 with an ease-out curve over a fixed time, in frames from the
// scheduler, so it runs in virtual time in tests. At once under Reduce Motion.

#include "Orrelin/Support/Scheduler.h"

#include <chrono>
#include <functional>
#include <optional>

namespace qel {

class EasedTransition {
public:
    static constexpr auto frameInterval = std::chrono::milliseconds(16);

    EasedTransition(Scheduler& scheduler, std::chrono::milliseconds duration);
    ~EasedTransition();
    EasedTransition(const EasedTransition&) = delete;
    EasedTransition& operator=(const EasedTransition&) = delete;

    void setOnFrame(std::function<void()> frame) { frame_ = std::move(frame); }
    void setReduceMotion(bool on) { reduceMotion_ = on; }

    // Eases from the current value towards the target; nothing when it is headed there already.
    void animate(double target);
    // Starts over from `from`, even when the target is the same.
    void restart(double from, double target);
    double value() const;
    double target() const { return target_; }
    bool running() const { return timer_.has_value(); }

private:
    void scheduleFrame();

    Scheduler& scheduler_;
    std::chrono::nanoseconds duration_;
    std::function<void()> frame_;
    bool reduceMotion_ = false;
    double from_ = 0;
    double target_ = 0;
    std::chrono::nanoseconds elapsed_{};
    std::optional<Scheduler::TimerID> timer_;
};

} // namespace qel
