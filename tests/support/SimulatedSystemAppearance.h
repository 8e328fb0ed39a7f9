#pragma once
// A desktop whose light or dark preference the test sets.

#include "Platform/SystemAppearance.h"

namespace qel::test {

class SimulatedSystemAppearance final : public platform::SystemAppearance {
public:
    explicit SimulatedSystemAppearance(platform::ColorScheme scheme = platform::ColorScheme::light)
        : scheme_(scheme) {}

    platform::ColorScheme colorScheme() const override { return scheme_; }
    Subscription observe(Observer observer) override {
        observer(scheme_);
        return observers_.add(std::move(observer));
    }

    // Switches the desktop and tells every observer.
    void set(platform::ColorScheme scheme) {
        scheme_ = scheme;
        observers_.notify(scheme);
    }
    std::size_t observerCount() const { return observers_.size(); }

private:
    platform::ColorScheme scheme_;
    platform::SystemAppearanceObservers observers_;
};

} // namespace qel::test
