/*
 * Shows the browser's results on one of three stacked pages: an empty state, the tile grid or the
 * row list. A refresh computes the results from the window's state, loads them into the one model
 * both views read, and then picks the page. Clicks, keys, menus and drags come back as callbacks
 * that change the shared state or call the owner's actions, and state changes are then reported
 * through the changed action. The delegates and the model have to outlive the two views, which
 * sets the order of both construction and destruction.
 */
#include "Orrelin/MainWindow/Results/BrowserResultsView.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace qel {

namespace {

// The empty state's column: at most 460 wide and centred, by the margins of its layout.
class EmptyResultsPage final : public QWidget {
public:
    using QWidget::QWidget;
    static constexpr int columnWidth = 460;
    static constexpr int minimumMargin = 24;

    // The centring margins follow the width: the least width is the column's between the smallest
    // margins, whatever width the page had last.
    QSize minimumSizeHint() const override {
        QSize size = QWidget::minimumSizeHint();
        if (const QLayout* column = layout()) {
            const QMargins margins = column->contentsMargins();
            // Takes the current side margins out of the hint and puts the two smallest back. At a
            // page width of 1000 the margins are 270 each, so 540 is removed and 48 added;
            // otherwise a page once made wide could not be narrowed again.
            size.rwidth() -= margins.left() + margins.right() - 2 * minimumMargin;
        }
        return size;
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        const int left = std::max(minimumMargin, (width() - columnWidth) / 2);
        // The right margin takes what is left after the column, so an odd width loses no pixel:
        // 601 gives 70 and 71 around 460. Below 508 the smallest margins win and the column itself
        // shrinks, so 480 gives 24, 432 and 24.
        const int right = std::max(minimumMargin, width() - columnWidth - left);
        if (layout())
            layout()->setContentsMargins(left, minimumMargin, right, minimumMargin);
        QWidget::resizeEvent(event);
    }
};

// The list's rows through the row delegate; a maker's heading painted here.
class ListItemDelegate final : public QStyledItemDelegate {
public:
    ListItemDelegate(BrowserResultsModel& model, PluginRowDelegate& rows, QObject* parent)
        : QStyledItemDelegate(parent), model_(model), rows_(rows) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const auto* item = model_.listItem(index.row());
        if (item && item->heading) {
            // The painter is shared with the other rows, so the font and pen set for a heading
            // must be restored before the next item is painted.
            painter->save();
            painter->setFont(Studio::headline());
            painter->setPen(Studio::primaryText.resolve(StudioAppearance::scheme(option.widget)));
            painter->drawText(option.rect.adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignBottom,
                              QString::fromStdString(*item->heading));
            painter->restore();
            return;
        }
        rows_.paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto* item = model_.listItem(index.row());
        if (item && item->heading)
            return QSize(200, 34);
        return rows_.sizeHint(option, index);
    }
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        const auto* item = model_.listItem(index.row());
        // Headings stop here and return false, so the row delegate never handles an event for an
        // item that has no row behind it.
        return item && !item->heading && rows_.editorEvent(event, model, option, index);
    }
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        const auto* item = model_.listItem(index.row());
        return item && !item->heading && rows_.helpEvent(event, view, option, index);
    }

private:
    BrowserResultsModel& model_;
    PluginRowDelegate& rows_;
};

} // namespace

BrowserResultsView::BrowserResultsView(BrowserResultsContext context, BrowserResultsActions actions,
                                       QWidget* parent)
    : QWidget(parent), context_(std::move(context)), actions_(std::move(actions)) {
    // The delegates come before the views because the views are given references to them. Both
    // take the model as the source of what they paint, and the list delegate wraps the row
    // delegate, so it has to be made last.
    tileDelegate_ = std::make_unique<PluginTileDelegate>(
        PluginTileDelegate::Context{context_.store, context_.artwork, context_.confirmations,
                                    context_.pasteboard, model_},
        cardActions());
    rowDelegate_ = std::make_unique<PluginRowDelegate>(
        PluginRowDelegate::Context{context_.store, context_.artwork, context_.pasteboard, model_},
        cardActions());
    listDelegate_ = std::make_unique<ListItemDelegate>(model_, *rowDelegate_, this);

    stack_ = new QStackedLayout(this);
    grid_ = new TileGridView(model_, *tileDelegate_, this);
    // The grid is given the address of the state's own set, so select() only has to change that
    // set and repaint; no second copy of the selection needs to be kept in step.
    grid_->setSelectedRows(&context_.state.selectedRows);
    grid_->setKeyboardSelect(
        [this](const std::string& id, bool command, bool shift) { select(id, command, shift); });
    // The header callbacks only write the state and report it. They do not refresh here, because
    // the window does that in answer to the changed action.
    grid_->setHeaderActions({
        [this](const ManufacturerHeader& header) {
            header.onlyThisMaker(context_.state);
            if (actions_.changed)
                actions_.changed();
        },
        [this](const ManufacturerHeader& header) {
            header.showAll(context_.state);
            if (actions_.changed)
                actions_.changed();
        },
        [this](const ManufacturerHeader& header, const std::string& category) {
            header.toggle(context_.state, category);
            if (actions_.changed)
                actions_.changed();
        },
    });
    list_ = new QListView(this);
    list_->setModel(&model_);
    list_->setItemDelegate(listDelegate_.get());
    // Qt's own selection is switched off because the selected rows live in the window's state,
    // where the grid and the list share them.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    // Without tracking, Qt delivers mouse moves only while a button is held down.
    list_->setMouseTracking(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->viewport()->setAutoFillBackground(false);
    // Needs both views to exist, since it attaches a drag and drop helper to each of them.
    setUpDragAndDrop();

    emptyPage_ = new EmptyResultsPage(this);
    auto* column = new QVBoxLayout(emptyPage_);
    // The two stretches centre the labels vertically. They take positions 0 and 4 with the three
    // labels between them, and refresh() relies on this when it inserts the folder button.
    column->addStretch();
    emptySymbol_ = new QLabel(emptyPage_);
    emptyTitle_ = new QLabel(emptyPage_);
    emptyTitle_->setFont(Studio::font(20, QFont::DemiBold));
    emptyTitle_->setWordWrap(true);
    emptyDescription_ = new QLabel(emptyPage_);
    emptyDescription_->setWordWrap(true);
    emptyDescription_->setObjectName(QStringLiteral("empty-description"));
    // The labels fill the column, so the wrapped lines get the height of the width they have.
    for (auto* label : {emptySymbol_, emptyTitle_, emptyDescription_}) {
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
    column->addStretch();
    stack_->addWidget(emptyPage_);
    stack_->addWidget(grid_);
    stack_->addWidget(list_);
}

BrowserResultsView::~BrowserResultsView() {
    // The views paint through the delegates: they go first.
    delete grid_;
    // Members are destroyed before the QWidget base deletes its children, so without these deletes
    // the delegates and the model would be gone while the views still existed. A deleted child
    // also leaves its parent, so it is not deleted twice.
    delete list_;
}

std::vector<std::string> BrowserResultsView::dragIDs(const std::string& rowID, const std::string& own) const {
    // The query and the order are built afresh for each drag, so the ids follow the selection and
    // filters at that moment and not those of the last refresh.
    LibraryQuery query(context_.state, context_.settings, context_.store);
    return CardOrder(query, context_.settings).dragIDs(rowID, own);
}

void BrowserResultsView::setUpDragAndDrop() {
    auto changed = [this] {
        if (actions_.changed)
            actions_.changed();
    };
    // Cards: plug-ins dropped on a user group's card join the group.
    gridDrops_ = new ItemViewDragDrop(
        *grid_, context_.store,
        [this](const QModelIndex& index) -> std::optional<ItemViewDragDrop::Item> {
            const auto* item = model_.gridItem(index.row());
            // Asking for the card makes it if it has not been drawn yet. A header, or a card whose
            // plug-in is gone, gives null and so cannot be dragged or dropped on.
            const auto* card = model_.card(index.row());
            if (!item || !card)
                return std::nullopt;
            // The ids and names are copied into the callbacks because the item and its card belong
            // to the model, and a refresh during the drag would replace them.
            const std::string rowID = item->cardID;
            const std::string own = card->plugin.id;
            ItemViewDragDrop::Item drag{[this, rowID, own] { return dragIDs(rowID, own); },
                                        card->family ? card->family->name : card->plugin.name,
                                        PluginTile::cornerRadius,
                                        {}};
            // Only families that are not automatic accept plug-ins; on other cards the drop
            // handler stays empty.
            if (card->family && !card->family->automatic) {
                const std::string familyID = card->family->id;
                const std::string name = card->family->name;
                drag.takePlugins = [this, familyID, name](const std::vector<std::string>& ids) {
                    context_.store.organisation().announceGroup(familyID, name, ids);
                };
            }
            return drag;
        },
        changed);
    listDrops_ = new ItemViewDragDrop(
        *list_, context_.store,
        [this](const QModelIndex& index) -> std::optional<ItemViewDragDrop::Item> {
            const auto* item = model_.listItem(index.row());
            if (!item || item->heading)
                return std::nullopt;
            return listDragItem(item->row, [this](const std::string& rowID, const std::string& own) {
                return dragIDs(rowID, own);
            });
        },
        changed);
}

ItemViewDragDrop::Item BrowserResultsView::listDragItem(const PluginListEntry& row, DragIDs dragIDs) {
    const auto& family = row.family;
    if (row.kind == PluginListEntry::Kind::family && family) {
        // The id to drag when the row is not part of a larger selection: the first member stands
        // for the family, so members a and b give a. A family without members falls back to its
        // own id.
        const std::string own = family->members.empty() ? family->id : family->members.front().id;
        const std::string rowID = row.rowID;
        return {[dragIDs, rowID, own] { return dragIDs(rowID, own); }, family->name, listRowCornerRadius, {}};
    }
    // A row without a plug-in still drags under its row id, with an empty name.
    const std::string id = row.plugin ? row.plugin->id : row.rowID;
    return {[dragIDs, id] { return dragIDs(id, id); },
            row.plugin ? row.plugin->name : std::string(),
            listRowCornerRadius,
            {}};
}

PluginCardActions BrowserResultsView::cardActions() {
    PluginCardActions a;
    a.select = [this](const std::string& id, bool command, bool shift) { select(id, command, shift); };
    a.open = [this](const Plugin& plugin, int tab) {
        if (actions_.open)
            actions_.open(plugin, tab);
    };
    a.findImages = [this](const Plugin& plugin) {
        if (actions_.findImages)
            actions_.findImages(plugin);
    };
    a.browseManufacturer = [this](const std::string& maker) {
        if (actions_.browseManufacturer)
            actions_.browseManufacturer(maker);
    };
    a.browseCategory = [this](const std::string& category) {
        if (actions_.browseCategory)
            actions_.browseCategory(category);
    };
    // The format filter is written to the state right here, unlike the maker and category
    // callbacks, which leave the change to the owner.
    a.browseFormat = [this](PluginFormat format) {
        context_.state.format = rawValue(format);
        if (actions_.changed)
            actions_.changed();
    };
    a.toggleExpansion = [this](const std::string& familyID) {
        auto expansion = familyExpansion(context_.state, familyID);
        expansion.set(!expansion.get());
        // The refresh comes before the report, so the rows already show the new expansion when the
        // owner hears of it.
        refresh();
        if (actions_.changed)
            actions_.changed();
    };
    a.contextMenu = [this](const std::string& id, const QPoint& position) { contextMenu(id, position); };
    return a;
}

void BrowserResultsView::select(const std::string& rowID, bool command, bool shift) {
    if (model_.showsGrid()) {
        LibraryQuery query(context_.state, context_.settings, context_.store);
        // A shift selection needs the cards in their shown order, which is taken from the memoised
        // card order for the grid. The list's order is the one refresh() recorded, because its
        // rows are built separately.
        const auto order = CardOrder(query, context_.settings).visibleCardOrder();
        selectCard(context_.state, *order, rowID, command, shift);
        grid_->viewport()->update();
    } else {
        selectCard(context_.state, listOrder_, rowID, command, shift);
        list_->viewport()->update();
    }
    if (actions_.changed)
        actions_.changed();
}

void BrowserResultsView::contextMenu(const std::string& rowID, const QPoint& position) {
    if (!actions_.selectionMenu)
        return;
    const auto& selection = context_.state.selectedRows;
    // A click inside the selection acts on all of it, a click elsewhere on that row alone. With a
    // and b selected, b opens the menu for both and c only for c; the selection itself is left
    // unchanged.
    actions_.selectionMenu(selection.contains(rowID) ? selection : std::set<std::string>{rowID}, position);
}

void BrowserResultsView::refresh() {
    LibraryQuery query(context_.state, context_.settings, context_.store);
    const CardOrder order(query, context_.settings);
    // The query, the order and the results refer to one another and live only for this call. What
    // must last longer, the items and the card maker, is handed over to the model.
    const BrowserResults results(order, context_.settings,
                                 {context_.store.usageRecords().usage(),
                                  [this](const Plugin& plugin) -> std::optional<Date> {
                                      return context_.store.usageRecords().installDate(plugin);
                                  },
                                  context_.now ? context_.now() : Date{}});
    const std::string scope = query.resultsScope();
    const bool freshScope = scope != shownScope_;
    shownScope_ = scope;
    empty_ = results.emptyState();
    if (folderButton_) {
        // The button is removed on each refresh and made again only when needed. Deleting it also
        // takes it out of the layout, so the label and stretch positions are the same each time.
        delete folderButton_;
        folderButton_ = nullptr;
    }
    if (empty_) {
        // Clears the list as well as the grid, so no rows from earlier results remain behind the
        // empty page.
        model_.setGrid({});
        // The colour is resolved at each refresh, so the symbol follows the scheme in use at that
        // time.
        const ColorScheme scheme = StudioAppearance::scheme(this);
        emptySymbol_->setPixmap(
            SymbolIcons::icon(empty_->symbol, Studio::muted.resolve(scheme)).pixmap(44, 44));
        emptyTitle_->setText(empty_->title);
        emptyDescription_->setText(empty_->description);
        if (empty_->kind == EmptyResults::Kind::emptyFolder && actions_.folderAddButton) {
            folderButton_ = actions_.folderAddButton();
            // Position 4 is the lower stretch, so the button lands directly below the description.
            // The cast holds because the constructor gave this page a QVBoxLayout.
            static_cast<QVBoxLayout*>(emptyPage_->layout())
                ->insertWidget(4, folderButton_, 0, Qt::AlignHCenter);
        }
        stack_->setCurrentWidget(emptyPage_);
        return;
    }
    if (results.showsGrid()) {
        // The position is read before the model reset, which can move the scroll bar. Putting it
        // back is clamped by the bar, so shorter results end at their last possible position.
        const int position = grid_->verticalScrollBar()->value();
        grid_->setCompact(context_.settings.compactArtworkGrid());
        model_.setGrid(results.gridItems(), results.cardMaker());
        grid_->verticalScrollBar()->setValue(freshScope ? 0 : position);
        stack_->setCurrentWidget(grid_);
    } else {
        const int position = list_->verticalScrollBar()->value();
        auto items = results.listItems();
        listOrder_.clear();
        // The row ids are recorded without headings, so a shift range counts only selectable rows.
        // This has to happen before the items are moved into the model.
        for (const auto& item : items)
            if (!item.heading)
                listOrder_.push_back(item.row.rowID);
        model_.setList(std::move(items));
        list_->verticalScrollBar()->setValue(freshScope ? 0 : position);
        stack_->setCurrentWidget(list_);
    }
}

std::optional<ItemViewClickRegions::ItemRegion> BrowserResultsView::gridRegion(const QModelIndex& index,
                                                                               const QRect& rect) const {
    return tileDelegate_->clickRegion(index, rect);
}

std::optional<ItemViewClickRegions::ItemRegion> BrowserResultsView::listRegion(const QModelIndex& index,
                                                                               const QRect& rect) const {
    // Goes straight to the row delegate, past the list delegate's heading check; for a heading the
    // model returns no row entry.
    return rowDelegate_->clickRegion(index, rect);
}

} // namespace qel
