#pragma once
// The scan setup sheet: the title, the scrolling choices (brought up to date with the setup's items
// after every change, keeping the controls that stay) and the footer with "Abbrechen" and the start button.
// The first-run setup closes only through its start button.

#include "Orrelin/ScanSetupView/ScanSetup.h"

#include <QDialog>
#include <memory>
#include <vector>

class QButtonGroup;
class QLabel;
class QLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace qel {

class StudioSelectModel;

namespace platform {
class SystemAppearance;
}

class ScanSetupView : public QDialog {
    Q_OBJECT
public:
    // With the desktop's appearance the sheet applies the appearance setting itself, as sheets do.
    ScanSetupView(Store& store, ScanSetup::Input input, ProToolsScanSetup proTools = {},
                  platform::SystemAppearance* appearance = nullptr, QWidget* parent = nullptr);
    ~ScanSetupView() override;

    ScanSetup& setup() { return *setup_; }
    const ScanSetup& setup() const { return *setup_; }
    QLabel* titleLabel() const { return title_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* startButton() const { return start_; }
    QWidget* content() const { return content_; }
    // The visible height of the main screen, absent without one.
    static std::optional<int> visibleScreenHeight();

    // Opens the file panel for a test session; tests and other desktops may replace it.
    std::function<void(ScanSetupView& view)> openSessionPanel;

public slots:
    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Quitting the application closes every window; the first-run setup gives way to it.
    bool quitting_ = false;
    void refresh();
    // An item as the sheet shows it, with the parts its updates reach.
    struct Shown {
        ScanSetupItem item;
        QWidget* widget = nullptr;
        QLabel* label = nullptr;
        QLabel* icon = nullptr;
        QButtonGroup* buttons = nullptr;
        QVBoxLayout* body = nullptr; // a section's content
        std::vector<Shown> children;
    };
    void rebuild();
    void place(QVBoxLayout& layout, std::vector<Shown>& shown, const std::vector<ScanSetupItem>& items,
               QWidget* parent);
    Shown build(const ScanSetupItem& item, QWidget* parent);
    void update(Shown& shown, const ScanSetupItem& item);
    std::shared_ptr<StudioSelectModel> modeModel(const QString& heading);
    void act(ScanSetupItem::Control control, bool checked);
    void restyle();
    void fit();
    // The scrolling content's height at a width.
    int contentHeight(int width) const;

    std::unique_ptr<ScanSetup> setup_;
    QLabel* title_;
    QScrollArea* scroll_;
    QWidget* content_;
    QVBoxLayout* items_;
    std::vector<Shown> shown_;
    QPushButton* cancel_;
    QPushButton* start_;
    QLayout* footer_ = nullptr;
    bool panelOpen_ = false;
};

} // namespace qel
