#include "Orrelin/StyleKit/StudioControlStyle.h"

#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleOption>

namespace qel {

StudioControlStyle& StudioControlStyle::shared() {
    static auto* style = new StudioControlStyle;
    return *style;
}

StudioControlStyle::IndicatorColors StudioControlStyle::indicatorColors(bool dark, bool on, bool enabled) {
    const ColorScheme scheme = dark ? ColorScheme::dark : ColorScheme::light;
    const qreal opacity = enabled ? 1.0 : 0.45;
    IndicatorColors colors;
    colors.ring =
        on ? Studio::controlAccent.resolve(scheme, opacity) : Studio::muted.resolve(scheme, 0.85 * opacity);
    colors.fill =
        on ? Studio::controlAccent.resolve(scheme, opacity) : Studio::surface.resolve(scheme, opacity);
    colors.mark = QColor(255, 255, 255, qRound(255 * opacity));
    return colors;
}

namespace {

bool darkScheme(const QWidget* widget) {
    return widget && StudioAppearance::scheme(widget) == ColorScheme::dark;
}

} // namespace

void StudioControlStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->parentWidget())
        menu->setPalette(StudioAppearance::palette(StudioAppearance::scheme(menu->parentWidget())));
}

void StudioControlStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                       QPainter* painter, const QWidget* widget) const {
    if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const bool on = option->state & (State_On | State_NoChange);
    const auto colors = indicatorColors(darkScheme(widget), on, option->state & State_Enabled);
    const QRectF box = QRectF(option->rect).adjusted(1, 1, -1, -1);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(colors.ring, 1.2));
    painter->setBrush(colors.fill);
    if (element == PE_IndicatorRadioButton) {
        painter->drawEllipse(box);
        if (on) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(colors.mark);
            const qreal dot = box.width() * 0.36;
            painter->drawEllipse(QRectF(box.center() - QPointF(dot / 2, dot / 2), QSizeF(dot, dot)));
        }
    } else {
        painter->drawRoundedRect(box, 3.5, 3.5);
        if (option->state & State_On) {
            QPainterPath check;
            check.moveTo(box.left() + box.width() * 0.24, box.top() + box.height() * 0.52);
            check.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.72);
            check.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
            painter->setPen(QPen(colors.mark, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(check);
        } else if (option->state & State_NoChange) {
            painter->setPen(QPen(colors.mark, 1.8, Qt::SolidLine, Qt::RoundCap));
            painter->drawLine(QPointF(box.left() + box.width() * 0.28, box.center().y()),
                              QPointF(box.right() - box.width() * 0.28, box.center().y()));
        }
    }
    painter->restore();
}

void StudioControlStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const {
    // A plain push button: a raised capsule with a hairline, as the kit's own buttons.
    if (element == CE_PushButtonBevel) {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (button && !(button->features & QStyleOptionButton::Flat)) {
            const ColorScheme scheme = darkScheme(widget) ? ColorScheme::dark : ColorScheme::light;
            const bool down = option->state & (State_Sunken | State_On);
            const bool primary = button->features & QStyleOptionButton::DefaultButton;
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            const QRectF frame = QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5);
            const QColor fill = primary ? Studio::controlAccent.resolve(scheme, down ? 0.8 : 1.0)
                                        : Studio::raised.resolve(scheme, down ? 0.6 : 1.0);
            painter->setPen(QPen(primary ? fill : Studio::border.resolve(scheme), 1));
            painter->setBrush(fill);
            painter->drawRoundedRect(frame, 6, 6);
            if (option->state & State_HasFocus) {
                painter->setPen(QPen(Studio::controlAccent.resolve(scheme, 0.6), 2));
                painter->setBrush(Qt::NoBrush);
                painter->drawRoundedRect(frame.adjusted(-1, -1, 1, 1), 7, 7);
            }
            painter->restore();
            return;
        }
    }
    if (element == CE_PushButtonLabel) {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (button && (button->features & QStyleOptionButton::DefaultButton) &&
            !(button->features & QStyleOptionButton::Flat)) {
            QStyleOptionButton white(*button);
            white.palette.setColor(QPalette::ButtonText, QColor(Qt::white));
            QProxyStyle::drawControl(element, &white, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

} // namespace qel
