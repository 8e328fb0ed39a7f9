#pragma once
// The window that shows a plug-in's view for its picture. In a background capture it never takes
// the keyboard focus; closing it ends the capture.

#include <QWidget>
#include <functional>

namespace qel::capture {

class CaptureWindow final : public QWidget {
public:
    CaptureWindow();

    bool backgroundCapture() const { return backgroundCapture_; }
    // Set before the window is shown.
    void setBackgroundCapture(bool background);
    // Called when the window is about to close.
    void onClose(std::function<void()> handler) { onClose_ = std::move(handler); }

    // Shows the window centred on its screen: in front and active, or, in a background capture,
    // behind the other windows without becoming active.
    void present();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool backgroundCapture_ = false;
    std::function<void()> onClose_;
};

} // namespace qel::capture
