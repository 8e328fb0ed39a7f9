#pragma once
// The store's captures of plug-in windows: the single capture under way, the capture batch with
// its progress and report, the first-run notice of the captures, and the stored progress of the
// automatic captures with its pause. Each published value has its own change signal, so a view
// that shows the batch follows it without reacting to the rest of the store. Lives on the UI
// thread.

#include "Orrelin/Support/TaskHandle.h"
#include "PluginCore/Capture/AUCaptureBatchReport.h"
#include "PluginCore/Capture/AutomaticAUArtworkState.h"
#include "PluginCore/Model/Plugin.h"

#include <QObject>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace qel {

class AUCaptureSession;
class AUCaptureWindow;
class Notices;

class Captures final : public QObject {
    Q_OBJECT

public:
    // `directory` is the library folder; it must outlive the area.
    Captures(const std::filesystem::path& directory, Notices& notices, QObject* parent = nullptr);

    // Published; every assignment announces itself, also an unchanged value.
    const std::optional<std::string>& capturingPluginID() const { return capturingPluginID_; }
    void setCapturingPluginID(std::optional<std::string> value);
    bool auBatchRunning() const { return auBatchRunning_; }
    void setAUBatchRunning(bool value);
    const std::string& auBatchCurrent() const { return auBatchCurrent_; }
    void setAUBatchCurrent(std::string value);
    const std::optional<AUCaptureBatchReport>& auBatchReport() const { return auBatchReport_; }
    void setAUBatchReport(std::optional<AUCaptureBatchReport> value);
    bool auBatchAutomatic() const { return auBatchAutomatic_; }
    void setAUBatchAutomatic(bool value);
    bool firstRunCaptureNotice() const { return firstRunCaptureNotice_; }
    void setFirstRunCaptureNotice(bool value);
    bool automaticArtworkPaused() const { return automaticArtworkPaused_; }
    void setAutomaticArtworkPaused(bool value);

    // The window of the capture under way, the batch task and its capture session.
    const std::shared_ptr<AUCaptureWindow>& captureWindow() const { return captureWindow_; }
    void setCaptureWindow(std::shared_ptr<AUCaptureWindow> window) { captureWindow_ = std::move(window); }
    const std::optional<TaskHandle>& auBatchTask() const { return auBatchTask_; }
    void setAUBatchTask(std::optional<TaskHandle> task) { auBatchTask_ = std::move(task); }
    const std::shared_ptr<AUCaptureSession>& auBatchSession() const { return auBatchSession_; }
    void setAUBatchSession(std::shared_ptr<AUCaptureSession> session) {
        auBatchSession_ = std::move(session);
    }

    // The automatic captures' progress as stored; its pause is published as
    // `automaticArtworkPaused` once it is written.
    const AutomaticAUArtworkState& automaticArtworkState() const { return automaticArtworkState_; }
    void setAutomaticArtworkState(AutomaticAUArtworkState state) {
        automaticArtworkState_ = std::move(state);
    }
    // Sets the pause of the progress without writing or announcing it.
    void setStoredPause(bool paused) { automaticArtworkState_.paused = paused; }
    // Writes the progress to "automatic-au-artwork.json"; on failure pauses the automatic
    // captures and says so in the status.
    bool persistAutomaticArtworkState();

    // Pauses an automatic batch for good, then stops the batch task and its running capture.
    void cancelAUBatch();
    // Stops the batch task and its running capture, leaving the progress as it is.
    void stopBatch();
    // The two halves of stopBatch, for a cancel that stops other work between them.
    void cancelAUBatchTask();
    void cancelAUBatchSession();

    // The digest of the installations an automatic capture depends on: those of the Audio Unit
    // format when the plug-in has one, else of VST3; 64 lower-case hexadecimal digits.
    static std::string automaticArtworkFingerprint(const Plugin& plugin, bool windowCapture);

signals:
    void capturingPluginIDChanged();
    void auBatchRunningChanged();
    void auBatchCurrentChanged();
    void auBatchReportChanged();
    void auBatchAutomaticChanged();
    void firstRunCaptureNoticeChanged();
    void automaticArtworkPausedChanged();

private:
    const std::filesystem::path& directory_;
    Notices& notices_;

    std::optional<std::string> capturingPluginID_;
    std::shared_ptr<AUCaptureWindow> captureWindow_;
    bool auBatchRunning_ = false;
    std::string auBatchCurrent_;
    std::optional<AUCaptureBatchReport> auBatchReport_;
    bool auBatchAutomatic_ = false;
    std::optional<TaskHandle> auBatchTask_;
    std::shared_ptr<AUCaptureSession> auBatchSession_;
    bool firstRunCaptureNotice_ = false;
    bool automaticArtworkPaused_ = false;
    AutomaticAUArtworkState automaticArtworkState_;
};

} // namespace qel
