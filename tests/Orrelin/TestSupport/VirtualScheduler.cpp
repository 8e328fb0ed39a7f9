#include "Orrelin/TestSupport/VirtualScheduler.h"

namespace qel::test {

VirtualScheduler::~VirtualScheduler() {
    while (!pending_.empty()) {
        auto first = pending_.begin();
        Action action = std::move(first->second);
        due_.erase(first->first.second);
        pending_.erase(first);
        action(false);
    }
}

Scheduler::TimerID VirtualScheduler::schedule(Duration delay, Action action) {
    const TimerID id = next_++;
    const Duration due = now_ + (delay > Duration::zero() ? delay : Duration::zero());
    pending_.emplace(std::make_pair(due, id), std::move(action));
    due_.emplace(id, due);
    return id;
}

void VirtualScheduler::cancel(TimerID timer) {
    auto found = due_.find(timer);
    if (found == due_.end())
        return;
    pending_.erase({found->second, timer});
    due_.erase(found);
}

void VirtualScheduler::advance(Duration duration) {
    const Duration target = now_ + duration;
    while (!pending_.empty() && pending_.begin()->first.first <= target) {
        auto first = pending_.begin();
        now_ = first->first.first;
        Action action = std::move(first->second);
        due_.erase(first->first.second);
        pending_.erase(first);
        action(true);
    }
    now_ = target;
}

} // namespace qel::test
