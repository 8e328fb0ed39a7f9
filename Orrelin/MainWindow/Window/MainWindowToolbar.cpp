/*
 * Builds the toolbar's buttons once, then adapts them to whatever layout it is handed. Clicks run
 * the matching callback in the stored actions or pop up a menu. apply() sets which buttons show
 * and are enabled, keeps the sidebar width and ends in place(), which positions everything by
 * hand; only the centre group uses a Qt layout. A resize calls place() again with the kept width,
 * so no new layout value is needed for it.
 */
#include "Orrelin/MainWindow/Window/MainWindowToolbar.h"

#include "Orrelin/MainWindow/Browser/NarrowLibrary.h"
#include "Orrelin/MainWindow/Window/ToolbarSymbolButton.h"
#include "Orrelin/MainWindow/Window/VaultLockButton.h"
#include "Orrelin/MainWindow/Window/WorkspaceToolbarLayout.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qel {

namespace {

// An empty std::function throws when called, so an action left unset makes its button do nothing
// instead.
void run(const std::function<void()>& action) {
    if (action)
        action();
}

} // namespace

MainWindowToolbar::MainWindowToolbar(MainWindowActions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
    // Inside this class the bare name height is the constant 40, which hides QWidget::height();
    // calls such as scan_->height() still ask the widget.
    setFixedHeight(height);
    const QString sidebarLabel = localized(QStringLiteral("Seitenleiste ein-/ausblenden"));
    sidebar_ = new ToolbarSymbolButton("sidebar.left", sidebarLabel, sidebarLabel, {32, 28}, this);
    back_ =
        new ToolbarSymbolButton("chevron.left", localized(QStringLiteral("Zurück")),
                                localized(QStringLiteral("Zurück zur vorherigen Ansicht")), {26, 28}, this);
    // Set after construction because the button's constructor calls setText(), which replaces the
    // shortcut with the label's mnemonic, or with none. A disabled button ignores its shortcut, so
    // this follows canGoBack too.
    back_->setShortcut(QKeySequence(QStringLiteral("Ctrl+[")));
    forward_ =
        new ToolbarSymbolButton("chevron.right", localized(QStringLiteral("Vorwärts")),
                                localized(QStringLiteral("Vorwärts zur nächsten Ansicht")), {26, 28}, this);
    forward_->setShortcut(QKeySequence(QStringLiteral("Ctrl+]")));

    centre_ = new QWidget(this);
    auto* row = new QHBoxLayout(centre_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(actionSpacing);
    purchase_ =
        new ToolbarSymbolButton("plus", localized(QStringLiteral("Kauf erfassen")),
                                localized(QStringLiteral("Kauf oder Bundle erfassen")), {30, 28}, centre_);
    scan_ = new ToolbarSymbolButton("arrow.triangle.2.circlepath", localized(QStringLiteral("Scannen")),
                                    localized(QStringLiteral("Scannen, Bilder suchen und Berichte öffnen")),
                                    {30, 28}, centre_);
    // The button is the menu's parent and deletes it; the same holds for the tools menu below.
    scanMenu_ = new QMenu(scan_);
    vaultLock_ = new VaultLockButton(centre_);
    row->addWidget(purchase_);
    row->addWidget(scan_);
    row->addWidget(vaultLock_);

    const QString detailsLabel = localized(QStringLiteral("Details ein-/ausblenden"));
    details_ = new ToolbarSymbolButton("sidebar.right", detailsLabel, detailsLabel, {32, 28}, this);

    const QString toolsLabel = localized(NarrowLibrary::toolsTitle);
    tools_ = new ToolbarSymbolButton(NarrowLibrary::toolsSymbol, toolsLabel, toolsLabel, {30, 28}, this);
    toolsMenu_ = new QMenu(tools_);
    const QString widenLabel = localized(NarrowLibrary::widenTitle);
    widen_ = new ToolbarSymbolButton(NarrowLibrary::widenSymbol, widenLabel, widenLabel, {30, 28}, this);
    // Hidden explicitly, so showing the toolbar does not bring these two up before apply() has
    // seen a narrow layout.
    tools_->hide();
    widen_->hide();

    connect(sidebar_, &QAbstractButton::clicked, this, [this] { run(actions_.toggleSidebar); });
    connect(back_, &QAbstractButton::clicked, this, [this] { run(actions_.navigateBack); });
    connect(forward_, &QAbstractButton::clicked, this, [this] { run(actions_.navigateForward); });
    connect(purchase_, &QAbstractButton::clicked, this, [this] { run(actions_.recordPurchase); });
    // The menu opens with its corner at the button's lower left, (0, 28) in button coordinates.
    // popup() returns at once, so the click handler does not wait for a choice.
    connect(scan_, &QAbstractButton::clicked, this,
            [this] { scanMenu_->popup(scan_->mapToGlobal(QPoint(0, scan_->height()))); });
    connect(vaultLock_, &QAbstractButton::clicked, this, [this] { run(actions_.lockVault); });
    connect(details_, &QAbstractButton::clicked, this, [this] { run(actions_.toggleDetails); });
    connect(tools_, &QAbstractButton::clicked, this,
            [this] { toolsMenu_->popup(tools_->mapToGlobal(QPoint(0, tools_->height()))); });
}

void MainWindowToolbar::apply(const MainWindowLayout& layout, bool canGoBack, bool canGoForward) {
    // Kept for place(), which also runs from resizeEvent(), where no layout is at hand.
    sidebarWidth_ = layout.toolbarSidebarWidth;
    sidebar_->setVisible(layout.showsSidebarToggle);
    back_->setEnabled(canGoBack);
    forward_->setEnabled(canGoForward);
    // An action missing from the list hides its button; an empty list hides all three.
    const auto shows = [&](CenterAction action) {
        return std::find(layout.actions.begin(), layout.actions.end(), action) != layout.actions.end();
    };
    purchase_->setVisible(shows(CenterAction::purchase));
    scan_->setVisible(shows(CenterAction::scanMenu));
    vaultLock_->setVisible(shows(CenterAction::vaultLock));
    details_->setVisible(layout.showsDetailsToggle);
    details_->setEnabled(layout.detailsToggleEnabled);
    tools_->setVisible(layout.showsNarrowLibraryItems);
    widen_->setVisible(layout.showsNarrowLibraryItems);
    // Has to come last: the centre group's width depends on which of its buttons are visible.
    place();
}

// Reads only the current width, the kept sidebar width and the buttons' sizes, so it can be
// repeated at any time.
void MainWindowToolbar::place() {
    const auto geometry = WorkspaceToolbarLayout::compute(width(), sidebarWidth_, inset);
    // A button with a size hint 28 high lands at (40 - 28) / 2 = 6.
    const auto middle = [&](QWidget* w) { return (height - w->sizeHint().height()) / 2; };
    sidebar_->move(static_cast<int>(std::lround(std::max(0.0, geometry.sidebarButtonX))), middle(sidebar_));
    const int historyX = static_cast<int>(std::lround(geometry.historyX));
    back_->move(historyX, middle(back_));
    // Forward starts where back ends, without a gap: with back 26 wide at x 100, forward sits at
    // 126.
    forward_->move(historyX + back_->width(), middle(forward_));
    // Shrinks the group to its visible buttons before its width is read. With only purchase and
    // scan shown it is 30 + 10 + 30 = 70 wide and starts (160 - 70) / 2 = 45 into the frame.
    centre_->adjustSize();
    // The actions keep their ideal size, centred in their 160-wide frame.
    const double centreX = geometry.actionsX + (WorkspaceToolbarLayout::actionsWidth - centre_->width()) / 2;
    centre_->move(static_cast<int>(std::lround(centreX)), (height - centre_->height()) / 2);
    details_->move(width() - 10 - details_->width(), middle(details_));
    // Only in the narrow layout, where the details toggle is away.
    widen_->move(width() - 10 - widen_->width(), middle(widen_));
    // Measured from the widen button, so that one must be moved first. In a toolbar 800 wide,
    // widen is at 760 and tools at 760 - 4 - 30 = 726.
    tools_->move(widen_->x() - 4 - tools_->width(), middle(tools_));
}

void MainWindowToolbar::paintEvent(QPaintEvent*) {
    const auto scheme = StudioAppearance::scheme(this);
    QPainter painter(this);
    painter.fillRect(rect(), Studio::canvas.resolve(scheme));
    // The separator takes the bottom pixel row, y 39, over the background painted before it.
    painter.fillRect(QRect(0, height - 1, width(), 1), Studio::border.resolve(scheme));
}

void MainWindowToolbar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

} // namespace qel
