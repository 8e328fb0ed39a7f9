#pragma once
// The "Tresor" card of the inspector as drawn on screen: the header, the locked, loading, failed
// and editing contents and the notice, all from the section and editor models. It keeps no state
// of its own; every change of the models draws it anew.

#include <QWidget>
#include <functional>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qel {

class StudioPrimaryButton;
class VaultEditor;
class VaultSection;

class VaultSectionView final : public QWidget {
    Q_OBJECT
public:
    // Both models outlive the view. The view tells the section when it is shown and hidden.
    VaultSectionView(VaultSection& section, VaultEditor& editor, QWidget* parent = nullptr);
    ~VaultSectionView() override;

    // Draws the models' present state.
    void refresh();

    // For the tests: the buttons and inputs by their texts.
    StudioPrimaryButton* unlockButton() const { return unlock_; }
    QPushButton* otherOptionsButton() const { return otherOptions_; }
    QPushButton* lockButton() const { return lock_; }
    QPushButton* retryButton() const { return retry_; }
    StudioPrimaryButton* saveButton() const { return save_; }
    QLabel* noticeLabel() const { return notice_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildLocked();
    QWidget* buildEditor();

    VaultSection& section_;
    VaultEditor& editor_;
    std::vector<std::function<void()>> refreshers_;
    bool refreshing_ = false;

    QLabel* symbol_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* locked_ = nullptr;
    QWidget* loading_ = nullptr;
    QWidget* failed_ = nullptr;
    QWidget* editing_ = nullptr;
    QLabel* notice_ = nullptr;
    StudioPrimaryButton* unlock_ = nullptr;
    QPushButton* otherOptions_ = nullptr;
    QPushButton* lock_ = nullptr;
    QPushButton* retry_ = nullptr;
    StudioPrimaryButton* save_ = nullptr;
};

} // namespace qel
