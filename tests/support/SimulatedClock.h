#pragma once
// A clock in virtual time: sleeping advances it at once, so long waits cost nothing in tests.

#include "Platform/Clock.h"

#include <mutex>

namespace qel::test {

class SimulatedClock final : public platform::Clock {
public:
    MonotonicTime now() const override;
    WallTime wallNow() const override;
    bool sleep(Duration duration, std::stop_token stop = {}) override;

    void advance(Duration duration);
    void setWallNow(WallTime time);
    Duration totalSlept() const;

private:
    mutable std::mutex mutex_;
    MonotonicTime monotonic_{};
    WallTime wall_{std::chrono::sys_days{std::chrono::year{2026} / 12 / 21}};
    Duration slept_{};
};

} // namespace qel::test
