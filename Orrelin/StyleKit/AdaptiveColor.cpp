/*
 * Unpacks a packed RGB number into a QColor with the given opacity, after picking the value for
 * the scheme.
 */
#include "Orrelin/StyleKit/AdaptiveColor.h"

namespace qel {

QColor studioColor(std::uint32_t rgb, qreal opacity) {
    QColor color((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

QColor AdaptiveColor::resolve(ColorScheme scheme, qreal opacity) const {
    return studioColor(value(scheme), opacity);
}

} // namespace qel
