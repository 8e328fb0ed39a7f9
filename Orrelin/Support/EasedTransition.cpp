#include "Orrelin/Support/EasedTransition.h"

#include <algorithm>

namespace qel {

EasedTransition::EasedTransition(Scheduler& scheduler, std::chrono::milliseconds duration)
    : scheduler_(scheduler), duration_(duration), elapsed_(duration) {}

EasedTransition::~EasedTransition() {
    if (timer_)
        scheduler_.cancel(*timer_);
}

double EasedTransition::value() const {
    if (elapsed_ >= duration_)
        return target_;
    const double t = std::clamp(
        std::chrono::duration<double>(elapsed_) / std::chrono::duration<double>(duration_), 0.0, 1.0);
    const double eased = 1 - (1 - t) * (1 - t);
    return from_ + (target_ - from_) * eased;
}

void EasedTransition::animate(double target) {
    if (target == target_)
        return;
    restart(value(), target);
}

void EasedTransition::restart(double from, double target) {
    from_ = from;
    target_ = target;
    elapsed_ = reduceMotion_ ? duration_ : std::chrono::nanoseconds{};
    if (frame_)
        frame_();
    if (!reduceMotion_)
        scheduleFrame();
}

void EasedTransition::scheduleFrame() {
    if (timer_)
        return;
    // The last frame lands on the end, so the transition takes its time exactly.
    const auto step = std::min<std::chrono::nanoseconds>(frameInterval, duration_ - elapsed_);
    timer_ = scheduler_.schedule(step, [this, step](bool fired) {
        timer_.reset();
        if (!fired)
            return;
        elapsed_ = std::min(elapsed_ + step, duration_);
        if (frame_)
            frame_();
        if (elapsed_ < duration_)
            scheduleFrame();
    });
}

} // namespace qel
