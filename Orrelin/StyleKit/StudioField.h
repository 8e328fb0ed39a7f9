#pragma once
// The look every field-like control shares: its font, its gradient fill and its outlined chrome.

#include "Orrelin/StyleKit/AdaptiveColor.h"

#include <QFont>
#include <QLinearGradient>
#include <QRectF>

class QKeyEvent;
class QPainter;

namespace qel {

struct StudioField {
    // Space, Return and the down arrow open a field's menu.
    static bool opensMenu(const QKeyEvent& event);

    StudioField() = delete;

    static constexpr qreal cornerRadius = 10;

    // The system font at 14 points, medium weight.
    static QFont font();
    // From the top-leading to the bottom-trailing corner: `Studio.surface`, then the field's second stop.
    static QLinearGradient fill(const QRectF& rect, ColorScheme scheme);
    // The fill in a rounded rectangle of radius 10 with a 1-point `Studio.border` outline inside it.
    static void paintChrome(QPainter& painter, const QRectF& rect, ColorScheme scheme);
};

} // namespace qel
