#pragma once
// The tint of a launcher tile: the average colour of the central 76 % × 76 % of its artwork.

#include "Platform/Image.h"

#include <optional>

namespace qel {

struct QuickTint {
    // sRGB components 0 … 1, each a whole byte over 255; opacity is always 1.
    double red = 0, green = 0, blue = 0;
    bool operator==(const QuickTint&) const = default;
};

struct QuickArtworkTint {
    // The fraction of the width (left and right) and height (top and bottom) left out.
    static constexpr double inset = 0.12;
    // An average alpha byte below this gives no tint.
    static constexpr int minimumAlpha = 65;

    // None for an empty image or a too transparent average. Edge pixels count by the part of them
    // inside the measured area; the colour is the visible one (the premultiplied average over the
    // average alpha), so a half-transparent red tile is tinted red, not dark red.
    static std::optional<QuickTint> color(const platform::Image& image);
};

} // namespace qel
