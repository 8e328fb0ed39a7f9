/*
 * Shows the sidebar rows in one list view and routes input to the navigation, which holds the rows
 * and carries out what a click, key, menu entry or drop means. refresh() pulls the input from the
 * source, rebuilds the rows only when they differ and then redraws. User actions end in changed(),
 * which repaints and emits activated() for the owner. The maker filter is a real widget laid over
 * its row, so it has to be placed again whenever layout, scrolling, size or visibility changes.
 */
#include "Orrelin/MainWindow/Sidebar/SidebarView.h"

#include "Orrelin/MainWindow/Search/PluginSearchInputField.h"
#include "Orrelin/MainWindow/Sidebar/SidebarDelegate.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/MenuText.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioSearchField.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

namespace qel {

namespace {

// Writing also refreshes the view, because the rows depend on the filter text. The binding holds
// the view by reference and must not outlive it.
Binding<QString> manufacturerText(SidebarView& view) {
    return {[&view] { return QString::fromStdString(view.navigation().manufacturerSearch()); },
            [&view](const QString& text) {
                view.navigation().setManufacturerSearch(text.toStdString());
                view.refresh();
            }};
}

} // namespace

SidebarView::SidebarView(SidebarBindings bindings, SidebarActions actions,
                         std::function<SidebarInput()> source, Scheduler& scheduler, QWidget* parent)
    : QListView(parent), navigation_(std::move(bindings), std::move(actions)), source_(std::move(source)) {
    setObjectName(QStringLiteral("library-sidebar"));
    model_ = new SidebarListModel(navigation_, this);
    delegate_ = new SidebarDelegate(*this);
    setModel(model_);
    setItemDelegate(delegate_);
    // Qt's own selection stays off, since the chosen row comes from the navigation; two selections
    // could drift apart.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(false);
    // Without tracking, Qt reports moves only while a button is held, and hovering would not
    // follow the pointer.
    setMouseTracking(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDropIndicatorShown(false);
    setFocusPolicy(Qt::StrongFocus);
    // The column behind draws the background.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);

    filterInput_ =
        new PluginSearchInputField(PluginSearchInput::makerFilter(manufacturerText(*this)), scheduler);
    filterInput_->setMinimumWidth(0);
    filter_ = new StudioSearchFieldWidget(filterInput_, true,
                                          localized(QStringLiteral("Herstellerfilter leeren")), viewport());
    // The clear button sets the field's text without an edit; the filter must follow it too.
    connect(filterInput_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // After a typed edit the navigation may already hold this text. The comparison then avoids
        // a second write and the refresh that comes with it.
        if (QString::fromStdString(navigation_.manufacturerSearch()) != text)
            manufacturerText(*this).set(text);
    });
    refresh();
}

SidebarView::~SidebarView() = default;

void SidebarView::refresh() {
    // Typing in the maker filter refreshes from inside a refresh's field update; once is enough.
    if (refreshing_)
        return;
    refreshing_ = true;
    // Most refreshes follow a change of the window's selection, which the rows do not hold: those
    // keep the rows and only redraw.
    SidebarInput next = source_ ? source_() : SidebarInput{};
    const bool sameRows = next.listsSameRowsAs(shown_);
    if (!sameRows) {
        // The model gets the input before it is moved into shown_; the other way round it would
        // read a moved-from object.
        model_->setInput(next);
        shown_ = std::move(next);
    }
    // Runs even when the rows are unchanged, so the field can take up a filter text set elsewhere.
    // Its position depends on the rows, and is therefore renewed only after they were rebuilt.
    syncFilter();
    if (!sameRows)
        placeFilter();
    viewport()->update();
    refreshing_ = false;
}

// Passing `this` as context ends the connections when the view is destroyed, so the lambdas cannot
// run on a dead view.
void SidebarView::follow(Store& store) {
    connect(&store.document(), &LibraryDocument::libraryChanged, this, [this] { refresh(); });
    connect(&store.hosts(), &HostData::installedDAWsChanged, this, [this] { refresh(); });
    connect(&store.requests(), &UIRequests::workspaceToolChanged, this, [this] { refresh(); });
}

// Rows without a key never match, because an empty optional is unequal to any string, the empty
// one included.
int SidebarView::rowOf(const std::string& key) const {
    const auto& rows = navigation_.rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].key == key)
            return static_cast<int>(i);
    return -1;
}

// The repaint comes first and does not depend on the owner: it happens even if nothing is
// connected to activated().
void SidebarView::changed() {
    viewport()->update();
    emit activated();
}

void SidebarView::syncFilter() {
    PluginSearchInput input = PluginSearchInput::makerFilter(manufacturerText(*this));
    filterInput_->update(std::move(input));
}

void SidebarView::placeFilter() {
    // Layout runs already while the base class is set up, before the field exists. A hidden list
    // places it when shown: asking for a row's place lays out every row, at a width still to come.
    if (!filter_ || !isVisible())
        return;
    // Stays -1 when the current rows have no filter row; the field is then hidden instead of left
    // lying over another row.
    int at = -1;
    const auto& rows = navigation_.rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].kind == SidebarRowKind::makerFilter)
            at = static_cast<int>(i);
    if (at < 0) {
        filter_->hide();
        return;
    }
    const QRect row = visualRect(model_->index(at));
    // Ten points wider than the row's content on each side, three points free above and below.
    const int inset = static_cast<int>(SidebarDelegate::contentInset) - 10;
    // A row 30 points high gives a field 24 high. The lower bounds keep very small rows from
    // producing negative sizes.
    filter_->setGeometry(row.left() + inset, row.top() + 3, std::max(0, row.width() - 2 * inset),
                         std::max(0, row.height() - 6));
    filter_->show();
}

void SidebarView::updateGeometries() {
    QListView::updateGeometries();
    placeFilter();
}

// visualRect is relative to the viewport and shifts with the scroll position, so the field's place
// is worked out again after the base class has scrolled.
void SidebarView::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    placeFilter();
}

// placeFilter does nothing while the list is hidden, so this is where a field skipped until now
// gets its place.
void SidebarView::showEvent(QShowEvent* event) {
    QListView::showEvent(event);
    placeFilter();
}

void SidebarView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // Rows take the new width.
    scheduleDelayedItemsLayout();
    placeFilter();
}

// Only the left button acts on rows. Other presses are consumed here, and a context menu arrives
// through contextMenuEvent instead.
void SidebarView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    const auto* row = model_->row(index);
    if (!row) {
        event->accept();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const auto at = static_cast<std::size_t>(index.row());
    if (auto maker = navigation_.manufacturerRow(at)) {
        maker->setHovering(true);
        // The star goes first: a press inside its rectangle returns before activate() is reached,
        // so it does not also count as a click on the row.
        if (SidebarDelegate::starRect(visualRect(index), *row).contains(event->position())) {
            maker->pressStar();
            event->accept();
            changed();
            return;
        }
    }
    navigation_.activate(at);
    event->accept();
    changed();
}

void SidebarView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void SidebarView::mouseDoubleClickEvent(QMouseEvent* event) {
    // A second click counts as a click of its own ("Alle Plugins" clears on every click).
    mousePressEvent(event);
}

void SidebarView::mouseMoveEvent(QMouseEvent* event) {
    // Over empty space indexAt gives an invalid index whose row is -1, which clears the hover.
    setHovered(indexAt(event->position().toPoint()).row());
    event->accept();
}

void SidebarView::setHovered(int row) {
    if (row == hovered_)
        return;
    const int before = hovered_;
    hovered_ = row;
    // Repaints just the row that loses the mark and the one that gains it. Going from row 3 to 5
    // updates those two; going from 3 to -1 updates row 3 alone.
    for (int r : {before, row})
        if (r >= 0)
            viewport()->update(visualRect(model_->index(r)));
}

void SidebarView::setDropRow(int row) {
    if (row == dropRow_)
        return;
    const int before = dropRow_;
    dropRow_ = row;
    for (int r : {before, row})
        if (r >= 0)
            viewport()->update(visualRect(model_->index(r)));
}

void SidebarView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
        // Down passes true and Up false. The list then scrolls to whatever row is selected
        // afterwards, and changed() follows whether or not the step moved anything.
        navigation_.step(event->key() == Qt::Key_Down);
        if (auto selected = navigation_.selectedIndex())
            scrollTo(model_->index(static_cast<int>(*selected)));
        changed();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

// The caller owns the menu. It also has the view as parent, which is no conflict: a QObject
// deleted before its parent removes itself from the parent's children.
std::unique_ptr<QMenu> SidebarView::contextMenuFor(int row) {
    if (row < 0)
        return nullptr;
    auto items = navigation_.contextMenu(static_cast<std::size_t>(row));
    if (items.empty())
        return nullptr;
    auto menu = std::make_unique<QMenu>(this);
    for (auto& item : items) {
        if (item.separator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(menuText(localized(item.title)));
        action->setProperty("destructive", item.destructive);
        // The lambda keeps its own copy of the callback, since `items` is gone by the time an
        // entry is triggered.
        auto run = item.run;
        connect(action, &QAction::triggered, this, [this, run] {
            if (run)
                run();
            changed();
        });
    }
    return menu;
}

void SidebarView::contextMenuEvent(QContextMenuEvent* event) {
    auto menu = contextMenuFor(indexAt(event->pos()).row());
    if (!menu)
        return;
    // exec() returns only after the menu has closed, so the menu can be destroyed at the end of
    // this function.
    menu->exec(event->globalPos());
}

bool SidebarView::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::Leave:
        // No move event arrives once the pointer has left the viewport, so the last hovered row
        // would stay marked without this.
        setHovered(-1);
        break;
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        // An invalid index has row -1, which would turn into a huge number when cast to size_t. It
        // is raised to 0 for the lookup, and the isValid() test then discards the answer for row
        // 0.
        if (auto maker = navigation_.manufacturerRow(static_cast<std::size_t>(std::max(0, index.row())));
            maker && index.isValid()) {
            maker->setHovering(true);
            if (SidebarDelegate::starRect(visualRect(index), *model_->row(index)).contains(help->pos())) {
                QToolTip::showText(help->globalPos(), maker->starHelp(), viewport());
                // Returning true ends the handling here; elsewhere on the row the base class deals
                // with the tooltip.
                return true;
            }
        }
        break;
    }
    default:
        break;
    }
    return QListView::viewportEvent(event);
}

void SidebarView::paintEvent(QPaintEvent* event) {
    // Set before the base class paints, because that call is what draws the rows, and cleared
    // right after so that no later caller sees an outdated scheme.
    paintingScheme_ = StudioAppearance::scheme(this);
    QListView::paintEvent(event);
    paintingScheme_.reset();
}

// Only the kind of data is tested on entry. Whether a row takes it is decided in dragMoveEvent, as
// the row changes with the pointer.
void SidebarView::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void SidebarView::dragMoveEvent(QDragMoveEvent* event) {
    const int row = indexAt(event->position().toPoint()).row();
    if (row >= 0 && event->mimeData()->hasText() &&
        navigation_.acceptsDrop(static_cast<std::size_t>(row), {event->mimeData()->text().toStdString()})) {
        // Folder rows light up; the new-folder button shows nothing while a drag is over it.
        const auto* r = model_->row(row);
        setDropRow(r && r->kind == SidebarRowKind::item ? row : -1);
        event->acceptProposedAction();
        return;
    }
    setDropRow(-1);
    event->ignore();
}

void SidebarView::dragLeaveEvent(QDragLeaveEvent* event) {
    setDropRow(-1);
    event->accept();
}

void SidebarView::dropEvent(QDropEvent* event) {
    // Qt sends no leave event after a drop, so the highlight is cleared here, before any of the
    // early exits.
    setDropRow(-1);
    const int row = indexAt(event->position().toPoint()).row();
    if (row < 0 || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    // The navigation decides whether the text is taken. A refusal is passed back to the drag
    // source as ignored and emits no activated().
    if (navigation_.drop(static_cast<std::size_t>(row), {event->mimeData()->text().toStdString()})) {
        event->acceptProposedAction();
        changed();
    } else {
        event->ignore();
    }
}

} // namespace qel
