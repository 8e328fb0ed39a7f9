/*
 * Ties a button and its popover to the shared adding state and the current folder. A click sets
 * the state, and refresh() opens the popover when both state and folder are present and closes it
 * otherwise. Closing works in two ways: closePopover() leaves the state untouched, while a popover
 * closed by the user is noticed in eventFilter(), which clears it.
 */
#include "Orrelin/MainWindow/Folders/FolderAddButton.h"

#include "Orrelin/MainWindow/Folders/FolderAddPopoverView.h"
#include "Orrelin/MainWindow/Sidebar/SidebarSelection.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioPrimaryButtonStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScreen>
#include <algorithm>

namespace qel {

QString FolderAddButton::title() {
    return localized(QStringLiteral("Plugins hinzufügen"));
}

QString FolderAddButton::helpText() {
    return localized(
        QStringLiteral("Plugins per Suche in diesen Ordner legen. Karten lassen sich auch auf den "
                       "Ordner in der Seitenleiste ziehen."));
}

std::optional<std::string> FolderAddButton::folderID(const ContentViewState& state, const Library& library) {
    if (const PluginFolder* folder = sidebar::activeFolder(state, library))
        return folder->id;
    return std::nullopt;
}

FolderAddButton::FolderAddButton(Store& store, Binding<bool> adding, std::function<bool()> showSystem,
                                 QWidget* parent)
    : QWidget(parent), store_(store), adding_(std::move(adding)), showSystem_(std::move(showSystem)),
      button_(new StudioPrimaryButton(title(), this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(button_);
    button_->setSymbol(symbol);
    button_->setToolTip(helpText());
    connect(button_, &QPushButton::clicked, this, [this] {
        adding_.set(true);
        refresh();
    });
    setVisible(false);
}

void FolderAddButton::setFolder(std::optional<std::string> folderID) {
    // An open popover was built for the old folder. It is closed without clearing the adding
    // state, so the refresh() below opens a new one for the new folder if the state is still set.
    if (folderID_ != folderID)
        closePopover();
    folderID_ = std::move(folderID);
    setVisible(folderID_.has_value());
    refresh();
}

void FolderAddButton::refresh() {
    if (adding_.get() && folderID_)
        openPopover();
    else
        closePopover();
}

void FolderAddButton::openPopover() {
    if (popover_)
        return;
    // refresh() has checked that there is a folder; without one this dereference would be
    // undefined.
    popover_ = new FolderAddPopoverView(store_, *folderID_, showSystem_ ? showSystem_() : false, this);
    popover_->setWindowFlags(Qt::Popup);
    popover_->setAttribute(Qt::WA_DeleteOnClose);
    popover_->installEventFilter(this);
    // A window of its own takes no palette from its parent; the scheme it finds through the parent.
    popover_->setPalette(StudioAppearance::palette(StudioAppearance::scheme(this)));
    // The size must be settled first, as the position is computed from it.
    popover_->adjustSize();
    const QRect buttonOnScreen(button_->mapToGlobal(QPoint(0, 0)), button_->size());
    const QScreen* screen = button_->screen();
    popover_->move(popoverPosition(buttonOnScreen, popover_->size(),
                                   screen ? screen->availableGeometry()
                                          : QRect(buttonOnScreen.topLeft(), popover_->size())));
    popover_->show();
    popover_->queryField()->setFocus(Qt::PopupFocusReason);
}

QPoint FolderAddButton::popoverPosition(const QRect& buttonOnScreen, const QSize& popover,
                                        const QRect& screen) {
    // center() of an even width falls half a pixel short, hence the 1: a button at 100 with a
    // width of 40 has its centre at 119, and a popover 200 wide starts at 120 - 100 = 20.
    int x = buttonOnScreen.center().x() + 1 - popover.width() / 2;
    int y = buttonOnScreen.top() - popoverGap - popover.height();
    // bottom() is the last row inside the rectangle, hence the 1. A button at 100 with a height of
    // 30 and a popover 300 high give 100 - 6 - 300 = -206, above a screen starting at 0, so the
    // popover goes to 129 + 1 + 6 = 136.
    if (y < screen.top())
        y = buttonOnScreen.bottom() + 1 + popoverGap;
    // A popover taller than the room on either side keeps its top edge on the screen.
    y = std::max(screen.top(), std::min(y, screen.bottom() + 1 - popover.height()));
    // The left edge wins when the popover is wider than the screen.
    x = std::max(screen.left(), std::min(x, screen.right() + 1 - popover.width()));
    return {x, y};
}

void FolderAddButton::closePopover() {
    if (!popover_)
        return;
    FolderAddPopoverView* closing = popover_;
    // The pointer is cleared and the filter removed before close(), so the close event does not
    // reach eventFilter() and reset the adding state. The popover deletes itself afterwards.
    popover_ = nullptr;
    closing->removeEventFilter(this);
    closing->close();
}

bool FolderAddButton::eventFilter(QObject* watched, QEvent* event) {
    // Closing brings a close and a hide event. The first one clears popover_, so the second no
    // longer matches and the state is written once.
    if (watched == popover_ && (event->type() == QEvent::Close || event->type() == QEvent::Hide)) {
        // Closed by a click outside or Escape: the state follows.
        popover_ = nullptr;
        adding_.set(false);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qel
