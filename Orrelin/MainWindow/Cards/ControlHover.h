#pragma once
// Which painted control of an item view the pointer is over: the delegate records where it drew
// the control of each item, and this follows the pointer over the view's viewport, repainting the
// control when the pointer enters or leaves it. One per delegate and control.

#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QRectF>
#include <map>
#include <optional>
#include <set>

class QAbstractItemView;
class QWidget;

namespace qel {

class ControlHover final : public QObject {
    Q_OBJECT
public:
    explicit ControlHover(QObject* parent = nullptr) : QObject(parent) {}

    // Follows the pointer over `view` from now on (once per view); `view` may be null.
    void watch(const QWidget* view);
    // Where the item's control was drawn, in viewport coordinates; none when it has none.
    void place(const QModelIndex& index, std::optional<QRectF> rect);
    bool hovered(const QModelIndex& index) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(QAbstractItemView& view, std::optional<QPointF> point);

    std::set<const QObject*> watched_;
    std::map<QPersistentModelIndex, QRectF> rects_;
    QPersistentModelIndex hovered_;
    QPointer<QWidget> hoveredViewport_;
};

} // namespace qel
