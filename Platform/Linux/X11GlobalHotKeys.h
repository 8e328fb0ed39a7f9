#pragma once
// Global hot keys on X11: each key is grabbed on the root window of its own X connection, once
// for every combination of the lock keys (Caps Lock, Num Lock), so that the locks do not hide it.
// The model's key codes and Carbon masks stay; a table maps the codes to key symbols, and Command
// is Super. A grab the server refuses (another client holds the combination) is "taken". Key
// presses are read on the UI thread.

#include "Platform/HotKeys.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace qel::platform::linux_impl {

class X11GlobalHotKeys final : public HotKeys {
public:
    // `display` empty: $DISPLAY. Without a display nothing can be registered.
    explicit X11GlobalHotKeys(std::string display = {});
    ~X11GlobalHotKeys() override;
    X11GlobalHotKeys(const X11GlobalHotKeys&) = delete;
    X11GlobalHotKeys& operator=(const X11GlobalHotKeys&) = delete;

    Installation installHandler(Handler handler) override;
    std::optional<Registration> registerHotKey(std::uint32_t code, std::uint32_t modifiers,
                                               std::uint32_t signature, std::uint32_t id) override;
    void unregisterHotKey(Registration registration) override;

    // The key symbol of a virtual key code; none for a code outside the table.
    static std::optional<unsigned long> keySymbol(std::uint32_t code);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace qel::platform::linux_impl
