#include "Orrelin/StyleKit/StudioField.h"

#include "Orrelin/StyleKit/Studio.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace qel {

QFont StudioField::font() {
    return Studio::font(14, QFont::Medium);
}

QLinearGradient StudioField::fill(const QRectF& rect, ColorScheme scheme) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, Studio::surface.resolve(scheme));
    gradient.setColorAt(1, Studio::fieldFillEnd.resolve(scheme));
    return gradient;
}

void StudioField::paintChrome(QPainter& painter, const QRectF& rect, ColorScheme scheme) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, cornerRadius, cornerRadius);
    painter.fillPath(shape, fill(rect, scheme));
    // The outline sits inside the shape: half a point in from its edge.
    QPainterPath outline;
    outline.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
    painter.strokePath(outline, QPen(Studio::border.resolve(scheme), 1));
    painter.restore();
}

bool StudioField::opensMenu(const QKeyEvent& event) {
    return event.key() == Qt::Key_Space || event.key() == Qt::Key_Return || event.key() == Qt::Key_Down;
}

} // namespace qel
