#pragma once
// System-wide hot keys: a virtual key code with a Carbon modifier mask, registered under a
// four-character signature and an id; a press reaches the one installed handler.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace qel::platform {

class HotKeys {
public:
    using Registration = std::uint64_t;
    // Called on the UI thread with the signature and the id of the pressed key.
    using Handler = std::function<void(std::uint32_t signature, std::uint32_t id)>;
    // Removes the handler when the last copy goes away.
    using Installation = std::shared_ptr<void>;

    virtual ~HotKeys() = default;

    // Absent when the handler cannot be installed.
    virtual Installation installHandler(Handler handler) = 0;
    // Absent when the key cannot be registered (taken by another program, or no hot keys here).
    virtual std::optional<Registration> registerHotKey(std::uint32_t code, std::uint32_t modifiers,
                                                       std::uint32_t signature, std::uint32_t id) = 0;
    virtual void unregisterHotKey(Registration registration) = 0;
};

} // namespace qel::platform
