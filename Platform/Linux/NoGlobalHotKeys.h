#pragma once
// Global hot keys until the X11 ones are built: the handler is kept, but no key can be registered,
// so a key that is not there is never shown as registered.

#include "Platform/HotKeys.h"

namespace qel::platform::linux_impl {

class NoGlobalHotKeys final : public HotKeys {
public:
    Installation installHandler(Handler handler) override {
        return std::make_shared<Handler>(std::move(handler));
    }
    std::optional<Registration> registerHotKey(std::uint32_t, std::uint32_t, std::uint32_t,
                                               std::uint32_t) override {
        return std::nullopt;
    }
    void unregisterHotKey(Registration) override {}
};

} // namespace qel::platform::linux_impl
