#pragma once
// The sheet over UnusedPluginFilesViewModel: 680 × 540, the detected DAWs, the hints, the keep
// option, the list of bundles (several may be selected), the last move's message and the buttons;
// the move asks first in an alert. While a move runs the sheet cannot be closed.

#include "Orrelin/CleanupView/UnusedPluginFilesViewModel.h"
#include "Orrelin/StyleKit/StudioSheet.h"

#include <memory>

class QCheckBox;
class QLabel;
class QListWidget;
class QMessageBox;
class QPushButton;
class QStackedWidget;

namespace qel {

namespace platform {
class SystemAppearance;
}
class StudioEmptyState;

class UnusedPluginFilesView : public StudioSheet {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 680;
    static constexpr int sheetHeight = 540;

    UnusedPluginFilesView(Store& store, QSettings& preferences, UnusedPluginFilesServices services,
                          platform::SystemAppearance* appearance, QWidget* parent = nullptr);
    ~UnusedPluginFilesView() override;

    UnusedPluginFilesViewModel& model() { return *model_; }
    QCheckBox* keepBox() const { return keep_; }
    QListWidget* list() const { return list_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* trashButton() const { return trash_; }
    // The confirmation while it is shown.
    QMessageBox* confirmation() const { return alert_; }
    // The first review, as the sheet starts it when it shows.
    void start();

protected:
    void restyle() override;
    void escapePressed() override;
    void reject() override;

private:
    void refresh();
    void confirm();

    std::unique_ptr<UnusedPluginFilesViewModel> model_;
    QLabel* title_;
    QLabel* daws_;
    QLabel* hint_;
    QLabel* wrappers_;
    QLabel* incomplete_;
    QCheckBox* keep_;
    QStackedWidget* main_;
    QLabel* progress_;
    StudioEmptyState* empty_;
    QListWidget* list_;
    QLabel* message_;
    QPushButton* close_;
    QPushButton* trash_;
    QMessageBox* alert_ = nullptr;
    bool filling_ = false;
    bool started_ = false;
};

} // namespace qel
