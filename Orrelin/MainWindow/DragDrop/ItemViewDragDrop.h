#pragma once
// Makes the cards or rows of an item view drag sources of their plug-ins and drop targets for
// categories (and, where an item takes them, for plug-ins). It watches the view's viewport, so the
// view's own click handling stays as it is.

#include "Orrelin/MainWindow/DragDrop/LibraryDrag.h"
#include "Orrelin/MainWindow/DragDrop/LibraryDropTargets.h"

#include <QModelIndex>
#include <QObject>
#include <QPoint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAbstractItemView;

namespace qel {

class Store;

class ItemViewDragDrop final : public QObject {
    Q_OBJECT
public:
    // What one card or row is as a drag source and drop target.
    struct Item {
        std::function<std::vector<std::string>()> ids;
        std::string title;
        qreal cornerRadius = 6;
        std::function<void(const std::vector<std::string>&)> takePlugins;
    };
    using ItemAt = std::function<std::optional<Item>(const QModelIndex& index)>;

    ItemViewDragDrop(QAbstractItemView& view, Store& store, ItemAt itemAt, std::function<void()> dropped);

    const std::optional<StartedDrag>& lastDrag() const { return lastDrag_; }
    // The outline over the item a drag hovers over.
    const DropHighlight& highlight() const { return *highlight_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startDrag(const Item& item);
    // The target under the point that takes these texts.
    std::optional<std::pair<QModelIndex, Item>> target(const QPoint& point, const DropTexts& texts) const;

    QAbstractItemView& view_;
    Store& store_;
    ItemAt itemAt_;
    std::function<void()> dropped_;
    DropHighlight* highlight_;
    QObject* viewport_;
    std::optional<QPoint> pressedAt_;
    std::optional<Item> pressed_;
    std::optional<StartedDrag> lastDrag_;
};

} // namespace qel
