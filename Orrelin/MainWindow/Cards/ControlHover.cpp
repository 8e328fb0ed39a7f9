#include "Orrelin/MainWindow/Cards/ControlHover.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QMouseEvent>

namespace qel {

void ControlHover::watch(const QWidget* view) {
    auto* itemView = qobject_cast<const QAbstractItemView*>(view);
    if (!itemView || watched_.count(itemView->viewport()))
        return;
    QWidget* viewport = itemView->viewport();
    watched_.insert(viewport);
    viewport->setMouseTracking(true);
    viewport->installEventFilter(this);
    connect(viewport, &QObject::destroyed, this, [this, viewport] { watched_.erase(viewport); });
}

void ControlHover::place(const QModelIndex& index, std::optional<QRectF> rect) {
    // Only the items on screen matter, and they are placed again on every paint; many persistent
    // indexes would slow every change of the model down.
    if (rects_.size() > 256)
        rects_.clear();
    if (rect)
        rects_[QPersistentModelIndex(index)] = *rect;
    else
        rects_.erase(QPersistentModelIndex(index));
}

bool ControlHover::hovered(const QModelIndex& index) const {
    return hovered_.isValid() && hovered_ == index;
}

bool ControlHover::eventFilter(QObject* watched, QEvent* event) {
    auto* view = qobject_cast<QAbstractItemView*>(watched->parent());
    if (!view)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        follow(*view, static_cast<QMouseEvent*>(event)->position());
        break;
    case QEvent::HoverMove:
    case QEvent::HoverEnter:
        follow(*view, static_cast<QHoverEvent*>(event)->position());
        break;
    case QEvent::Leave:
    case QEvent::HoverLeave:
        follow(*view, std::nullopt);
        break;
    default:
        break;
    }
    return false;
}

void ControlHover::follow(QAbstractItemView& view, std::optional<QPointF> point) {
    QPersistentModelIndex now;
    if (point) {
        const QModelIndex index = view.indexAt(point->toPoint());
        const auto found = rects_.find(QPersistentModelIndex(index));
        if (found != rects_.end() && found->second.contains(*point))
            now = index;
    }
    if (now == hovered_ && (!now.isValid() || hoveredViewport_ == view.viewport()))
        return;
    const auto repaint = [this](const QPersistentModelIndex& index, QWidget* viewport) {
        const auto found = rects_.find(index);
        if (viewport && found != rects_.end())
            viewport->update(found->second.toAlignedRect().adjusted(-2, -2, 2, 2));
    };
    repaint(hovered_, hoveredViewport_);
    hovered_ = now;
    hoveredViewport_ = view.viewport();
    repaint(hovered_, hoveredViewport_);
}

} // namespace qel
