/*
 * Measures and paints a capsule with a symbol and one line of text. paint() takes its bounds from
 * size(), and both use the same font, so a caller that reserves size() gets a drawing that fits.
 */
#include "Orrelin/MainWindow/DragDrop/CapsuleLabel.h"

#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace qel {

namespace {

QFont labelFont() {
    return Studio::font(CapsuleLabel::fontSize, QFont::DemiBold);
}

} // namespace

// The symbol takes a square as wide as the line is high. With a line height of 16, a text width of
// 80 and padding of 12 at the sides and 6 above and below, the result is 126 by 28.
QSizeF CapsuleLabel::size() const {
    const QFontMetricsF metrics(labelFont());
    const qreal line = metrics.height();
    return {padding.left() + line + symbolSpacing + metrics.horizontalAdvance(text) + padding.right(),
            padding.top() + line + padding.bottom()};
}

void CapsuleLabel::paint(QPainter& painter, const QPointF& topLeft, ColorScheme scheme) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(topLeft, size());
    QPainterPath capsule;
    // A radius of half the height makes the ends full half circles.
    capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    painter.fillPath(capsule, Studio::raised.resolve(scheme));
    // Drawn inside the border: the stroke's outer edge is the capsule's.
    const qreal inset = outlineWidth / 2;
    const QRectF line = bounds.adjusted(inset, inset, -inset, -inset);
    QPainterPath outline;
    outline.addRoundedRect(line, line.height() / 2, line.height() / 2);
    QColor orange = Studio::brandOrange.resolve(scheme);
    // Multiplied, so that a colour already translucent keeps its own share.
    orange.setAlphaF(float(orange.alphaF() * outlineOpacity));
    painter.strokePath(outline, QPen(orange, outlineWidth));

    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    const qreal lineHeight = metrics.height();
    const QColor primary = Studio::primaryText.resolve(scheme);
    const QRectF symbolBox(bounds.left() + padding.left(), bounds.top() + padding.top(), lineHeight,
                           lineHeight);
    SymbolIcons::paint(painter, symbolBox.adjusted(1, 1, -1, -1), symbol, primary, QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(primary);
    // One unit wider than the measured text, so rounding cannot squeeze it: 81 for the 80 above.
    const QRectF textBox(symbolBox.right() + symbolSpacing, symbolBox.top(),
                         bounds.right() - padding.right() - symbolBox.right() - symbolSpacing + 1,
                         lineHeight);
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter.restore();
}

} // namespace qel
