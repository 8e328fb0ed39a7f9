/*
 * Draws a fixed-size button whose label serves as text, tooltip and accessible name but is not
 * painted. Clicks come from the base class; here a press changes only the fill, resolved with 0.8
 * instead of 1.0.
 */
#include "Orrelin/MainWindow/Window/VaultLockButton.h"

#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QPainter>

namespace qel {

VaultLockButton::VaultLockButton(QWidget* parent) : QAbstractButton(parent) {
    const QString label = localized(QStringLiteral("Tresor sperren"));
    setText(label);
    setAccessibleName(label);
    setToolTip(label);
    setFixedSize(width, height);
    // Tab focus alone means a click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

void VaultLockButton::paintEvent(QPaintEvent*) {
    const auto scheme = StudioAppearance::scheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Studio::brandOrange.resolve(scheme, isDown() ? 0.8 : 1.0));
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    // Centres the 14-unit symbol: x is 32 / 2 - 7 = 9 and y is 24 / 2 - 7 = 5.
    const QRectF symbol(QPointF(width / 2.0 - 7, height / 2.0 - 7), QSizeF(14, 14));
    SymbolIcons::paint(painter, symbol, "lock.open.fill", Qt::black, QFont::DemiBold);
}

} // namespace qel
