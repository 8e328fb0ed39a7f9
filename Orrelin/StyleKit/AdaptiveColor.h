#pragma once
// A colour that has one 0xRRGGBB value in a light appearance and another in a dark one. It is
// resolved for the appearance of the window it is drawn in, not for the setting.

#include "Platform/SystemAppearance.h"

#include <QColor>
#include <cstdint>

namespace qel {

using ColorScheme = platform::ColorScheme;

struct AdaptiveColor {
    std::uint32_t light = 0;
    std::uint32_t dark = 0;

    // Color.studioAdaptive(light:dark:)
    static constexpr AdaptiveColor studioAdaptive(std::uint32_t light, std::uint32_t dark) {
        return {light, dark};
    }
    // The same value in both appearances.
    static constexpr AdaptiveColor fixed(std::uint32_t rgb) { return {rgb, rgb}; }

    constexpr std::uint32_t value(ColorScheme scheme) const {
        return scheme == ColorScheme::dark ? dark : light;
    }
    QColor resolve(ColorScheme scheme, qreal opacity = 1.0) const;

    bool operator==(const AdaptiveColor&) const = default;
};

// Red in bits 16-23, green 8-15, blue 0-7; the top byte is ignored.
QColor studioColor(std::uint32_t rgb, qreal opacity = 1.0);

} // namespace qel
