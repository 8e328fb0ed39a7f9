#include "Orrelin/MainWindow/DragDrop/ItemViewDragDrop.h"

#include "Orrelin/MainWindow/DragDrop/DragPreview.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "PluginCore/Model/PluginDragPayload.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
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

std::optional<std::pair<QModelIndex, ItemViewDragDrop::Item>> ItemViewDragDrop::target(const QPoint& point,
                                                                                      const DropTexts& texts) const {
    const QModelIndex index = view_.indexAt(point);
    if (!index.isValid())
        return std::nullopt;
    auto item = itemAt_(index);
    if (!item || !PluginDropTarget{item->ids, item->takePlugins}.accepts(texts))
        return std::nullopt;
    return std::make_pair(index, std::move(*item));
}

void ItemViewDragDrop::startDrag(const Item& item) {
    const auto ids = item.ids ? item.ids() : std::vector<std::string>{};
    const QPixmap preview = dragPreview::plugins(ids, item.title, StudioAppearance::scheme(&view_),
                                                 view_.devicePixelRatioF());
    lastDrag_ = startTextDrag(&view_, QString::fromStdString(PluginDragPayload::ofPlugins(ids).text()), preview);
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
            pressed_ = index.isValid() ? itemAt_(index) : std::nullopt;
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!pressedAt_ || !(mouse->buttons() & Qt::LeftButton) || !pressed_)
            return false;
        if ((mouse->position().toPoint() - *pressedAt_).manhattanLength() < QApplication::startDragDistance())
            return false;
        const Item item = std::move(*pressed_);
        pressedAt_.reset();
        pressed_.reset();
        startDrag(item);
        return true;
    }
    case QEvent::MouseButtonRelease:
        pressedAt_.reset();
        pressed_.reset();
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const auto found = target(drag->position().toPoint(), dropTexts(drag->mimeData()));
        if (!found) {
            highlight_->hide();
            drag->ignore();
            return true;
        }
        highlight_->showOver(view_.visualRect(found->first), found->second.cornerRadius);
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::DragLeave:
        highlight_->hide();
        event->accept();
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        highlight_->hide();
        const DropTexts texts = dropTexts(drop->mimeData());
        const auto found = target(drop->position().toPoint(), texts);
        if (!found || !PluginDropTarget{found->second.ids, found->second.takePlugins}.drop(store_, texts)) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (dropped_)
            dropped_();
        return true;
    }
    default:
        return false;
    }
}

} // namespace qel
