#include "Orrelin/QuickDeck/Launcher/QuickDeckWindowGrip.h"

#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace qel {

QuickDeckWindowGrip::QuickDeckWindowGrip(const QString& title, QWidget* parent) : QWidget(parent) {
    setToolTip(title);
    setCursor(Qt::OpenHandCursor);
    // A press on the grip of an inactive panel starts the drag at once.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
}

void QuickDeckWindowGrip::paintEvent(QPaintEvent*) {
    if (!showsHandle_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Studio::muted.resolve(StudioAppearance::scheme(this), 0.5));
    painter.drawRoundedRect(QRectF(width() / 2.0 - 18, height() / 2.0 - 2, 36, 4), 2, 2);
}

void QuickDeckWindowGrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !window() || window() == this) {
        event->ignore();
        return;
    }
    event->accept();
    setCursor(Qt::ClosedHandCursor);
    if (QWindow* handle = window()->windowHandle(); handle && handle->startSystemMove()) {
        // The window system moves the window and ends the drag itself.
        setCursor(Qt::OpenHandCursor);
        return;
    }
    press_ = Press{event->globalPosition(), window()->pos()};
}

void QuickDeckWindowGrip::mouseMoveEvent(QMouseEvent* event) {
    if (!press_ || !(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    event->accept();
    window()->move(press_->origin + (event->globalPosition() - press_->pointer).toPoint());
}

void QuickDeckWindowGrip::mouseReleaseEvent(QMouseEvent* event) {
    if (!press_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    press_.reset();
    setCursor(Qt::OpenHandCursor);
}

} // namespace qel
