#pragma once
// Time and waiting. Everything that waits goes through a clock, so tests can run long waits in
// virtual time.

#include <chrono>
#include <stop_token>

namespace qel::platform {

class Clock {
public:
    using Duration = std::chrono::nanoseconds;
    using MonotonicTime = std::chrono::steady_clock::time_point;
    using WallTime = std::chrono::system_clock::time_point;

    virtual ~Clock() = default;
    virtual MonotonicTime now() const = 0;
    virtual WallTime wallNow() const = 0;
    // Waits for the duration; returns false when the stop token ended the wait early.
    virtual bool sleep(Duration duration, std::stop_token stop = {}) = 0;
};

} // namespace qel::platform
