#pragma once
// The group sheet: a modal dialog over the library window in which the user ticks the variants of
// one product and saves them as a user group, or as a folder instead. It draws the model and
// forwards every edit to it.

#include "Orrelin/PluginGroupEditor/PluginGroupEditor.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace qel {

class Scheduler;
class Store;
class StudioPrimaryButton;
namespace platform {
class SystemAppearance;
}

class PluginGroupEditorView : public QDialog {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 620;
    static constexpr int sheetHeight = 600;

    // Closing the sheet (by a save, a folder, "Abbrechen" or Escape) also ends the store's
    // `groupingPlugin` when it still names this plug-in.
    PluginGroupEditorView(Store& store, Scheduler& scheduler, platform::SystemAppearance& appearance,
                          Plugin plugin, QWidget* parent = nullptr);
    ~PluginGroupEditorView() override;

    PluginGroupEditor& model() { return *model_; }
    QLineEdit* nameField() const { return name_; }
    QLineEdit* searchField() const { return search_; }
    QLabel* countLabel() const { return count_; }
    QWidget* warningBox() const;
    QPushButton* folderButton() const { return folder_; }
    QListView* candidateList() const { return list_; }
    QPushButton* cancelButton() const { return cancel_; }
    StudioPrimaryButton* saveButton() const { return save_; }

    // Draws everything again from the model and the store.
    void refresh();

    void done(int result) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Candidates;
    class CandidateDelegate;
    class WarningBox;

    void applyColors();
    void toggle(int row);

    Store& store_;
    std::unique_ptr<PluginGroupEditor> model_;
    QLabel* title_ = nullptr;
    QLabel* explanation_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLabel* count_ = nullptr;
    WarningBox* warning_ = nullptr;
    QPushButton* folder_ = nullptr;
    QListView* list_ = nullptr;
    Candidates* candidates_ = nullptr;
    QPushButton* cancel_ = nullptr;
    StudioPrimaryButton* save_ = nullptr;
};

} // namespace qel
