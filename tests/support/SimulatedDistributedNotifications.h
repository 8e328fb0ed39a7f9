#pragma once
// The session's notifications inside one test process: a post reaches every matching observer at
// once, the poster's own too; the posts are kept for the test to read.

#include "Platform/DistributedNotifications.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qel::test {

class SimulatedDistributedNotifications final : public platform::DistributedNotifications {
public:
    void post(const std::string& name, const std::string& object) override {
        posts.emplace_back(name, object);
        // Copies: an observer may subscribe or end a subscription while it runs.
        auto current = observers_;
        for (const auto& [id, entry] : current) {
            const auto& [key, observer] = entry;
            if (key == std::make_pair(name, object) && observer_alive(id))
                (*observer)();
        }
    }
    Subscription observe(const std::string& name, const std::string& object, Observer observer) override {
        const std::size_t id = next_++;
        observers_[id] = {{name, object}, std::make_shared<Observer>(std::move(observer))};
        return std::shared_ptr<void>(new std::size_t(id), [this](void* p) {
            auto* owned = static_cast<std::size_t*>(p);
            observers_.erase(*owned);
            delete owned;
        });
    }

    std::vector<std::pair<std::string, std::string>> posts;

private:
    bool observer_alive(std::size_t id) const { return observers_.count(id) > 0; }

    std::size_t next_ = 1;
    std::map<std::size_t, std::pair<std::pair<std::string, std::string>, std::shared_ptr<Observer>>>
        observers_;
};

} // namespace qel::test
