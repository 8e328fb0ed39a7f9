/*
 * Lays a see-through child widget over a control and paints an accent wash in it while the pointer
 * is there. The overlay listens to the control through an event filter; entering and leaving end
 * in setHovered, which either sets opacity_ at once or runs animation_, whose ticks write opacity_
 * and ask for a repaint. Resizes of the control are followed in the same filter.
 */
#include "Orrelin/StyleKit/StudioHoverFeedback.h"

#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace qel {

StudioHoverFeedback::Transition StudioHoverFeedback::transition(bool hovered, bool reduceMotion) {
    return {hovered ? 0.1 : 0.0, reduceMotion ? 0 : (hovered ? 200 : 300)};
}

// The target becomes the overlay's parent and deletes it, so a caller can drop the returned
// pointer.
StudioHoverFeedback* StudioHoverFeedback::attach(QWidget* target, qreal cornerRadius) {
    return new StudioHoverFeedback(target, cornerRadius);
}

StudioHoverFeedback::StudioHoverFeedback(QWidget* target, qreal cornerRadius)
    : QWidget(target), target_(target), cornerRadius_(cornerRadius), animation_(new QVariantAnimation(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(target->rect());
    // Without WA_Hover the target would get no HoverEnter and HoverLeave events for the filter.
    target->setAttribute(Qt::WA_Hover);
    target->installEventFilter(this);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        opacity_ = value.toReal();
        update();
    });
    raise();
    show();
}

void StudioHoverFeedback::setHovered(bool hovered) {
    // One entry can arrive as both Enter and HoverEnter; the second is dropped here, so the fade
    // does not restart.
    if (hovered == hovered_)
        return;
    hovered_ = hovered;
    auto next = transition(hovered, reduceMotion_);
    animation_->stop();
    if (next.durationMs == 0) {
        opacity_ = next.opacity;
        update();
        return;
    }
    // The fade starts from what is on screen: leaving at 0.06 runs from 0.06 to 0 in 300 ms,
    // without a jump.
    animation_->setStartValue(opacity_);
    animation_->setEndValue(next.opacity);
    animation_->setDuration(next.durationMs);
    animation_->start();
}

bool StudioHoverFeedback::eventFilter(QObject* watched, QEvent* event) {
    if (watched == target_) {
        switch (event->type()) {
        case QEvent::HoverEnter:
        case QEvent::Enter:
            setHovered(true);
            break;
        case QEvent::HoverLeave:
        case QEvent::Leave:
            setHovered(false);
            break;
        case QEvent::Resize:
        case QEvent::Show:
            setGeometry(target_->rect());
            break;
        case QEvent::ChildAdded:
            // Stays in front of whatever the control adds later.
            raise();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void StudioHoverFeedback::paintEvent(QPaintEvent*) {
    if (opacity_ <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
    painter.fillPath(shape, Studio::accent.resolve(StudioAppearance::scheme(this), opacity_));
}

} // namespace qel
