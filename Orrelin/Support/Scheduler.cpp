#include "Orrelin/Support/Scheduler.h"

#include <QObject>
#include <QTimer>
#include <map>
#include <utility>

namespace qel {

Scheduler::Sleep Scheduler::sleep(Duration delay, std::stop_token stop) {
    return Sleep(*this, delay, std::move(stop));
}

void Scheduler::Sleep::State::finish(bool elapsedFully) {
    if (finished)
        return;
    finished = true;
    elapsed = elapsedFully;
    handle.resume();
}

void Scheduler::Sleep::OnStop::operator()() const noexcept {
    // Resume from the scheduler, not from inside the caller that asked to stop.
    if (state->finished)
        return;
    if (state->timer)
        scheduler->cancel(*state->timer);
    state->timer = scheduler->schedule(Duration::zero(), [s = state](bool) { s->finish(false); });
}

void Scheduler::Sleep::await_suspend(std::coroutine_handle<> handle) {
    state_ = std::make_shared<State>();
    state_->handle = handle;
    state_->timer = scheduler_.schedule(delay_, [s = state_](bool fired) { s->finish(fired); });
    if (stop_.stop_possible())
        onStop_.emplace(stop_, OnStop{&scheduler_, state_});
}

struct QtScheduler::Timers {
    QObject context;
    TimerID next = 1;
    std::map<TimerID, std::pair<QTimer*, Action>> pending;
    bool ending = false;
};

QtScheduler::QtScheduler() : timers_(std::make_unique<Timers>()) {}

QtScheduler::~QtScheduler() {
    timers_->ending = true;
    while (!timers_->pending.empty()) {
        auto batch = std::move(timers_->pending);
        timers_->pending.clear();
        for (auto& [id, entry] : batch) {
            delete entry.first;
            entry.second(false);
        }
    }
}

Scheduler::TimerID QtScheduler::schedule(Duration delay, Action action) {
    const TimerID id = timers_->next++;
    if (timers_->ending) {
        timers_->pending.emplace(id, std::make_pair(nullptr, std::move(action)));
        return id;
    }
    auto* timer = new QTimer(&timers_->context);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, &timers_->context, [this, id] {
        auto found = timers_->pending.find(id);
        if (found == timers_->pending.end())
            return;
        auto [fired, run] = std::move(found->second);
        timers_->pending.erase(found);
        fired->deleteLater();
        run(true);
    });
    timers_->pending.emplace(id, std::make_pair(timer, std::move(action)));
    timer->start(std::chrono::ceil<std::chrono::milliseconds>(delay));
    return id;
}

void QtScheduler::cancel(TimerID id) {
    auto found = timers_->pending.find(id);
    if (found == timers_->pending.end())
        return;
    if (found->second.first)
        found->second.first->deleteLater();
    timers_->pending.erase(found);
}

} // namespace qel
