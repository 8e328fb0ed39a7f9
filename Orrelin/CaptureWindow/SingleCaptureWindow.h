#pragma once
// The window of a single interface capture: 860 × 650 points, titled with the plug-in, with its
// own capture session. Whatever closes it cancels the session and tells the store, which then
// lets it go.

#include "Orrelin/Store/StoreServices.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace qel {

class AUCaptureView;
class Store;

namespace platform {
class SystemAppearance;
}

class SingleCaptureWindow final : public AUCaptureWindow {
public:
    SingleCaptureWindow(const Plugin& plugin, Store& store, std::shared_ptr<AUCaptureSession> session,
                        std::function<void()> didClose, platform::SystemAppearance* appearance = nullptr);
    ~SingleCaptureWindow() override;

    void bringToFront() override;

    QWidget* window() const { return window_; }
    AUCaptureView* view() const { return view_; }
    const std::shared_ptr<AUCaptureSession>& session() const { return session_; }

    // Called by the window when it is about to close.
    void windowWillClose();

private:
    std::shared_ptr<AUCaptureSession> session_;
    std::function<void()> didClose_;
    QPointer<QWidget> window_;
    AUCaptureView* view_;
};

} // namespace qel
