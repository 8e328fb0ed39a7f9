#pragma once
// The store's scan area: whether a scan runs, its progress line and issues, and the bookkeeping
// of the running scan task. Each published value has its own change signal, so a view that shows
// the progress line follows it without reacting to the rest of the store. Lives on the UI thread.

#include "Orrelin/Support/TaskHandle.h"
#include "PluginCore/Support/Uuid.h"

#include <QObject>
#include <optional>
#include <string>
#include <vector>

namespace qel {

class ScanCoordination final : public QObject {
    Q_OBJECT

public:
    explicit ScanCoordination(QObject* parent = nullptr) : QObject(parent) {}

    // Published; every assignment announces itself, also an unchanged value.
    bool scanning() const { return scanning_; }
    void setScanning(bool value);
    const std::string& scanProgress() const { return scanProgress_; }
    void setScanProgress(std::string value);
    const std::vector<std::string>& scanIssues() const { return scanIssues_; }
    void setScanIssues(std::vector<std::string> value);

    // Whether the running scan's inventory may be the last step ("Nach Inventar stoppen").
    bool canStopAfterInventory() const { return canStopAfterInventory_; }
    void setCanStopAfterInventory(bool value) { canStopAfterInventory_ = value; }
    // The id of the running scan run; partial results of another run are dropped.
    const std::optional<Uuid>& scanGeneration() const { return scanGeneration_; }
    void setScanGeneration(std::optional<Uuid> value) { scanGeneration_ = value; }
    // True while the active folders are walked and partial results may arrive.
    bool scanMetadataRunning() const { return scanMetadataRunning_; }
    void setScanMetadataRunning(bool value) { scanMetadataRunning_ = value; }
    // The launch's library preparation ran (or the first scan took its place).
    bool startupPrepared() const { return startupPrepared_; }
    void setStartupPrepared(bool value) { startupPrepared_ = value; }
    // The scan task with its follow-ups; the scan cancel stops it.
    const std::optional<TaskHandle>& startupTask() const { return startupTask_; }
    void setStartupTask(std::optional<TaskHandle> task) { startupTask_ = std::move(task); }
    void cancelStartupTask() {
        if (startupTask_)
            startupTask_->cancel();
    }

signals:
    void scanningChanged();
    void scanProgressChanged();
    void scanIssuesChanged();

private:
    bool scanning_ = false;
    std::string scanProgress_;
    std::vector<std::string> scanIssues_;
    bool canStopAfterInventory_ = false;
    std::optional<Uuid> scanGeneration_;
    bool scanMetadataRunning_ = false;
    bool startupPrepared_ = false;
    std::optional<TaskHandle> startupTask_;
};

} // namespace qel
