#pragma once
// The hot-key profile and a recorded hot key, as the shared settings store them.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

namespace quick_deck_hot_key {

// Carbon modifier masks and the key-event flags they come from.
constexpr std::uint32_t controlKey = 4096, optionKey = 2048, shiftKey = 512, cmdKey = 256;
constexpr std::uint64_t controlFlag = 0x40000, optionFlag = 0x80000, shiftFlag = 0x20000,
                        commandFlag = 0x100000;
// Ids: 0 quick search, 1-6 slots 1-6, 7 launcher, 8-13 slots 7-12, 14 library window.
constexpr int searchAction = 0, launcherAction = 7, libraryAction = 14;
std::vector<int> hotKeyActions();
// The slot of a slot action, none for the others.
std::optional<int> slotOf(int action);
// The key of an action in a profile, without custom keys; disabled counts as standard.
QuickDeckHotKey defaultKey(int action, QuickDeckShortcut profile);
// "⌃⌥⇧⌘" as far as held, then the key text.
std::string title(const QuickDeckHotKey& key);
// A key from a key event: at least two modifiers with control or command among them, and a key
// text whose first character is a letter, number, punctuation mark or symbol.
std::optional<QuickDeckHotKey> fromEvent(std::uint32_t code, std::uint64_t flags,
                                         std::string_view characters);

} // namespace quick_deck_hot_key

// Action id -> hot key, stored under "quickDeckCustomKeys" as compact JSON with decimal member names.
std::string encodeQuickDeckCustomKeys(const std::map<int, QuickDeckHotKey>& keys);
// Absent when the bytes do not decode (a member that is no decimal id or no whole hot key).
std::optional<std::map<int, QuickDeckHotKey>> decodeQuickDeckCustomKeys(std::string_view bytes);

} // namespace qel
