#include "Platform/Linux/SystemClock.h"

#include <condition_variable>
#include <mutex>

namespace qel::platform::linux_impl {

Clock::MonotonicTime SystemClock::now() const {
    return std::chrono::steady_clock::now();
}

Clock::WallTime SystemClock::wallNow() const {
    return std::chrono::system_clock::now();
}

bool SystemClock::sleep(Duration duration, std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock lock(mutex);
    woken.wait_for(lock, stop, duration, [] { return false; });
    return !stop.stop_requested();
}

} // namespace qel::platform::linux_impl
