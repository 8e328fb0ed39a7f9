#pragma once
// The hot-key profile and a recorded hot key, as the shared settings store them.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qel {

enum class QuickDeckShortcut { standard, alternate, disabled };

namespace quick_deck_shortcut {
std::string_view rawValue(QuickDeckShortcut shortcut);
// Exact raw values only ("Alternate" is none).
std::optional<QuickDeckShortcut> fromRaw(std::string_view raw);
// The stored profile: standard for anything missing or unknown.
QuickDeckShortcut load(const std::optional<std::string>& stored);
} // namespace quick_deck_shortcut

struct QuickDeckHotKey {
    std::uint32_t code = 0;
    std::uint32_t modifiers = 0; // Carbon mask: control 4096, option 2048, shift 512, command 256
    std::string key;

    bool operator==(const QuickDeckHotKey&) const = default;
};

// Action id -> hot key, stored under "quickDeckCustomKeys" as compact JSON with decimal member names.
std::string encodeQuickDeckCustomKeys(const std::map<int, QuickDeckHotKey>& keys);
// Absent when the bytes do not decode (a member that is no decimal id or no whole hot key).
std::optional<std::map<int, QuickDeckHotKey>> decodeQuickDeckCustomKeys(std::string_view bytes);

} // namespace qel
