/*
 * Draws a filled, rounded push button itself, without the platform style, and sizes it to its
 * label and optional symbol. look() picks the colours from the button's state. sizeHint() and
 * paintEvent() build on the same font metrics and spacing, so a change to the layout in one has to
 * be made in the other too.
 */
#include "Orrelin/StyleKit/StudioPrimaryButtonStyle.h"

#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioHoverFeedback.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <utility>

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

void StudioPrimaryButton::setSymbol(std::string name) {
    if (name == symbol_)
        return;
    symbol_ = std::move(name);
    // The symbol takes part in sizeHint(), so the layout has to be told of the change; a repaint
    // alone would keep the old size.
    updateGeometry();
    update();
}

QSize StudioPrimaryButton::sizeHint() const {
    QFontMetricsF metrics(StudioPrimaryButtonStyle::font());
    // The symbol is a square as high as the text line. With a line height of 16 and a label 60
    // wide, the hint is 16 + 6 + 60 + 28 = 110 by 16 + 18 = 34.
    const qreal symbol = symbol_.empty() ? 0 : metrics.height() + symbolSpacing;
    return QSize(
        qCeil(symbol + metrics.horizontalAdvance(text()) + 2 * StudioPrimaryButtonStyle::horizontalPadding),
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
    const QColor color = look.text.resolve(scheme);
    painter.setPen(color);
    if (symbol_.empty()) {
        painter.drawText(rect(), Qt::AlignCenter, text());
        return;
    }
    // Symbol and label centred together.
    QFontMetricsF metrics(StudioPrimaryButtonStyle::font());
    const qreal side = metrics.height();
    const qreal width = side + symbolSpacing + metrics.horizontalAdvance(text());
    // In a button 110 wide, with a line height of 16 and a label of 60, the group is 82 wide and
    // starts at 14, which is the horizontal padding.
    const qreal left = (rect().width() - width) / 2;
    const QRectF symbolRect(left, (rect().height() - side) / 2, side, side);
    SymbolIcons::paint(painter, symbolRect, symbol_, color, QFont::DemiBold);
    // The label then starts at 14 + 16 + 6 = 36. It is left aligned, so it keeps its distance to
    // the symbol whatever the rectangle's width.
    painter.drawText(QRectF(symbolRect.right() + symbolSpacing, 0, rect().width(), rect().height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace qel
