#pragma once
// The scan setup sheet: the title, the scrolling choices (rebuilt from the setup's items after
// every change) and the footer with "Abbrechen" and the start button. The first-run setup closes
// only through its start button.

#include "Orrelin/ScanSetupView/ScanSetup.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace qel {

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
    void rebuild();
    QWidget* build(const ScanSetupItem& item);
    void act(const ScanSetupItem& item, bool checked);
    void restyle();
    void fit();
    // The scrolling content's height at the sheet's width.
    int contentHeight() const;

    std::unique_ptr<ScanSetup> setup_;
    QLabel* title_;
    QScrollArea* scroll_;
    QWidget* content_;
    QVBoxLayout* items_;
    QPushButton* cancel_;
    QPushButton* start_;
    QLayout* footer_ = nullptr;
    bool panelOpen_ = false;
};

} // namespace qel
