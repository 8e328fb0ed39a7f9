#include "Orrelin/MainWindow/Cards/HoverTransition.h"

#include <algorithm>

namespace qel {

HoverTransition::HoverTransition(Scheduler& scheduler, Clock now)
    : scheduler_(scheduler), now_(std::move(now)) {}

HoverTransition::~HoverTransition() {
    if (timer_)
        scheduler_.cancel(*timer_);
}

double HoverTransition::easeOut(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return 1 - (1 - t) * (1 - t);
}

double HoverTransition::valueAt(const State& state, std::chrono::nanoseconds now) const {
    const double target = state.hovered ? 1 : 0;
    if (reduceMotion_)
        return target;
    const double duration = state.hovered ? enterSeconds : leaveSeconds;
    const double elapsed = std::chrono::duration<double>(now - state.start).count();
    if (elapsed >= duration)
        return target;
    return state.from + (target - state.from) * easeOut(elapsed / duration);
}

double HoverTransition::value(const std::string& id) const {
    auto found = states_.find(id);
    return found == states_.end() ? 0 : valueAt(found->second, now_());
}

void HoverTransition::track(const std::string& id, bool hovered) {
    auto found = states_.find(id);
    if (found == states_.end()) {
        if (!hovered)
            return;
        found = states_.emplace(id, State{}).first;
    }
    auto& state = found->second;
    if (state.hovered == hovered)
        return;
    const auto now = now_();
    state.from = valueAt(state, now);
    state.hovered = hovered;
    state.start = now;
    if (!reduceMotion_)
        scheduleFrame();
}

void HoverTransition::scheduleFrame() {
    if (timer_)
        return;
    timer_ = scheduler_.schedule(frameInterval, [this](bool fired) {
        timer_.reset();
        if (!fired)
            return;
        const auto now = now_();
        bool moving = false;
        for (auto it = states_.begin(); it != states_.end();) {
            const double value = valueAt(it->second, now);
            const double target = it->second.hovered ? 1 : 0;
            if (value != target)
                moving = true;
            // A card that has settled back needs no record.
            if (!it->second.hovered && value == 0)
                it = states_.erase(it);
            else
                ++it;
        }
        if (frame_)
            frame_();
        if (moving)
            scheduleFrame();
    });
}

} // namespace qel
