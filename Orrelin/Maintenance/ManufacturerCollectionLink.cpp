#include "Orrelin/Maintenance/ManufacturerCollectionLink.h"

#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioHoverFeedback.h"

#include <QFontMetrics>
#include <QPainter>
#include <QVariantAnimation>
#include <utility>

namespace qel {

ManufacturerCollectionLink::ManufacturerCollectionLink(const QString& name, std::function<void()> action,
                                                       QWidget* parent)
    : QAbstractButton(parent), name_(name), animation_(new QVariantAnimation(this)) {
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        opacity_ = value.toReal();
        update();
    });
    setText(name);
    setFont(Studio::caption());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(help(name));
    setAccessibleName(accessibilityLabel(name));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

QString ManufacturerCollectionLink::help(const QString& name) {
    return localized(QStringLiteral("Alle Plugins von ")) + name + localized(QStringLiteral(" anzeigen"));
}

QString ManufacturerCollectionLink::accessibilityLabel(const QString& name) {
    return localized(QStringLiteral("Hersteller ")) + name + localized(QStringLiteral(" öffnen"));
}

QSize ManufacturerCollectionLink::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(name_) + 2, metrics.height()};
}

QSize ManufacturerCollectionLink::minimumSizeHint() const {
    return {QFontMetrics(font()).height(), sizeHint().height()};
}

void ManufacturerCollectionLink::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont shown = font();
    shown.setUnderline(hovered_);
    painter.setFont(shown);
    painter.setPen(Studio::accent.resolve(StudioAppearance::scheme(this), textOpacity()));
    // One line: a long name is cut with an ellipsis.
    const QString line = QFontMetrics(shown).elidedText(name_, Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, line);
}

void ManufacturerCollectionLink::setHovered(bool hovered) {
    if (hovered == hovered_)
        return;
    hovered_ = hovered;
    const qreal target = hovered ? 1.0 : restingOpacity;
    // The shared hover timing: 0.2 seconds in, 0.3 seconds out, none under Reduce Motion.
    const int duration = StudioHoverFeedback::transition(hovered, reduceMotion_).durationMs;
    animation_->stop();
    if (duration == 0) {
        opacity_ = target;
        update();
        return;
    }
    animation_->setStartValue(opacity_);
    animation_->setEndValue(target);
    animation_->setDuration(duration);
    animation_->start();
    update();
}

void ManufacturerCollectionLink::enterEvent(QEnterEvent* event) {
    setHovered(true);
    QAbstractButton::enterEvent(event);
}

void ManufacturerCollectionLink::leaveEvent(QEvent* event) {
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

} // namespace qel
