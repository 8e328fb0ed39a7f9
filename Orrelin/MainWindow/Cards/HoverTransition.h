#pragma once
// The hover state of many cards or rows at once, each easing towards hovered (0.2 s) or not
// (0.3 s) with an ease-out curve, at once under Reduce Motion. Frames come from the scheduler.

#include "Orrelin/Support/Scheduler.h"

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace qel {

class HoverTransition {
public:
    using Clock = std::function<std::chrono::nanoseconds()>;

    // `now` gives the time the transitions are measured in; `frame` is called for every step.
    HoverTransition(Scheduler& scheduler, Clock now);
    ~HoverTransition();
    HoverTransition(const HoverTransition&) = delete;
    HoverTransition& operator=(const HoverTransition&) = delete;

    void setOnFrame(std::function<void()> frame) { frame_ = std::move(frame); }
    void setReduceMotion(bool on) { reduceMotion_ = on; }

    // Tells the transition where the pointer is; a change starts easing from the current value.
    void track(const std::string& id, bool hovered);
    // 0 is not hovered, 1 hovered; an id never tracked is 0.
    double value(const std::string& id) const;
    bool animating() const { return timer_.has_value(); }

    static constexpr double enterSeconds = 0.2;
    static constexpr double leaveSeconds = 0.3;
    static constexpr auto frameInterval = std::chrono::milliseconds(16);
    // The ease-out curve over 0..1.
    static double easeOut(double t);

private:
    struct State {
        bool hovered = false;
        double from = 0;
        std::chrono::nanoseconds start{};
    };
    double valueAt(const State& state, std::chrono::nanoseconds now) const;
    void scheduleFrame();

    Scheduler& scheduler_;
    Clock now_;
    std::function<void()> frame_;
    bool reduceMotion_ = false;
    std::map<std::string, State> states_;
    std::optional<Scheduler::TimerID> timer_;
};

} // namespace qel
