#pragma once

#include "Platform/Clock.h"

namespace qel::platform::linux_impl {

class SystemClock final : public Clock {
public:
    MonotonicTime now() const override;
    WallTime wallNow() const override;
    bool sleep(Duration duration, std::stop_token stop = {}) override;
};

} // namespace qel::platform::linux_impl
