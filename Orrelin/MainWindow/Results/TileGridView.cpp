/*
 * Paints a scrolling grid of cards and section headers at positions computed for the whole
 * content. A model reset, a resize and a change of compactness lead to relayout(), which updates
 * the layout, the delegate's card width and the scroll range in that order. Painting, hit tests
 * and keyboard moves read that layout and use verticalOffset() to go between content and viewport
 * coordinates. The selected cards are not kept here: they are read through selection_, and
 * keyboard moves are reported through a callback.
 */
#include "Orrelin/MainWindow/Results/TileGridView.h"

#include "Orrelin/StyleKit/CategoryBadge.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace qel {

namespace {

// headerHeight() and headerGeometry() share these values and must agree: a maker header is 28
// high, or 28 + 10 + 26 = 64 with a strip.
constexpr int titleHeight = 28;
constexpr int stripHeight = 26;
constexpr int headerSpacing = 10;
constexpr int badgeSpacing = 6;

QFont titleFont() {
    return Studio::font(20, QFont::DemiBold);
}

// An optional rectangle without a value means that the part is not shown, so it is neither painted
// nor clickable.
struct HeaderGeometry {
    QRect title;
    QRect count;
    std::optional<QRect> onlyThisMaker;
    std::optional<QRect> all;
    std::vector<std::pair<std::string, QRect>> badges;
};

// Used for both painting and hit-testing, so a click lands on what is drawn. The result is in the
// coordinates of rect.
HeaderGeometry headerGeometry(const ManufacturerHeader& header, const QRect& rect) {
    HeaderGeometry g;
    const QFontMetrics title(titleFont());
    const QFontMetrics caption(Studio::caption());
    const int titleWidth = title.horizontalAdvance(QString::fromStdString(header.name()));
    g.title = QRect(rect.left(), rect.top(), titleWidth, titleHeight);
    // QRect::right() is the last pixel inside, so 1 is added to get the real edge before the gap
    // of 10. A title at 26 with a width of 100 has right() = 125, and the count starts at 136.
    g.count = QRect(g.title.right() + 1 + 10, rect.top(), caption.horizontalAdvance(header.countText()),
                    titleHeight);
    if (header.showsOnlyThisMaker()) {
        const int width = caption.horizontalAdvance(ManufacturerHeader::onlyThisMakerTitle()) + 4;
        g.onlyThisMaker = QRect(rect.right() + 1 - width, rect.top(), width, titleHeight);
    }
    if (!header.strip().empty()) {
        const int top = rect.top() + titleHeight + headerSpacing;
        int x = rect.left();
        const int allWidth = caption.horizontalAdvance(ManufacturerHeader::allTitle());
        g.all = QRect(x, top, allWidth, stripHeight);
        x += allWidth + 4 + badgeSpacing;
        for (const auto& name : header.strip()) {
            const CategoryBadge badge(name, false, header.active(name), false);
            const QSize size = badge.size().toSize();
            // Centres the badge in the strip: a height of 20 in 26 puts it 3 pixels down. Badges
            // past the right edge are still listed; paintHeader() clips them and headerHit()
            // rejects them.
            g.badges.emplace_back(name, QRect(QPoint(x, top + (stripHeight - size.height()) / 2), size));
            x += size.width() + badgeSpacing;
        }
    }
    return g;
}

} // namespace

// The model and the delegate are held by reference and not owned, so both must outlive the view.
TileGridView::TileGridView(BrowserResultsModel& model, PluginTileDelegate& delegate, QWidget* parent)
    : QAbstractItemView(parent), model_(model), delegate_(delegate) {
    setModel(&model_);
    setItemDelegate(&delegate_);
    // Turns off the selection that Qt would keep; paintEvent() takes the selected cards from
    // selection_ instead.
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    setMouseTracking(true);
    // Drags and drops of the cards are handled by their drag-and-drop helper on the viewport.
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the bar always shown, the viewport's width does not depend on the content's height.
    // Otherwise a relayout could make the bar appear, narrow the viewport and cause another
    // relayout.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameShape(QFrame::NoFrame);
    verticalScrollBar()->setSingleStep(24);
    // Runs the layout again after a reset. No other model signal is connected here, so changed
    // rows need a reset to get new positions.
    connect(&model_, &QAbstractItemModel::modelReset, this, &TileGridView::relayout);
}

int TileGridView::headerHeight(const GridItem& item) {
    // Rounded up so that a fractional badge height is not cut off.
    if (item.kind == GridItem::Kind::categoryHeader)
        return qCeil(CategoryBadge(item.category, true).size().height());
    return titleHeight + (item.maker && !item.maker->strip().empty() ? headerSpacing + stripHeight : 0);
}

void TileGridView::setCompact(bool compact) {
    compact_ = compact;
    // Set before relayout(), which works out the card height from the delegate's artwork height.
    delegate_.setArtworkHeight(compact ? PluginTile::compactArtworkHeight : PluginTile::regularArtworkHeight);
    relayout();
}

void TileGridView::relayout() {
    std::vector<TileGridLayout::Item> items;
    items.reserve(std::size_t(model_.rowCount()));
    // Each model row gets exactly one layout item, even when gridItem() gives null, so layout
    // indexes and model rows stay the same numbers.
    for (int row = 0; row < model_.rowCount(); ++row) {
        const auto* item = model_.gridItem(row);
        if (item && item->kind != GridItem::Kind::card)
            items.push_back({TileGridLayout::Kind::header, headerHeight(*item)});
        else
            items.push_back({TileGridLayout::Kind::card, 0});
    }
    const int cardHeight = qCeil(PluginTileLayout::cardHeight(delegate_.artworkHeight()));
    layout_.layOut(items, viewport()->width(), compact_, cardHeight);
    delegate_.setCardWidth(layout_.currentColumns().width);
    // Needs the new content height, so it has to come after layOut().
    updateGeometries();
    viewport()->update();
}

QRect TileGridView::visualRect(const QModelIndex& index) const {
    // A row that the layout does not know yet gives an empty rectangle instead of an access past
    // the end.
    if (!index.isValid() || index.row() >= layout_.count())
        return {};
    return layout_.rect(index.row()).translated(0, -verticalOffset());
}

void TileGridView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    const QRect rect = visualRect(index);
    if (rect.isEmpty())
        return;
    // rect is relative to the viewport, so the changes are added to the bar's value. With the bar
    // at 100, a centre at 700 and a viewport 400 high, centring sets 100 + 700 - 200 = 600, which
    // puts the card's centre at 200. With the default hint, a card that is fully visible does not
    // move.
    auto* bar = verticalScrollBar();
    if (hint == PositionAtCenter)
        bar->setValue(bar->value() + rect.center().y() - viewport()->height() / 2);
    else if (rect.top() < 0 || hint == PositionAtTop)
        bar->setValue(bar->value() + rect.top() - TileGridLayout::topInset);
    else if (rect.bottom() > viewport()->height())
        bar->setValue(bar->value() + rect.bottom() - viewport()->height() + TileGridLayout::spacing);
}

QModelIndex TileGridView::indexAt(const QPoint& point) const {
    const int row = layout_.itemAt(point + QPoint(0, verticalOffset()));
    return row < 0 ? QModelIndex() : model_.index(row);
}

int TileGridView::verticalOffset() const {
    return verticalScrollBar()->value();
}

void TileGridView::updateGeometries() {
    verticalScrollBar()->setPageStep(viewport()->height());
    // The range is 0 to 0 when the content fits, so there is nothing to scroll.
    verticalScrollBar()->setRange(0, std::max(0, layout_.contentHeight() - viewport()->height()));
    QAbstractItemView::updateGeometries();
}

void TileGridView::scrollContentsBy(int, int dy) {
    // Moves the pixels already painted, so only the newly exposed strip needs painting. The
    // horizontal part is ignored because the columns always fit the width.
    viewport()->scroll(0, dy);
}

void TileGridView::resizeEvent(QResizeEvent* event) {
    QAbstractItemView::resizeEvent(event);
    // The number and width of the columns depend on the viewport's width.
    relayout();
}

void TileGridView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const int offset = verticalOffset();
    const QRect dirty = event->rect();
    // Cards are painted one margin beyond their layout rectangle, so the band is widened to catch
    // those that reach into the dirty area from outside. The 1 is added because QRect::bottom() is
    // inclusive while itemsBetween() takes an exclusive end.
    const auto [first, end] =
        layout_.itemsBetween(dirty.top() + offset - 2 * PluginTileLayout::margin,
                             dirty.bottom() + 1 + offset + 2 * PluginTileLayout::margin);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (int row = first; row < end; ++row) {
        const auto* item = model_.gridItem(row);
        if (!item)
            continue;
        const QRect rect = layout_.rect(row).translated(0, -offset);
        if (item->kind != GridItem::Kind::card) {
            paintHeader(painter, *item, rect);
            continue;
        }
        const QModelIndex index = model_.index(row);
        // The delegate gets the card's rectangle with the margin added on all sides.
        option.rect = rect.adjusted(-int(PluginTileLayout::margin), -int(PluginTileLayout::margin),
                                    int(PluginTileLayout::margin), int(PluginTileLayout::margin));
        // The option is reused for each row, so the state is set afresh or one card's selection
        // would show on the next.
        option.state = QStyle::State_Enabled;
        if (selection_ && selection_->contains(item->cardID))
            option.state |= QStyle::State_Selected;
        if (index == hovered_)
            option.state |= QStyle::State_MouseOver;
        delegate_.paint(&painter, option, index);
    }
}

void TileGridView::paintHeader(QPainter& painter, const GridItem& item, const QRect& rect) const {
    const ColorScheme scheme = StudioAppearance::scheme(this);
    // Keeps the font, pen and clip set here from reaching the items painted afterwards; the early
    // return below has to restore them as well.
    painter.save();
    if (item.kind == GridItem::Kind::categoryHeader) {
        CategoryBadge(item.category, true, false, false).paint(painter, rect.topLeft(), scheme);
        painter.restore();
        return;
    }
    // A header that is not a category header must have its maker set, since it is dereferenced
    // here.
    const auto& header = *item.maker;
    const auto g = headerGeometry(header, rect);
    painter.setFont(titleFont());
    painter.setPen(Studio::primaryText.resolve(scheme));
    painter.drawText(g.title, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(header.name()));
    painter.setFont(Studio::caption());
    painter.setPen(Studio::muted.resolve(scheme));
    painter.drawText(g.count, Qt::AlignLeft | Qt::AlignVCenter, header.countText());
    if (g.onlyThisMaker) {
        painter.setPen(Studio::accent.resolve(scheme));
        painter.drawText(*g.onlyThisMaker, Qt::AlignRight | Qt::AlignVCenter,
                         ManufacturerHeader::onlyThisMakerTitle());
    }
    if (g.all) {
        // Cuts off badges that run past the header's right edge.
        painter.setClipRect(QRect(rect.left(), g.all->top(), rect.width(), stripHeight));
        painter.setPen(Studio::muted.resolve(scheme));
        painter.drawText(*g.all, Qt::AlignLeft | Qt::AlignVCenter, ManufacturerHeader::allTitle());
        for (const auto& [name, badgeRect] : g.badges)
            CategoryBadge(name, false, header.active(name), false)
                .paint(painter, badgeRect.topLeft(), scheme);
    }
    painter.restore();
}

TileGridView::HeaderHit TileGridView::headerHit(const ManufacturerHeader& header, const QRect& rect,
                                                const QPoint& point) {
    const auto g = headerGeometry(header, rect);
    if (g.onlyThisMaker && g.onlyThisMaker->contains(point))
        return {HeaderHit::Part::onlyThisMaker, {}};
    if (g.all && g.all->contains(point))
        return {HeaderHit::Part::all, {}};
    // A badge that is cut off at the right edge cannot be clicked. With the edge at 500, one that
    // spans 470 to 510 is partly visible but gives no hit.
    for (const auto& [name, badgeRect] : g.badges)
        if (badgeRect.contains(point) && badgeRect.right() <= rect.right())
            return {HeaderHit::Part::badge, name};
    return {};
}

void TileGridView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    const auto* item = index.isValid() ? model_.gridItem(index.row()) : nullptr;
    // A left click on a maker header ends here even if it hits no part, so the base class does not
    // see it.
    if (item && item->maker && event->button() == Qt::LeftButton) {
        const auto hit = headerHit(*item->maker, visualRect(index), event->position().toPoint());
        switch (hit.part) {
        case HeaderHit::Part::onlyThisMaker:
            if (headerActions_.onlyThisMaker)
                headerActions_.onlyThisMaker(*item->maker);
            break;
        case HeaderHit::Part::all:
            if (headerActions_.showAll)
                headerActions_.showAll(*item->maker);
            break;
        case HeaderHit::Part::badge:
            if (headerActions_.toggle)
                headerActions_.toggle(*item->maker, hit.category);
            break;
        case HeaderHit::Part::none:
            break;
        }
        // item is not used after the switch, because an action may reset the model that it points
        // into.
        event->accept();
        return;
    }
    // Makes the clicked card the starting point for the arrow keys.
    if (item && item->kind == GridItem::Kind::card)
        setCurrentIndex(index);
    QAbstractItemView::mousePressEvent(event);
}

void TileGridView::mouseMoveEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Repaints only when the pointer moves to another item; over a gap the index is invalid and
    // the old highlight goes away.
    if (QPersistentModelIndex(index) != hovered_) {
        const QModelIndex previous = hovered_;
        hovered_ = index;
        // Both the old and the new card are repainted, with 8 pixels added because tiles are
        // painted beyond their layout rectangle.
        viewport()->update(visualRect(previous).adjusted(-8, -8, 8, 8));
        viewport()->update(visualRect(index).adjusted(-8, -8, 8, 8));
    }
    QAbstractItemView::mouseMoveEvent(event);
}

void TileGridView::leaveEvent(QEvent* event) {
    // Must come before hovered_ is cleared, as its rectangle is needed for the repaint.
    viewport()->update(visualRect(hovered_).adjusted(-8, -8, 8, 8));
    hovered_ = QPersistentModelIndex();
    QAbstractItemView::leaveEvent(event);
}

QModelIndex TileGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    int row = currentIndex().isValid() ? currentIndex().row() : -1;
    // Without a current item, any move goes to the first card, skipping headers. A grid without
    // cards gives an invalid index.
    if (row < 0) {
        for (int i = 0; i < model_.rowCount(); ++i)
            if (model_.gridItem(i)->kind == GridItem::Kind::card)
                return model_.index(i);
        return {};
    }
    switch (action) {
    case MoveLeft:
    case MovePrevious:
        row = layout_.neighbour(row, TileGridLayout::Move::left);
        break;
    case MoveRight:
    case MoveNext:
        row = layout_.neighbour(row, TileGridLayout::Move::right);
        break;
    case MoveUp:
        row = layout_.neighbour(row, TileGridLayout::Move::up);
        break;
    case MoveDown:
        row = layout_.neighbour(row, TileGridLayout::Move::down);
        break;
    // Other actions, such as Home or Page Down, stay on the current row.
    default:
        break;
    }
    return model_.index(row);
}

void TileGridView::keyPressEvent(QKeyEvent* event) {
    static const std::map<int, CursorAction> moves{
        {Qt::Key_Left, MoveLeft}, {Qt::Key_Right, MoveRight}, {Qt::Key_Up, MoveUp}, {Qt::Key_Down, MoveDown}};
    const auto move = moves.find(event->key());
    // Only the four arrow keys are handled here; the rest go to the base class.
    if (move == moves.end()) {
        QAbstractItemView::keyPressEvent(event);
        return;
    }
    const QModelIndex target = moveCursor(move->second, event->modifiers());
    if (!target.isValid())
        return;
    setCurrentIndex(target);
    scrollTo(target);
    // Also called when the move stays on the same card at an edge, because neighbour() then
    // returns the card itself. The receiver gets the row id and whether Ctrl and Shift were held.
    if (keyboardSelect_)
        keyboardSelect_(model_.rowID(target.row()), event->modifiers().testFlag(Qt::ControlModifier),
                        event->modifiers().testFlag(Qt::ShiftModifier));
    viewport()->update();
    event->accept();
}

} // namespace qel
