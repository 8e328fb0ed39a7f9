#include "support/SimulatedClock.h"

namespace qel::test {

platform::Clock::MonotonicTime SimulatedClock::now() const {
    std::lock_guard lock(mutex_);
    return monotonic_;
}

platform::Clock::WallTime SimulatedClock::wallNow() const {
    std::lock_guard lock(mutex_);
    return wall_;
}

bool SimulatedClock::sleep(Duration duration, std::stop_token stop) {
    if (stop.stop_requested())
        return false;
    std::lock_guard lock(mutex_);
    monotonic_ += duration;
    wall_ += std::chrono::duration_cast<WallTime::duration>(duration);
    slept_ += duration;
    return true;
}

void SimulatedClock::advance(Duration duration) {
    std::lock_guard lock(mutex_);
    monotonic_ += duration;
    wall_ += std::chrono::duration_cast<WallTime::duration>(duration);
}

void SimulatedClock::setWallNow(WallTime time) {
    std::lock_guard lock(mutex_);
    wall_ = time;
}

platform::Clock::Duration SimulatedClock::totalSlept() const {
    std::lock_guard lock(mutex_);
    return slept_;
}

} // namespace qel::test
