#pragma once
// The panel "Archiv": archived makers and plug-ins with their buttons to show them again, the
// review of unneeded plug-in files (as a sheet) and the empty state. Rebuilt from the library on
// every change.

#include "Orrelin/CleanupView/CleanupViewModel.h"
#include "Orrelin/CleanupView/UnusedPluginFilesViewModel.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QSettings;
class QVBoxLayout;

namespace qel {

namespace platform {
class SystemAppearance;
}
class StudioEmptyState;
class UnusedPluginFilesView;

class CleanupView : public QWidget {
    Q_OBJECT
public:
    CleanupView(Store& store, QSettings& preferences, UnusedPluginFilesServices services,
                platform::SystemAppearance* appearance, QWidget* parent = nullptr);

    CleanupViewModel& model() { return model_; }
    QPushButton* reviewButton() const { return review_; }
    // The review sheet while it is shown.
    UnusedPluginFilesView* reviewSheet() const;
    bool reviewFiles() const;
    void showReview();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void rebuildRows();

    Store& store_;
    QSettings& preferences_;
    UnusedPluginFilesServices services_;
    platform::SystemAppearance* appearance_;
    CleanupViewModel model_;
    QLabel* title_;
    QPushButton* review_;
    QLabel* explanation_;
    StudioEmptyState* empty_;
    QScrollArea* scroll_;
    QWidget* rows_;
    QVBoxLayout* rowsLayout_;
    QPointer<UnusedPluginFilesView> sheet_;
};

} // namespace qel
