/*
 * Paints the two drag pictures off screen: the public functions build a label or a badge, and a
 * shared helper sizes a pixmap for it and has it paint itself at the origin.
 */
#include "Orrelin/MainWindow/DragDrop/DragPreview.h"

#include "Orrelin/MainWindow/DragDrop/CapsuleLabel.h"
#include "Orrelin/MainWindow/DragDrop/LibraryDropTargets.h"
#include "Orrelin/StyleKit/CategoryBadge.h"

#include <QPainter>
#include <QtMath>

namespace qel::dragPreview {

namespace {

template <typename Paint> QPixmap drawn(QSizeF size, qreal devicePixelRatio, Paint paint) {
    // Rounded up so a fractional size loses no edge: 100.4 points at a ratio of 1.5 are 150.6,
    // which gives 151 pixels.
    QPixmap pixmap(qCeil(size.width() * devicePixelRatio), qCeil(size.height() * devicePixelRatio));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's pixels are undefined, so they are cleared before the rounded shape is painted
    // over them.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter);
    return pixmap;
}

} // namespace

QPixmap plugins(const std::vector<std::string>& ids, const std::string& title, ColorScheme scheme,
                qreal devicePixelRatio) {
    const CapsuleLabel label{"puzzlepiece.extension", QString::fromStdString(dragPreviewText(ids, title)),
                             QMarginsF(12, 8, 12, 8), outlineWidth, 1};
    return drawn(label.size(), devicePixelRatio,
                 [&](QPainter& painter) { label.paint(painter, QPointF(0, 0), scheme); });
}

QPixmap category(const std::string& category, ColorScheme scheme, qreal devicePixelRatio) {
    const CategoryBadge badge(category, false, true, false);
    return drawn(badge.size(), devicePixelRatio,
                 [&](QPainter& painter) { badge.paint(painter, QPointF(0, 0), scheme); });
}

} // namespace qel::dragPreview
