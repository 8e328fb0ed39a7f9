#pragma once
// LUNA's project window as the bridge reads it: one flat list of children, found by role, texts and
// frames. The Focus Channel's insert slots lie in the band between two of its section headers, above
// the track-name button; the browser's result list shows hits as rows of a fixed height. Pure rules.

#include "Platform/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace qel::luna {

// One child of a LUNA window as read once.
struct Item {
    std::string role;
    // "AXTitle", "AXDescription", "AXHelp", "AXValue" in this order, each only when it is a string.
    std::vector<std::string> texts;
    // The zero rectangle when position or size could not be read.
    platform::Rect frame;
    bool operator==(const Item&) const = default;
};

// The selected track's Focus Channel.
struct Strip {
    std::string track;
    // Slot buttons from top to bottom; never empty. Index i is LUNA's insert number i + 1.
    // Qt defines `slots` as a keyword macro; the field keeps its name.
#pragma push_macro("slots")
#undef slots
    std::vector<platform::Rect> slots;
#pragma pop_macro("slots")
    bool operator==(const Strip&) const = default;
};

inline constexpr const char* trackButtonText = "Track Name & Selection";

// The Focus Channel of the leftmost track-name button among the window's children.
std::optional<Strip> readStrip(const std::vector<Item>& items);
// The slots of the column that ends at the track-name button `column`.
std::optional<Strip> strip(const std::string& track, const platform::Rect& column,
                           const std::vector<Item>& items);
// The browser's result list (the first outline near the window's left edge) shows at least one hit.
bool hasHits(const std::vector<Item>& items);

} // namespace qel::luna
