#pragma once
// The sheet "Nicht benötigte Plugin-Dateien": the DAWs detected now, the review of the plug-in
// bundles none of them loads, the user's selection and the move of the selected bundles to the
// trash, one after another, checked again right before each move. After a move that moved
// anything the store rescans the plug-in folders; the review always runs again.

#include "PluginCore/Maintenance/Unused/UnusedPluginFiles.h"
#include "PluginCore/Model/DAWTarget.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>
#include <vector>

class QSettings;

namespace qel {

class Store;

struct UnusedPluginFilesServices {
    std::function<std::set<DAWTarget>()> detectDAWs;
    std::function<std::vector<std::filesystem::path>()> applications;
    // A fresh walk of the folders; called off the UI thread.
    UnusedPluginFiles::Scan scan;
    std::function<std::vector<std::filesystem::path>()> roots;
    std::filesystem::path wavesDirectory = "/Applications/Waves";
    // Moves one bundle to the trash; throws with the German reason. Called off the UI thread.
    std::function<void(const std::filesystem::path& bundle)> moveToTrash;
};

class UnusedPluginFilesViewModel : public QObject {
    Q_OBJECT
public:
    static constexpr const char* keepVSTFilesKey = "keepVSTFilesInCleanup";

    UnusedPluginFilesViewModel(Store& store, QSettings& preferences, UnusedPluginFilesServices services,
                               QObject* parent = nullptr);

    bool keepVSTFiles() const { return keepVSTFiles_; }
    // Hidden bundles leave the selection; no new review runs.
    void setKeepVSTFiles(bool keep);
    const std::optional<UnusedPluginFiles::Review>& review() const { return review_; }
    const std::set<std::filesystem::path>& selected() const { return selected_; }
    void setSelected(std::set<std::filesystem::path> urls);
    const std::set<DAWTarget>& hosts() const { return hosts_; }
    bool confirming() const { return confirming_; }
    void setConfirming(bool confirming);
    bool busy() const { return busy_; }
    const QString& message() const { return message_; }

    // The review's files, without VST and VST3 while they are kept.
    std::vector<UnusedPluginFile> files() const;

    QString dawLine() const;
    // Empty when there is no such line.
    QString wrapperLine() const;
    QString incompleteLine() const;
    QString confirmTitle() const;
    bool canClose() const { return !busy_; }
    bool canTrash() const;

    QCoro::Task<> reload();
    QCoro::Task<> trashSelection();

signals:
    void changed();

private:
    void announce() { emit changed(); }

    Store& store_;
    QSettings& preferences_;
    UnusedPluginFilesServices services_;
    bool keepVSTFiles_ = false;
    std::optional<UnusedPluginFiles::Review> review_;
    std::set<std::filesystem::path> selected_;
    std::set<DAWTarget> hosts_;
    bool confirming_ = false;
    bool busy_ = false;
    QString message_;
};

} // namespace qel
