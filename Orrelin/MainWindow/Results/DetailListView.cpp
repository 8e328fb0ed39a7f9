/*
 * Builds the detail pane as one column of controls over state that the window owns. The filter and
 * sort bindings write that state and then notify, and the window answers with refresh(). While the
 * view is hidden, refresh() just marks it stale and showEvent() fills it later; fill() then sets
 * the widgets again from the state. The row list and order_ are rebuilt together there, because
 * the select action hands order_ to selectCard() as the order on screen. Scrolling to the selected
 * row is queued, so it runs after fill() has returned.
 */
#include "Orrelin/MainWindow/Results/DetailListView.h"

#include "Orrelin/MainWindow/Browser/FilterFieldsView.h"
#include "Orrelin/MainWindow/Browser/LibrarySearchBar.h"
#include "Orrelin/MainWindow/Browser/SortMenuButton.h"
#include "Orrelin/MainWindow/Content/LibraryQuery.h"
#include "Orrelin/MainWindow/DragDrop/ChipDragDrop.h"
#include "Orrelin/MainWindow/Results/BrowserResultsView.h"
#include "Orrelin/MainWindow/Results/CardOrder.h"
#include "Orrelin/MainWindow/Search/FilterBindings.h"
#include "Orrelin/MainWindow/Window/MainWindowSlot.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/CategoryBadge.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioFieldChrome.h"
#include "Orrelin/StyleKit/StudioHoverFeedback.h"
#include "Orrelin/StyleKit/StudioSelect.h"
#include "Orrelin/StyleKit/SymbolIcons.h"
#include "PluginCore/Classification/PluginChannels.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

namespace qel {

namespace {

// A category chip: the badge stretched over the column, leading-aligned.
class ChipButton final : public QPushButton {
public:
    ChipButton(std::string category, QWidget* parent) : QPushButton(parent), category_(std::move(category)) {
        setFlat(true);
        setCheckable(true);
        // The two extra pixels leave room for the badge, which paintEvent() draws one pixel down.
        // The cast cuts fractions: a badge 21.6 high gives 21 + 2 = 23.
        setFixedHeight(int(CategoryBadge(category_).size().height()) + 2);
        // An explicit minimum replaces the button's own minimum size hint in the layout, so the
        // three columns can shrink with the pane.
        setMinimumWidth(10);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const CategoryBadge badge(category_, false, isChecked(), false);
        const QRectF box(QPointF(0, 1), badge.size());
        // A drag over the chip grows it about its centre.
        const double scale = drops ? drops->scale(category_) : 1.0;
        // Moving to the centre, scaling and moving back keeps the centre fixed. With the centre at
        // x = 30 and a scale of 1.1, the left edge at 0 lands on -3 while 30 stays at 30.
        painter.translate(box.center());
        painter.scale(scale, scale);
        painter.translate(-box.center());
        badge.paint(painter, box.topLeft(), StudioAppearance::scheme(this));
    }

public:
    // Set by the view right after construction; until then paintEvent() draws at scale 1.0.
    ChipDragDrop* drops = nullptr;

private:
    std::string category_;
};

QLabel* captionLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFont(Studio::caption());
    return label;
}

// Changes one role in a copy of the widget's palette, so the other roles keep their colours.
void setColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
    auto palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

} // namespace

DetailListView::DetailListView(BrowserContext context, DetailListServices services, QWidget* parent)
    : QWidget(parent), model_(context), services_(std::move(services)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    // 1. Back to the overview.
    back_ = new QPushButton(this);
    back_->setFlat(true);
    back_->setCursor(Qt::PointingHandCursor);
    back_->setToolTip(DetailList::backHelp);
    back_->setAccessibleName(DetailList::backAccessibleName);
    auto* chrome = new StudioFieldChrome(true, back_);
    auto* chevron = new QLabel(chrome);
    // fill() finds this label by its object name and uses the result directly, so the two strings
    // must stay the same.
    chevron->setObjectName(QStringLiteral("chevron"));
    auto* title = new QLabel(DetailList::backTitle, chrome);
    title->setFont(Studio::font(13, QFont::DemiBold));
    backView_ = new QLabel(chrome);
    chrome->row()->setSpacing(8);
    chrome->row()->addWidget(chevron);
    chrome->row()->addWidget(title);
    chrome->row()->addStretch(1);
    chrome->row()->addWidget(backView_);
    auto* backLayout = new QHBoxLayout(back_);
    backLayout->setContentsMargins(0, 0, 0, 0);
    backLayout->addWidget(chrome);
    // A push button takes its size hint from its own text and icon, not from a layout inside it,
    // so the height of the chrome has to be set by hand.
    back_->setMinimumHeight(StudioFieldChrome::metrics(true).height);
    StudioHoverFeedback::attach(back_, 10);
    connect(back_, &QPushButton::clicked, this, [this] { model_.back(); });
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Escape), this);
    // Ctrl+Escape goes back only while the focus is in this view or one of its children.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { model_.back(); });
    column->addWidget(back_);

    // 2. Search.
    search_ = new LibrarySearchBar(context, services_.scheduler, "detail", this);
    column->addWidget(search_);

    // 3. Maker.
    maker_ = new StudioSelectWidget(makerSelect(), this);
    column->addWidget(maker_);

    // 4, 5. Filter fields.
    FilterFieldsBindings bindings;
    // The bindings below keep this reference, so the window's state must outlive the fields that
    // use them. notify is copied into each setter and may be empty, which is why it is tested
    // before each call.
    auto& state = context.state;
    auto notify = context.changed;
    bindings.selectedCategories = {[&state] { return state.selectedCategories; },
                                   [&state, notify](const std::set<std::string>& categories) {
                                       state.selectedCategories = categories;
                                       if (notify)
                                           notify();
                                   }};
    // Takes the same path as a click on a category chip below, so both end in model_.toggle().
    bindings.toggleCategory = [this](const std::string& category) { model_.toggle(category); };
    bindings.format = {[&state] { return state.format; },
                       [&state, notify](const std::string& format) {
                           filters::writeFormat(state, format);
                           if (notify)
                               notify();
                       }};
    bindings.channels = {[&state] { return state.channels; },
                         [&state, notify](const PluginChannels::Filter& channels) {
                             filters::writeChannels(state, channels);
                             if (notify)
                                 notify();
                         }};
    bindings.engine = {[&state] { return state.engine; },
                       [&state, notify](const ProToolsDSP::Filter& engine) {
                           filters::writeEngine(state, engine);
                           if (notify)
                               notify();
                       }};
    bindings.compatibleFormats = services_.compatibleFormats;
    filters_ = new FilterFieldsView(std::move(bindings), this);
    column->addWidget(filters_);

    // 6. Category chips in three columns.
    auto* chipGrid = new QGridLayout;
    chipGrid->setHorizontalSpacing(5);
    chipGrid->setVerticalSpacing(6);
    int index = 0;
    // The buttons are made once, and fill() later matches them to model_.chips() by position. The
    // model must therefore keep returning the same categories in the same order.
    for (const auto& chip : model_.chips()) {
        auto* button = new ChipButton(chip.category, this);
        button->setAccessibleName(chip.accessibleName);
        // The category is copied into the lambdas because they run long after chip has gone out of
        // scope.
        button->drops = new ChipDragDrop(
            *button, context.store, services_.scheduler,
            [category = chip.category](const QPoint&) -> std::optional<std::string> { return category; },
            [this] { model_.context().notify(); });
        connect(button, &QPushButton::clicked, this,
                [this, category = chip.category] { model_.toggle(category); });
        // Fills the grid row by row: index 7 goes to row 2, column 1.
        chipGrid->addWidget(button, index / 3, index % 3);
        chips_.push_back(button);
        ++index;
    }
    column->addLayout(chipGrid);

    // 7. The window's sub-type chips, which the window puts here.
    subtypes_ = new MainWindowSlot(QStringLiteral("detailSubtypeChips"), this);
    column->addWidget(subtypes_);

    // 8. The category summary.
    summaryRow_ = new QWidget(this);
    auto* summaryLayout = new QHBoxLayout(summaryRow_);
    summaryLayout->setContentsMargins(0, 0, 0, 0);
    summary_ = captionLabel(summaryRow_);
    reset_ = new QPushButton(DetailList::resetTitle, summaryRow_);
    reset_->setFlat(true);
    reset_->setFont(Studio::caption());
    connect(reset_, &QPushButton::clicked, this, [this] { model_.resetCategories(); });
    summaryLayout->addWidget(summary_);
    summaryLayout->addStretch(1);
    summaryLayout->addWidget(reset_);
    column->addWidget(summaryRow_);

    // 9. Count and sort.
    auto* countRow = new QHBoxLayout;
    count_ = captionLabel(this);
    countRow->addWidget(count_);
    countRow->addStretch(1);
    sort_ = new SortMenuButton(SortMenu({[&state] { return state.sort; },
                                         [&state, notify](const std::string& sort) {
                                             state.sort = sort;
                                             if (notify)
                                                 notify();
                                         }}),
                               this);
    countRow->addWidget(sort_);
    column->addLayout(countRow);

    // 10. The rows.
    delegate_ = std::make_unique<PluginRowDelegate>(
        PluginRowDelegate::Context{context.store, services_.artwork, services_.pasteboard, rows_},
        rowActions());
    delegate_->setCompact(true);
    list_ = new QListView(this);
    list_->setModel(&rows_);
    // setItemDelegate() takes no ownership; delegate_ stays the owner, which is why the destructor
    // has to mind the order.
    list_->setItemDelegate(delegate_.get());
    // Stops the list's own mouse and key selection. fill() can still write to the selection model,
    // since this mode does not block direct calls.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    // Without tracking, move events arrive only while a button is held down, and rows could not
    // react to hovering.
    list_->setMouseTracking(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);
    column->addWidget(list_, 1);
    listDrops_ = new ItemViewDragDrop(
        *list_, context.store,
        [this](const QModelIndex& modelIndex) -> std::optional<ItemViewDragDrop::Item> {
            const auto* item = rows_.listItem(modelIndex.row());
            // A missing item or a heading gives no drag item, so only real rows can be dragged.
            if (!item || item->heading)
                return std::nullopt;
            return BrowserResultsView::listDragItem(
                item->row, [this](const std::string& rowID, const std::string& own) {
                    // The query and the card order are built when this is called, from the state
                    // at that moment and not from order_.
                    const auto& c = model_.context();
                    LibraryQuery query(c.state, c.settings, c.store);
                    return CardOrder(query, c.settings).dragIDs(rowID, own);
                });
        },
        [this] { model_.context().notify(); });
    // As a child of the list the label lies on top of it and is deleted with it. No layout places
    // it, so fill() sets its geometry.
    empty_ = new QLabel(DetailList::noResults, list_);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The widget is not visible during construction, so this only marks it stale; the first show
    // does the filling.
    refresh();
}

// Members are destroyed before QWidget deletes its children. Without the explicit delete,
// delegate_ and rows_ would be gone while list_ still pointed at them. Deleting a child also takes
// it out of its parent's list, so it is not deleted twice.
DetailListView::~DetailListView() {
    // The list paints through the delegate: it goes first.
    delete list_;
}

// Turns what happens on a row into a state change or a call to the window. The lambdas capture
// this and read model_.context() when they run, so they act on the current state.
PluginCardActions DetailListView::rowActions() {
    PluginCardActions a;
    a.select = [this](const std::string& id, bool command, bool shift) {
        // order_ holds the row ids in the order of the last fill(), so selectCard() works on the
        // order the user sees.
        selectCard(model_.context().state, order_, id, command, shift);
        // Asks for a repaint at once instead of relying on the refresh that the notification may
        // bring.
        list_->viewport()->update();
        model_.context().notify();
    };
    a.browseManufacturer = [this](const std::string& maker) {
        // An unset callback turns the action into a no-op; calling an empty std::function would
        // throw.
        if (services_.browseManufacturer)
            services_.browseManufacturer(maker);
    };
    a.browseCategory = [this](const std::string& category) {
        if (services_.browseCategory)
            services_.browseCategory(category);
    };
    a.browseFormat = [this](PluginFormat format) {
        model_.context().state.format = rawValue(format);
        model_.context().notify();
    };
    a.toggleExpansion = [this](const std::string& familyID) {
        // The accessor reads and writes the same family's flag, so a second call folds the family
        // up again.
        auto expansion = familyExpansion(model_.context().state, familyID);
        expansion.set(!expansion.get());
        model_.context().notify();
    };
    a.contextMenu = [this](const std::string& id, const QPoint& position) {
        if (!services_.selectionMenu)
            return;
        const auto& selection = model_.context().state.selectedRows;
        // A row inside the selection opens the menu for the whole selection, a row outside it for
        // that row alone, and the selection itself stays as it is. With {a, b} selected, b gives
        // {a, b} and c gives {c}. The conditional makes a temporary set, so the argument does not
        // change if the menu alters the selection.
        services_.selectionMenu(selection.contains(id) ? selection : std::set<std::string>{id}, position);
    };
    // No primary action: a double click does not open anything here.
    return a;
}

// The choices are a snapshot of makerOptions(), so fill() asks for a new model each time. The
// binding is live: it reads the manufacturer from the state when asked and sends a choice through
// model_.chooseMaker().
std::shared_ptr<StudioSelectModel> DetailListView::makerSelect() {
    std::vector<StudioSelectChoice<std::string>> makers;
    for (const auto& name : model_.makerOptions())
        makers.push_back({name, QString::fromStdString(name)});
    return std::make_shared<StudioSelect<std::string>>(
        StudioSelectModel::makerTitle,
        Binding<std::string>{[this] { return model_.context().state.manufacturer; },
                             [this](const std::string& value) { model_.chooseMaker(value); }},
        QString::fromStdString(model_.context().state.manufacturer), std::move(makers));
}

// isVisible() is also false while a parent is hidden. However many calls come in that time, they
// lead to a single fill when the view is shown.
void DetailListView::refresh() {
    // Thousands of rows made for a list nobody sees slowed the start.
    if (!isVisible()) {
        stale_ = true;
        return;
    }
    fill();
}

void DetailListView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Showing the view again with nothing changed keeps the rows and the scroll position as they
    // are.
    if (stale_)
        fill();
}

void DetailListView::fill() {
    stale_ = false;
    const ColorScheme scheme = StudioAppearance::scheme(this);
    const QColor accent = Studio::accent.resolve(scheme);
    const QColor muted = Studio::muted.resolve(scheme);
    // The icons are drawn in colours resolved for the current scheme, so they are made again on
    // each fill to follow a switch between light and dark.
    findChild<QLabel*>(QStringLiteral("chevron"))
        ->setPixmap(SymbolIcons::icon(DetailList::backChevron, accent).pixmap(12, 12));
    backView_->setPixmap(SymbolIcons::icon(model_.backSymbol(), accent).pixmap(14, 14));
    // findChildren() searches all levels, so it also reaches the labels nested inside the chrome.
    for (auto* label : back_->findChildren<QLabel*>())
        setColor(label, QPalette::WindowText, accent);

    search_->refresh();
    const auto& state = model_.context().state;
    maker_->setModel(makerSelect());
    filters_->refresh();

    const auto chips = model_.chips();
    for (std::size_t i = 0; i < chips.size() && i < chips_.size(); ++i) {
        // A checkable button flips itself when clicked, so the model's value is written back here.
        // setChecked() does not emit clicked, so this cannot toggle the category again.
        chips_[i]->setChecked(chips[i].active);
        chips_[i]->update();
    }
    const auto summary = model_.categorySummary();
    // A hidden row takes no space in the column, so the rows below move up when there is no
    // summary.
    summaryRow_->setVisible(summary.has_value());
    if (summary) {
        summary_->setText(*summary);
        setColor(summary_, QPalette::WindowText, accent);
    }
    count_->setText(model_.count());
    setColor(count_, QPalette::WindowText, muted);
    sort_->refresh();

    // A new results scope is a fresh list from the top.
    const std::string scope = model_.scope();
    // Compared before shownScope_ is overwritten.
    const bool freshScope = scope != shownScope_;
    shownScope_ = scope;
    // Read before setList(), because replacing the rows can move the scroll bar.
    const int position = list_->verticalScrollBar()->value();
    std::vector<ListItem> items;
    order_.clear();
    for (auto& row : model_.rows()) {
        // The id must be copied before the row is moved into items on the next line.
        order_.push_back(row.rowID);
        items.push_back({std::nullopt, std::move(row)});
    }
    rows_.setList(std::move(items));
    // The list only shows the window's row selection; clicks write it through the row actions.
    QItemSelection selection;
    // Runs after setList(), since the indexes must belong to the new rows. Selected ids that are
    // not in this list are skipped here but stay in the state.
    for (int row = 0; row < rows_.rowCount(); ++row)
        if (state.selectedRows.contains(rows_.rowID(row)))
            selection.select(rows_.index(row), rows_.index(row));
    list_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // setValue() keeps the value within the bar's current range, so an old position that is too
    // large ends at the maximum.
    list_->verticalScrollBar()->setValue(freshScope ? 0 : position);
    list_->viewport()->update();
    empty_->setVisible(model_.showsNoResults());
    setColor(empty_, QPalette::WindowText, muted);
    empty_->setGeometry(list_->rect());

    // A refresh with the same scope and the same selected item leaves the user's scroll position
    // alone.
    if (freshScope || state.selected != lastSelected_) {
        lastSelected_ = state.selected;
        scheduleScroll();
    }
}

void DetailListView::scheduleScroll() {
    // A newer selection cancels the waiting one.
    const int generation = ++*scrollGeneration_;
    // The weak pointer does not keep the counter alive, so lock() fails once the view has let go
    // of it.
    std::weak_ptr<int> alive = scrollGeneration_;
    auto target = model_.scrollTarget();
    if (!target)
        return;
    // Once the list has taken the new state.
    QMetaObject::invokeMethod(
        this,
        [this, alive, generation, id = *target] {
            auto current = alive.lock();
            if (!current || *current != generation)
                return;
            // The row is looked up by id when the call runs, because the list may have been filled
            // again since it was queued. If the id is no longer there, nothing scrolls and
            // lastScroll_ keeps its value.
            for (int row = 0; row < rows_.rowCount(); ++row) {
                if (rows_.rowID(row) != id)
                    continue;
                list_->scrollTo(rows_.index(row), QAbstractItemView::PositionAtCenter);
                lastScroll_ = id;
                return;
            }
        },
        Qt::QueuedConnection);
}

} // namespace qel
