#pragma once
// The content of the window "Kompatibilität & Aufräumen": the Live-set controls in the header, one
// tile per kind of finding, the list of the set check's result and the findings with their paths.

#include "Orrelin/LibraryHealthView/LibraryHealthViewModel.h"

#include <QAbstractButton>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace qel {

namespace platform {
class FileViewer;
}

// One kind's tile: its symbol, its number and its title; it narrows the list to the kind.
class HealthKindTile final : public QAbstractButton {
    Q_OBJECT
public:
    HealthKindTile(LibraryHealthViewModel::Kind kind, QWidget* parent = nullptr);
    void setState(int count, const QString& number, bool focused);
    LibraryHealthViewModel::Kind kind() const { return kind_; }
    bool focused() const { return focused_; }
    const QString& number() const { return number_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static int contentHeight();
    LibraryHealthViewModel::Kind kind_;
    int count_ = 0;
    QString number_;
    bool focused_ = false;
};

class LibraryHealthView final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        // The folder chooser; none when the user cancels. Unset: the desktop's folder dialog.
        std::function<std::optional<std::filesystem::path>()> chooseFolder;
        LibraryHealthViewModel::Services model;
    };

    LibraryHealthView(Store& store, QSettings& preferences, platform::FileViewer& fileViewer,
                      Services services = {}, QWidget* parent = nullptr);

    LibraryHealthViewModel& model() { return *model_; }
    HealthKindTile* tile(LibraryHealthViewModel::Kind kind) const;
    // Opens the folder chooser and checks the chosen folder.
    void chooseFolder();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void rebuildControls();
    void rebuildList();
    QWidget* usageSection(const LibraryHealth::AbletonUsage& usage);
    QWidget* kindSection(LibraryHealthViewModel::Kind kind);
    QWidget* findingRow(const LibraryHealth::Finding& finding);
    QWidget* pathLine(const std::string& path);

    LibraryHealthViewModel* model_;
    platform::FileViewer& fileViewer_;
    Services services_;
    bool appeared_ = false;
    QHBoxLayout* controls_ = nullptr;
    QLabel* lastFolder_ = nullptr;
    std::vector<HealthKindTile*> tiles_;
    QLabel* error_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* list_ = nullptr;
};

} // namespace qel
