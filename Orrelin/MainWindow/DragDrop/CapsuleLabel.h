#pragma once
// A symbol and one line of text on a raised capsule with an orange outline: the drag preview of
// plug-ins and the drop notice are both drawn with it.

#include "Orrelin/StyleKit/AdaptiveColor.h"

#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <string>

class QPainter;
class QPointF;

namespace qel {

struct CapsuleLabel {
    std::string symbol;
    QString text;
    QMarginsF padding;
    qreal outlineWidth = 1;
    qreal outlineOpacity = 1;

    static constexpr qreal fontSize = 13;
    static constexpr qreal symbolSpacing = 6;

    QSizeF size() const;
    void paint(QPainter& painter, const QPointF& topLeft, ColorScheme scheme) const;
};

} // namespace qel
