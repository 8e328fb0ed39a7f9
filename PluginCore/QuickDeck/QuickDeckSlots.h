#pragma once
// The twelve quick slots on two launcher levels, their stored keys and the digit keys of a choice.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qel::quick_deck {

constexpr int firstSlot = 1;
constexpr int lastSlot = 12;
constexpr bool isSlot(int slot) {
    return slot >= firstSlot && slot <= lastSlot;
}
// "1" ... "12": the slot's key in stored maps.
std::string slotKey(int slot);
// The six slots of level L: L × 6 + 1 … L × 6 + 6.
std::vector<int> slotsOnLevel(int level);
// The virtual key codes of the digits 1 to 6 (5 and 6 are 23 and 22).
constexpr std::array<std::uint32_t, 6> slotKeyCodes{18, 19, 20, 21, 23, 22};
// The four-character signature of every Quick Deck hot key, "Vlmk".
constexpr std::uint32_t hotKeySignature = 0x566C6D6B;
constexpr std::uint32_t commandModifier = 256;
// The ids of the Pro Tools choice keys: 100 + option index.
constexpr int placementHotKeyBase = 100;

// The recent list after a successful insert: the id first, no duplicates, at most 20.
std::vector<std::string> insertingRecent(std::vector<std::string> recent, const std::string& pluginID);
constexpr std::size_t recentLimit = 20;

// The default name of a chain made of several plug-ins: the first three names joined by " → ",
// " …" when there are more, cut to 59 characters and "…" at 61 characters or more.
std::string chainName(const std::vector<std::string>& names);

} // namespace qel::quick_deck
