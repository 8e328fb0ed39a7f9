#pragma once
// The small drawing pieces cards and rows share: soft shadows, capsules with a symbol and a text,
// stars, and the fonts they use.

#include "Orrelin/StyleKit/AdaptiveColor.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <string>

class QPainter;

namespace qel::cardpainting {

// A blurred-looking shadow of a rounded rectangle, drawn as a few widening translucent rings.
void shadow(QPainter& painter, const QRectF& shape, qreal radius, qreal opacity, qreal blur, qreal offset);

// A symbol followed by a text, vertically centred in `rect`; returns the width used.
qreal symbolLabel(QPainter& painter, const QPointF& origin, qreal height, const std::string& symbol,
                  const QString& text, const QFont& font, const QColor& color, qreal symbolSize,
                  qreal spacing = 4);
QSizeF symbolLabelSize(const std::string& symbol, const QString& text, const QFont& font, qreal symbolSize,
                       qreal spacing = 4);

// The chevron that opens the insert action's side menu, centred in its frame in the control's ink.
// While enabled: a faint fill of the ink under the pointer, a stronger one and dimmer ink pressed.
void channelChevron(QPainter& painter, const QRectF& frame, const QColor& ink, bool enabled, bool hovered,
                    bool pressed);

// Five stars of a rating, read-only.
void stars(QPainter& painter, const QPointF& origin, qreal size, int value, ColorScheme scheme);
qreal starsWidth(qreal size);

const QFont& titleFont();  // 16 bold
const QFont& bodyMedium(); // body, medium
const QFont& caption();
const QFont& captionMedium();
const QFont& captionSemibold();
const QFont& linkFont();

} // namespace qel::cardpainting
