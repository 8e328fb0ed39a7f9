#include "Orrelin/MainWindow/Cards/CardPainting.h"

#include "Orrelin/StyleKit/StarRating.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace qel::cardpainting {

void shadow(QPainter& painter, const QRectF& shape, qreal radius, qreal opacity, qreal blur, qreal offset) {
    if (opacity <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Rings from wide and faint to narrow and denser; together they add up to about `opacity`.
    constexpr int rings = 5;
    const QRectF base = shape.translated(0, offset);
    for (int i = rings; i >= 1; --i) {
        const qreal spread = blur * i / rings * 0.6;
        QColor color(0, 0, 0);
        color.setAlphaF(static_cast<float>(opacity / rings * 0.9));
        painter.setBrush(color);
        painter.drawRoundedRect(base.adjusted(-spread, -spread, spread, spread), radius + spread, radius + spread);
    }
    painter.restore();
}

QSizeF symbolLabelSize(const std::string& symbol, const QString& text, const QFont& font, qreal symbolSize,
                       qreal spacing) {
    const QFontMetricsF metrics(font);
    qreal width = metrics.horizontalAdvance(text);
    if (!symbol.empty())
        width += symbolSize + (text.isEmpty() ? 0 : spacing);
    return {width, std::max(metrics.height(), symbolSize)};
}

qreal symbolLabel(QPainter& painter, const QPointF& origin, qreal height, const std::string& symbol,
                  const QString& text, const QFont& font, const QColor& color, qreal symbolSize, qreal spacing) {
    qreal x = origin.x();
    if (!symbol.empty()) {
        SymbolIcons::paint(painter,
                           QRectF(x, origin.y() + (height - symbolSize) / 2, symbolSize, symbolSize), symbol,
                           color, font.weight());
        x += symbolSize + (text.isEmpty() ? 0 : spacing);
    }
    if (!text.isEmpty()) {
        painter.setFont(font);
        painter.setPen(color);
        const QFontMetricsF metrics(font);
        const qreal width = metrics.horizontalAdvance(text);
        painter.drawText(QRectF(x, origin.y(), width + 1, height), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += width;
    }
    return x - origin.x();
}

qreal starsWidth(qreal size) {
    return 5 * size + 4 * size * 0.18;
}

void stars(QPainter& painter, const QPointF& origin, qreal size, int value, ColorScheme scheme) {
    const StarRating rating(value, size, false, {});
    for (int number = 1; number <= 5; ++number) {
        const auto star = rating.star(number);
        const QRectF rect(origin.x() + (number - 1) * (size + rating.spacing()), origin.y(), size, size);
        SymbolIcons::paint(painter, rect, star.symbol, star.color.resolve(scheme, star.opacity));
    }
}

const QFont& titleFont() {
    static const QFont font = Studio::font(16, QFont::Bold);
    return font;
}

const QFont& bodyMedium() {
    static const QFont font = Studio::font(13, QFont::Medium);
    return font;
}

const QFont& caption() {
    static const QFont font = Studio::caption();
    return font;
}

const QFont& captionMedium() {
    static const QFont font = [] {
        QFont f = Studio::caption();
        f.setWeight(QFont::Medium);
        return f;
    }();
    return font;
}

const QFont& captionSemibold() {
    static const QFont font = [] {
        QFont f = Studio::caption();
        f.setWeight(QFont::DemiBold);
        return f;
    }();
    return font;
}

const QFont& linkFont() {
    static const QFont font = Studio::font(12, QFont::Medium);
    return font;
}

} // namespace qel::cardpainting
