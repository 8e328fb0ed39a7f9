// The delayed view restore: after a variant probe the prepared view stays for a while, so that the
// insert the user then picks finds it ready; an immediate restore, a new schedule or the next
// operation on Pro Tools' interface ends the wait. The timer waits on the bridge's clock on a thread
// of its own and hands the restore back to the bridge's queue; the bridge never runs off its queue.

#include "Orrelin/Bridges/ProTools/ProToolsInsertBridge.h"

#include <algorithm>

namespace qel {

void ProToolsInsertBridge::scheduleViewRestore(Pid pid) {
    if (viewChanges_.empty() && !resumePlayback_)
        return;
    cancelPendingRestore();
    std::stop_source task;
    restoreTask_ = task;
    auto fire = [this, pid, stop = task.get_token()] {
        // A schedule or restore that came first on the queue has cancelled this one.
        if (!stop.stop_requested())
            restorePendingView(pid);
    };
    if (timer_)
        timer_(viewRestoreDelay, task.get_token(), std::move(fire));
    else
        startRestoreTimer(viewRestoreDelay, task.get_token(), std::move(fire));
}

void ProToolsInsertBridge::startRestoreTimer(platform::Clock::Duration delay, std::stop_token stop,
                                             std::function<void()> fire) {
    std::erase_if(restoreTimers_, [](const RestoreTimer& timer) { return timer.done->load(); });
    platform::Clock& clock = services_.clock;
    // Measured from now, whenever the timer's thread first gets to wait.
    const auto due = clock.now() + delay;
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::jthread thread([&clock, due, done, enter = executor_, task = std::move(stop),
                         fire = std::move(fire)](std::stop_token end) {
        const auto left = std::max(platform::Clock::Duration::zero(),
                                   std::chrono::duration_cast<platform::Clock::Duration>(due - clock.now()));
        // The bridge's end stops the wait as well as a cancelled task.
        std::stop_source either;
        std::stop_callback onTask(task, [&either] { either.request_stop(); });
        std::stop_callback onEnd(end, [&either] { either.request_stop(); });
        // Without a queue to hand it to, the restore waits for the next restore call.
        if (clock.sleep(left, either.get_token()) && !either.stop_requested() && enter)
            enter(fire);
        done->store(true);
    });
    restoreTimers_.push_back({std::move(thread), std::move(done)});
}

void ProToolsInsertBridge::restorePendingView(Pid pid) {
    if (!restoreTask_)
        return;
    // The delayed restore clears its own handle and runs to its end.
    restoreTask_.reset();
    restoreView(pid);
}

void ProToolsInsertBridge::cancelPendingRestore() {
    if (restoreTask_)
        restoreTask_->request_stop();
    restoreTask_.reset();
}

} // namespace qel
