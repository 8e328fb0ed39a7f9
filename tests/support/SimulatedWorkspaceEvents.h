/*
 * Passes each activation the test announces straight to the subscribed observers, before activate
 * returns. Observers sit in a map under increasing ids, so they are called in order of
 * subscription.
 */
#pragma once
// A workspace in which the test brings applications to the front.

#include "Platform/WorkspaceEvents.h"

#include <map>
#include <memory>

namespace qel::test {

class SimulatedWorkspaceEvents final : public platform::WorkspaceEvents {
public:
    Subscription observeActivations(Observer observer) override {
        const int id = next_++;
        observers_->emplace(id, std::move(observer));
        std::weak_ptr<Map> weak = observers_;
        // The null pointer carries only its deleter, which removes the observer when the last copy
        // goes, or does nothing if this object has gone first.
        return std::shared_ptr<void>(nullptr, [weak, id](void*) {
            if (auto observers = weak.lock())
                observers->erase(id);
        });
    }

    // Another application came to the front.
    void activate(const std::optional<std::string>& bundleIdentifier) {
        // A copy, so callbacks may change the subscriptions; the check below skips observers
        // removed during this round.
        auto observers = *observers_;
        for (auto& [id, observer] : observers)
            if (observers_->contains(id))
                observer(bundleIdentifier);
    }
    std::size_t observerCount() const { return observers_->size(); }

private:
    using Map = std::map<int, Observer>;
    std::shared_ptr<Map> observers_ = std::make_shared<Map>();
    int next_ = 0;
};

} // namespace qel::test
