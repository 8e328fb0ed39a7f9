#include "Orrelin/CaptureWindow/SingleCaptureWindow.h"

#include "Orrelin/CaptureWindow/AUCaptureView.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/StudioAppearanceModifier.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace qel {

namespace {

class CaptureWindowFrame final : public QWidget {
public:
    explicit CaptureWindowFrame(std::function<void()> willClose) : willClose_(std::move(willClose)) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        QWidget::closeEvent(event);
        // The owner may go away inside this call; nothing of it is touched afterwards.
        if (auto once = std::exchange(willClose_, nullptr))
            once();
    }

private:
    std::function<void()> willClose_;
};

} // namespace

SingleCaptureWindow::SingleCaptureWindow(const Plugin& plugin, Store& store,
                                         std::shared_ptr<AUCaptureSession> session,
                                         std::function<void()> didClose,
                                         platform::SystemAppearance* appearance)
    : session_(std::move(session)), didClose_(std::move(didClose)) {
    auto* frame = new CaptureWindowFrame([this] { windowWillClose(); });
    window_ = frame;
    frame->setWindowTitle(localized("AU-Plugin-Fenster aufnehmen · ") + QString::fromStdString(plugin.name));
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<QWidget> closable(frame);
    view_ = new AUCaptureView(store, plugin, session_, [closable] {
        if (closable)
            closable->close();
    });
    layout->addWidget(view_);
    frame->resize(860, 650);
    if (appearance)
        new StudioAppearanceModifier(frame, *appearance);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect placed(QPoint(0, 0), frame->size());
        placed.moveCenter(screen->availableGeometry().center());
        frame->move(placed.topLeft());
    }
}

SingleCaptureWindow::~SingleCaptureWindow() {
    if (window_) {
        // The window may be closing right now; it goes when the event loop is back.
        window_->hide();
        window_->deleteLater();
    }
}

void SingleCaptureWindow::bringToFront() {
    if (!window_)
        return;
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void SingleCaptureWindow::windowWillClose() {
    view_->stopCapture();
    if (session_)
        session_->cancel();
    if (auto once = std::exchange(didClose_, nullptr))
        once();
}

} // namespace qel
