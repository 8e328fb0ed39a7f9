#pragma once
// Global hot keys in a test: registrations are kept by key, a test presses a registered key, and
// keys can be marked as taken by another program.

#include "Platform/HotKeys.h"

#include <map>
#include <memory>
#include <set>
#include <tuple>

namespace qel::test {

class SimulatedHotKeys final : public platform::HotKeys {
public:
    struct Key {
        std::uint32_t code, modifiers, signature, id;
        bool operator<(const Key& o) const {
            return std::tie(code, modifiers, signature, id) <
                   std::tie(o.code, o.modifiers, o.signature, o.id);
        }
    };

    Installation installHandler(Handler handler) override {
        if (refuseHandler)
            return nullptr;
        auto installed = std::make_shared<Handler>(std::move(handler));
        handler_ = installed;
        return installed;
    }
    std::optional<Registration> registerHotKey(std::uint32_t code, std::uint32_t modifiers,
                                               std::uint32_t signature, std::uint32_t id) override {
        if (taken.count({code, modifiers}))
            return std::nullopt;
        const Registration registration = next_++;
        registered[registration] = Key{code, modifiers, signature, id};
        return registration;
    }
    void unregisterHotKey(Registration registration) override { registered.erase(registration); }

    // Presses the key with this code and mask; false when no registration holds it.
    bool press(std::uint32_t code, std::uint32_t modifiers) {
        for (const auto& [registration, key] : registered)
            if (key.code == code && key.modifiers == modifiers) {
                if (auto handler = handler_.lock())
                    (*handler)(key.signature, key.id);
                return true;
            }
        return false;
    }
    bool handlerInstalled() const { return !handler_.expired(); }

    bool refuseHandler = false;
    std::set<std::pair<std::uint32_t, std::uint32_t>> taken;
    std::map<Registration, Key> registered;

private:
    Registration next_ = 1;
    std::weak_ptr<Handler> handler_;
};

} // namespace qel::test
