#pragma once
// The library window's toolbar row: sidebar toggle, back and forward, the centre actions
// (purchase, scan menu, vault lock) and the details toggle, placed for the window and sidebar
// widths. The narrow library column adds the tools menu and the widen button at the trailing end.

#include "Orrelin/MainWindow/Window/MainWindowActions.h"
#include "Orrelin/MainWindow/Window/MainWindowLayout.h"

#include <QWidget>

class QMenu;

namespace qel {

class ToolbarSymbolButton;
class VaultLockButton;

class MainWindowToolbar : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 40;
    // Where the row's content begins: the window's leading edge, as there are no window buttons
    // inside the content here.
    static constexpr double inset = 0;
    static constexpr int actionSpacing = 10;

    MainWindowToolbar(MainWindowActions actions, QWidget* parent = nullptr);

    void apply(const MainWindowLayout& layout, bool canGoBack, bool canGoForward);

    // The scan menu's entries are the browser's; it is empty until they are added.
    QMenu* scanMenu() const { return scanMenu_; }
    // The tools menu's entries are the narrow library's, as is what the widen button does.
    QMenu* toolsMenu() const { return toolsMenu_; }

    ToolbarSymbolButton* sidebarToggle() const { return sidebar_; }
    ToolbarSymbolButton* backButton() const { return back_; }
    ToolbarSymbolButton* forwardButton() const { return forward_; }
    ToolbarSymbolButton* purchaseButton() const { return purchase_; }
    ToolbarSymbolButton* scanButton() const { return scan_; }
    VaultLockButton* vaultLockButton() const { return vaultLock_; }
    ToolbarSymbolButton* detailsToggle() const { return details_; }
    ToolbarSymbolButton* toolsButton() const { return tools_; }
    ToolbarSymbolButton* widenButton() const { return widen_; }

    QSize sizeHint() const override { return {800, height}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    MainWindowActions actions_;
    ToolbarSymbolButton* sidebar_;
    ToolbarSymbolButton* back_;
    ToolbarSymbolButton* forward_;
    QWidget* centre_;
    ToolbarSymbolButton* purchase_;
    ToolbarSymbolButton* scan_;
    QMenu* scanMenu_;
    VaultLockButton* vaultLock_;
    ToolbarSymbolButton* details_;
    ToolbarSymbolButton* tools_;
    QMenu* toolsMenu_;
    ToolbarSymbolButton* widen_;
    double sidebarWidth_ = 0;
};

} // namespace qel
