#include "Orrelin/Support/ClockPause.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <functional>
#include <optional>
#include <thread>

namespace qel {

struct ClockPause::Sleeper {
    // Destroyed in reverse order: the forwarding of the caller's stop ends before the thread is joined.
    std::jthread thread;
    std::optional<std::stop_callback<std::function<void()>>> forwardStop;
};

ClockPause::ClockPause(platform::Clock& clock, platform::Clock::Duration duration, std::stop_token stop)
    : clock_(clock), duration_(duration), stop_(std::move(stop)) {}

ClockPause::ClockPause(const ClockPause& other)
    : clock_(other.clock_), duration_(other.duration_), stop_(other.stop_) {}

ClockPause::~ClockPause() = default;

void ClockPause::await_suspend(std::coroutine_handle<> handle) {
    sleeper_ = std::make_unique<Sleeper>();
    sleeper_->thread = std::jthread([this, handle](std::stop_token own) {
        elapsed_ = clock_.sleep(duration_, own);
        resumeOnUIThread(handle);
    });
    sleeper_->forwardStop.emplace(stop_, [thread = &sleeper_->thread] { thread->request_stop(); });
}

void resumeOnUIThread(std::coroutine_handle<> handle) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        qFatal("A paused flow needs the application object's event loop to go on.");
    QMetaObject::invokeMethod(
        application, [handle] { handle.resume(); }, Qt::QueuedConnection);
}

} // namespace qel
