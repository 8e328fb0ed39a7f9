#include "Orrelin/StyleKit/FormatLabel.h"

#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/TextWidths.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <utility>

namespace qel {

FormatLabel::FormatLabel(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text_);
}

QFont FormatLabel::font() {
    return Studio::font(10, QFont::DemiBold);
}

QSizeF FormatLabel::size(const QString& text) {
    const QFont labelFont = font();
    const QFontMetricsF metrics(labelFont);
    return {textWidths::advance(labelFont, text) + 2 * horizontalPadding,
            metrics.height() + 2 * verticalPadding};
}

void FormatLabel::paint(QPainter& painter, const QPointF& topLeft, const QString& text, ColorScheme scheme) {
    const QRectF frame(topLeft, size(text));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(frame, cornerRadius, cornerRadius);
    painter.fillPath(shape, Studio::raised.resolve(scheme));
    painter.setFont(font());
    painter.setPen(Studio::muted.resolve(scheme));
    painter.drawText(frame, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.restore();
}

QSize FormatLabel::sizeHint() const {
    const auto s = size(text_);
    return QSize(qCeil(s.width()), qCeil(s.height()));
}

void FormatLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QPointF(0, 0), text_, StudioAppearance::scheme(this));
}

} // namespace qel
