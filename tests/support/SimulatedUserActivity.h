#pragma once
// A login session in the virtual time of a simulated clock: the test records input of a kind at the
// clock's present moment and posts session events; an input age can be forced to any value.

#include "Platform/UserActivity.h"
#include "support/SimulatedClock.h"

#include <map>
#include <optional>
#include <vector>

namespace qel::test {

class SimulatedUserActivity final : public platform::UserActivity {
public:
    explicit SimulatedUserActivity(SimulatedClock& clock) : clock_(clock), start_(clock.now()) {}

    double secondsSinceLastEvent(platform::InputEventType type) const override;
    Subscription observe(Observer observer) override;

    // Input of the kind happens now (on the simulated clock).
    void input(platform::InputEventType type = platform::InputEventType::keyDown) {
        last_[type] = clock_.now();
    }
    // Every kind answers this age from now on (NaN, infinity and negative values included).
    void forceAge(std::optional<double> seconds) { forced_ = seconds; }
    void post(platform::SessionEvent event);

    std::size_t observerCount() const { return observers_->size(); }
    std::size_t queries() const { return queries_; }

private:
    SimulatedClock& clock_;
    platform::Clock::MonotonicTime start_;
    std::map<platform::InputEventType, platform::Clock::MonotonicTime> last_;
    std::optional<double> forced_;
    std::shared_ptr<std::map<std::size_t, Observer>> observers_ =
        std::make_shared<std::map<std::size_t, Observer>>();
    std::size_t next_ = 0;
    mutable std::size_t queries_ = 0;
};

} // namespace qel::test
