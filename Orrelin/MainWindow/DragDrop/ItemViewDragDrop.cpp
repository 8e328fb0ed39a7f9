/*
 * Filters the events of an item view's viewport to add dragging and dropping to its items. A left
 * press remembers the item under the pointer, a move far enough away starts a drag with it, and a
 * release forgets it. Other events go to the shared drop handler, whose callbacks look up the item
 * under the drag and show or hide one highlight. Presses, releases and short moves are passed on,
 * so the view still handles its clicks.
 */
#include "Orrelin/MainWindow/DragDrop/ItemViewDragDrop.h"

#include "Orrelin/MainWindow/DragDrop/DragPreview.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "PluginCore/Model/PluginDragPayload.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>

namespace qel {

ItemViewDragDrop::ItemViewDragDrop(QAbstractItemView& view, Store& store, ItemAt itemAt,
                                   std::function<void()> dropped)
    : QObject(&view), view_(view), store_(store), itemAt_(std::move(itemAt)), dropped_(std::move(dropped)),
      highlight_(new DropHighlight(view.viewport())), viewport_(view.viewport()) {
    view_.viewport()->setAcceptDrops(true);
    view_.viewport()->installEventFilter(this);
}

std::optional<std::pair<QModelIndex, ItemViewDragDrop::Item>>
ItemViewDragDrop::target(const QPoint& point, const DropTexts& texts) const {
    const QModelIndex index = view_.indexAt(point);
    if (!index.isValid())
        return std::nullopt;
    auto item = itemAt_(index);
    // An item that does not take these texts counts as no target, so hovering and dropping share
    // one test.
    if (!item || !PluginDropTarget{item->ids, item->takePlugins}.accepts(texts))
        return std::nullopt;
    return std::make_pair(index, std::move(*item));
}

void ItemViewDragDrop::startDrag(const Item& item) {
    const auto ids = item.ids ? item.ids() : std::vector<std::string>{};
    const QPixmap preview =
        dragPreview::plugins(ids, item.title, StudioAppearance::scheme(&view_), view_.devicePixelRatioF());
    // Set after the drag has ended, because startTextDrag() does not return before that.
    lastDrag_ =
        startTextDrag(&view_, QString::fromStdString(PluginDragPayload::ofPlugins(ids).text()), preview);
}

bool ItemViewDragDrop::eventFilter(QObject* watched, QEvent* event) {
    // Compared with the pointer kept, since the view may be half destroyed when its viewport
    // reports its last events.
    if (watched != viewport_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            pressedAt_ = mouse->position().toPoint();
            // Taken now: the press may select the item and rebuild the model under it.
            const QModelIndex index = view_.indexAt(*pressedAt_);
            // A press beside the items stores nothing, which keeps the following moves from
            // starting a drag.
            pressed_ = index.isValid() ? itemAt_(index) : std::nullopt;
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!pressedAt_ || !(mouse->buttons() & Qt::LeftButton) || !pressed_)
            return false;
        // With a start distance of 10, a move by (6, 3) adds up to 9 and still counts as a click,
        // while (6, 4) starts the drag.
        if ((mouse->position().toPoint() - *pressedAt_).manhattanLength() < QApplication::startDragDistance())
            return false;
        // The press is taken out and cleared before the drag runs, since the drag has its own
        // event loop and events handled there must not find the press and start a second drag.
        const Item item = std::move(*pressed_);
        pressedAt_.reset();
        pressed_.reset();
        startDrag(item);
        // The view does not see this move, so it cannot begin a selection or drag of its own from
        // it.
        return true;
    }
    case QEvent::MouseButtonRelease:
        pressedAt_.reset();
        pressed_.reset();
        return false;
    default:
        return handleDropEvent(
            event, {[this](const QPoint& position, const DropTexts& texts) {
                        const auto found = target(position, texts);
                        if (!found) {
                            highlight_->hide();
                            return false;
                        }
                        // visualRect() is in viewport coordinates, and the highlight is a child of
                        // the viewport, so the rectangle fits without conversion.
                        highlight_->showOver(view_.visualRect(found->first), found->second.cornerRadius);
                        return true;
                    },
                    [this] { highlight_->hide(); },
                    [this](const QPoint& position, const DropTexts& texts) {
                        // Looked up again at the drop position instead of remembering the hovered
                        // index, which a model change could have made invalid.
                        const auto found = target(position, texts);
                        return found && PluginDropTarget{found->second.ids, found->second.takePlugins}.drop(
                                            store_, texts);
                    },
                    dropped_});
    }
}

} // namespace qel
