#include "CaptureSupport/CaptureWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace qel::capture {

CaptureWindow::CaptureWindow()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void CaptureWindow::setBackgroundCapture(bool background) {
    backgroundCapture_ = background;
    // A window that may not become key or main: no focus, shown without activation.
    setWindowFlag(Qt::WindowDoesNotAcceptFocus, background);
    setAttribute(Qt::WA_ShowWithoutActivating, background);
}

void CaptureWindow::present() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    if (backgroundCapture_) {
        lower();
        return;
    }
    raise();
    activateWindow();
}

void CaptureWindow::closeEvent(QCloseEvent* event) {
    if (onClose_)
        onClose_();
    event->accept();
}

} // namespace qel::capture
