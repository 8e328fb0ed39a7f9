/*
 * Paints the chosen background and the label of a sidebar row, with `selected` deciding the
 * colours and whether there is a background at all. Both paint methods put back the painter state
 * they change, so a caller can go on drawing with its own pen and hints. The label reports where
 * its text ended, which lets further content follow it.
 */
#include "Orrelin/MainWindow/Sidebar/SidebarSelectionStyle.h"

#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/SymbolIcons.h"
#include "Orrelin/StyleKit/TextWidths.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace qel {

QColor SidebarSelectionStyle::foreground(ColorScheme scheme) const {
    return selected ? QColor(Qt::white) : Studio::primaryText.resolve(scheme);
}

QColor SidebarSelectionStyle::iconColor(ColorScheme scheme) const {
    return selected ? QColor(Qt::white) : Studio::primaryText.resolve(scheme, iconOpacity);
}

// A row from 0 to 200 gives a background from 8 to 192. The empty rectangle of an unselected row
// makes paintBackground return early, as does a row no wider than the two insets, 16 points.
QRectF SidebarSelectionStyle::backgroundRect(const QRectF& row) const {
    if (!selected)
        return {};
    return row.adjusted(horizontalInset, 0, -horizontalInset, 0);
}

void SidebarSelectionStyle::paintBackground(QPainter& painter, const QRectF& row) const {
    const QRectF rect = backgroundRect(row);
    if (rect.isEmpty())
        return;
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, gradientStart);
    gradient.setColorAt(1, gradientEnd);
    QPainterPath shape;
    shape.addRoundedRect(rect, cornerRadius, cornerRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, gradient);
    painter.restore();
}

double SidebarSelectionStyle::paintLabel(QPainter& painter, const QRectF& rect, std::string_view symbol,
                                         const QString& title, ColorScheme scheme, double iconSize) const {
    double x = rect.left();
    // With a symbol the title starts 24 points in, 18 for the box and 6 for the gap; without one
    // it starts at the left edge.
    if (!symbol.empty()) {
        const QRectF box(x, rect.center().y() - iconSize / 2, iconBoxWidth, iconSize);
        SymbolIcons::paint(painter, box, symbol, iconColor(scheme));
        x += iconBoxWidth + labelSpacing;
    }
    // In a rectangle 20 points wide, the 24 points taken by the icon part would leave a width of
    // -4; the lower bound makes it 0.
    const QRectF text(x, rect.top(), std::max(0.0, rect.right() - x), rect.height());
    painter.save();
    painter.setPen(foreground(scheme));
    const QString shown = textWidths::elided(painter.font(), title, Qt::ElideRight, text.width());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    painter.restore();
    // Measures the elided text, so for a shortened title this is the end of what is visible.
    return x + textWidths::advance(painter.font(), shown);
}

} // namespace qel
