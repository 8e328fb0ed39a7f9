#include "support/SimulatedUserActivity.h"

namespace qel::test {

double SimulatedUserActivity::secondsSinceLastEvent(platform::InputEventType type) const {
    ++queries_;
    if (forced_)
        return *forced_;
    auto found = last_.find(type);
    // No input of the kind yet: it has been idle since the session began.
    auto since = found == last_.end() ? start_ : found->second;
    return std::chrono::duration<double>(clock_.now() - since).count();
}

platform::UserActivity::Subscription SimulatedUserActivity::observe(Observer observer) {
    auto id = next_++;
    observers_->emplace(id, std::move(observer));
    std::weak_ptr<std::map<std::size_t, Observer>> weak = observers_;
    return std::shared_ptr<void>(nullptr, [weak, id](void*) {
        if (auto observers = weak.lock())
            observers->erase(id);
    });
}

void SimulatedUserActivity::post(platform::SessionEvent event) {
    auto observers = *observers_;
    for (auto& [id, observer] : observers)
        if (observers_->count(id))
            observer(event);
}

} // namespace qel::test
