#pragma once
// The content of the single-capture window: a header with the plug-in and one button that cancels
// or closes, then the start, running or preview pane, then the last failure. The capture runs
// through the store, which refuses a second capture anywhere in the application.

#include "Orrelin/Capture/AUCaptureSession.h"
#include "PluginCore/Model/Plugin.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

class QAbstractButton;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace qel {

class SettingsSwitch;
class Store;
class StudioPrimaryButton;

class AUCaptureView : public QWidget {
    Q_OBJECT
public:
    AUCaptureView(Store& store, Plugin plugin, std::shared_ptr<AUCaptureSession> session,
                  std::function<void()> close, QWidget* parent = nullptr);
    ~AUCaptureView() override;

    // Starts a capture unless one runs here or anywhere else in the application.
    void start();
    // The header button's action: stops a running capture, then closes.
    void cancelAndClose();
    // Stops the running capture without closing.
    void stopCapture();

    bool running() const { return running_; }
    const std::optional<std::string>& capture() const { return capture_; }
    const std::optional<std::string>& failure() const { return failure_; }
    bool useAsCover() const { return useAsCover_; }
    void setUseAsCover(bool on);

    // The pane shown now: "start", "running" or "preview".
    QString pane() const;
    QPushButton* headerButton() const { return headerButton_; }
    StudioPrimaryButton* startButton() const { return startButton_; }
    QPushButton* retakeButton() const { return retakeButton_; }
    StudioPrimaryButton* saveButton() const { return saveButton_; }
    QAbstractButton* coverSwitch() const;
    QLabel* failureLabel() const { return failureLabel_; }

private:
    void save();
    void refresh();
    void applyScheme();
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    Store& store_;
    Plugin plugin_;
    std::shared_ptr<AUCaptureSession> session_;
    std::function<void()> close_;
    bool running_ = false;
    std::optional<std::string> capture_;
    std::optional<std::string> failure_;
    bool useAsCover_ = false;
    std::optional<std::stop_source> task_;

    QPushButton* headerButton_;
    QLabel* subtitle_;
    QStackedWidget* panes_;
    StudioPrimaryButton* startButton_;
    QLabel* preview_;
    QPushButton* retakeButton_;
    StudioPrimaryButton* saveButton_;
    SettingsSwitch* cover_;
    QLabel* failureLabel_;
    QList<QLabel*> mutedLabels_;
};

} // namespace qel
