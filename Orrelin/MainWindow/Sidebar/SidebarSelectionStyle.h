#pragma once
// How a sidebar row shows that it is chosen, in place of the platform's selection highlight: a
// violet gradient behind the row, 8 points in from either side, with white title and icon.
// Unchosen rows have no background, primary text and a dimmed icon. Every sidebar row, list row or
// tool button, is drawn through this one style.

#include "Orrelin/StyleKit/AdaptiveColor.h"

#include <QColor>
#include <QRectF>
#include <string_view>

class QPainter;

namespace qel {

struct SidebarSelectionStyle {
    bool selected = false;

    static constexpr double horizontalInset = 8;
    static constexpr double cornerRadius = 6;
    static constexpr double iconBoxWidth = 18;
    static constexpr double labelSpacing = 6;
    static constexpr double iconOpacity = 0.65;
    static inline const QColor gradientStart{46, 25, 61};
    static inline const QColor gradientEnd{81, 48, 99};

    // The text colour of the row's content.
    QColor foreground(ColorScheme scheme) const;
    QColor iconColor(ColorScheme scheme) const;

    // The selected background, inside `row`; nothing when not selected.
    QRectF backgroundRect(const QRectF& row) const;
    void paintBackground(QPainter& painter, const QRectF& row) const;

    // The label: the icon centred in its 18-point box, 6 points, then the title, vertically
    // centred in `rect`. Returns where the title ended.
    double paintLabel(QPainter& painter, const QRectF& rect, std::string_view symbol, const QString& title,
                      ColorScheme scheme, double iconSize = 14) const;
};

} // namespace qel
