#pragma once
// The desktop's light or dark preference, read now and followed while the application runs.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>

namespace qel::platform {

enum class ColorScheme { light, dark };

class SystemAppearance {
public:
    using Observer = std::function<void(ColorScheme)>;
    // Ends the observation when the last copy goes away; safe to drop after the appearance itself.
    using Subscription = std::shared_ptr<void>;

    virtual ~SystemAppearance() = default;

    // Light when the desktop states no preference or cannot be asked.
    virtual ColorScheme colorScheme() const = 0;
    // Calls the observer at once with the current scheme and then on every change, on the UI thread.
    virtual Subscription observe(Observer observer) = 0;
};

// The observer list both implementations share: subscriptions stay valid after the list is gone.
class SystemAppearanceObservers {
public:
    SystemAppearance::Subscription add(SystemAppearance::Observer observer) {
        auto id = next_++;
        state_->emplace(id, std::move(observer));
        std::weak_ptr<Map> weak = state_;
        return std::shared_ptr<void>(nullptr, [weak, id](void*) {
            if (auto state = weak.lock())
                state->erase(id);
        });
    }

    void notify(ColorScheme scheme) const {
        // Copied first: an observer may end its own or another subscription while it runs.
        auto observers = *state_;
        for (auto& [id, observer] : observers)
            if (state_->count(id))
                observer(scheme);
    }

    std::size_t size() const { return state_->size(); }

private:
    using Map = std::map<std::size_t, SystemAppearance::Observer>;
    std::shared_ptr<Map> state_ = std::make_shared<Map>();
    std::size_t next_ = 0;
};

} // namespace qel::platform
