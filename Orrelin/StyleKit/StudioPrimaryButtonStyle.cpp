#include "Orrelin/StyleKit/StudioPrimaryButtonStyle.h"

#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioHoverFeedback.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace qel {

StudioPrimaryButtonStyle::Look StudioPrimaryButtonStyle::look(bool enabled, bool pressed) {
    if (!enabled)
        return {Studio::muted, Studio::raised, 1.0};
    return {Studio::onBrand, Studio::brandOrange, pressed ? 0.8 : 1.0};
}

QFont StudioPrimaryButtonStyle::font() {
    return Studio::font(13, QFont::DemiBold);
}

StudioPrimaryButton::StudioPrimaryButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setFont(StudioPrimaryButtonStyle::font());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    StudioHoverFeedback::attach(this, StudioPrimaryButtonStyle::cornerRadius);
}

QSize StudioPrimaryButton::sizeHint() const {
    QFontMetricsF metrics(StudioPrimaryButtonStyle::font());
    return QSize(qCeil(metrics.horizontalAdvance(text()) + 2 * StudioPrimaryButtonStyle::horizontalPadding),
                 qCeil(metrics.height() + 2 * StudioPrimaryButtonStyle::verticalPadding));
}

QSize StudioPrimaryButton::minimumSizeHint() const {
    return sizeHint();
}

void StudioPrimaryButton::paintEvent(QPaintEvent*) {
    const auto scheme = StudioAppearance::scheme(this);
    const auto look = StudioPrimaryButtonStyle::look(isEnabled(), isDown());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const qreal radius = StudioPrimaryButtonStyle::cornerRadius;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, look.background.resolve(scheme, look.backgroundOpacity));
    painter.setFont(StudioPrimaryButtonStyle::font());
    painter.setPen(look.text.resolve(scheme));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace qel
