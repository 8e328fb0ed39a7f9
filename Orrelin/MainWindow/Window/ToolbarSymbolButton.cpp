/*
 * Draws a flat button that shows only a symbol, with a rounded backing while it is hovered,
 * pressed or checked. The enter and leave events keep the hover flag and request a repaint, and
 * paintEvent() derives the whole look from the current state.
 */
#include "Orrelin/MainWindow/Window/ToolbarSymbolButton.h"

#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QEnterEvent>
#include <QPainter>
#include <utility>

namespace qel {

ToolbarSymbolButton::ToolbarSymbolButton(std::string symbol, const QString& label, const QString& help,
                                         QSize size, QWidget* parent)
    : QAbstractButton(parent), symbol_(std::move(symbol)), size_(size) {
    setText(label);
    setAccessibleName(label);
    setToolTip(help);
    setFixedSize(size);
    setCursor(Qt::ArrowCursor);
    // Reachable with Tab, but a click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

void ToolbarSymbolButton::paintEvent(QPaintEvent*) {
    const auto scheme = StudioAppearance::scheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so the backing stays within the widget.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isEnabled() && (isDown() || hovered_ || isChecked())) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Studio::raised.resolve(scheme, isDown() ? 1.0 : 0.7));
        painter.drawRoundedRect(frame, 6, 6);
    }
    const QColor color =
        isEnabled() ? Studio::primaryText.resolve(scheme) : Studio::muted.resolve(scheme, 0.45);
    // At most 16, with 3 points of margin per side: a 32 by 28 button gets 16, a 20 by 20 one gets
    // 14.
    const qreal side = std::min<qreal>(16, std::min(width(), height()) - 6);
    const QRectF symbolRect(QPointF(width() / 2.0 - side / 2, height() / 2.0 - side / 2), QSizeF(side, side));
    SymbolIcons::paint(painter, symbolRect, symbol_, color, QFont::Medium);
}

void ToolbarSymbolButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ToolbarSymbolButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace qel
