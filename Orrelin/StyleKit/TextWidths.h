#pragma once
// The advance of a text in a font, remembered per thread: the chips and badges measure the same
// few texts on every layout and paint, and shaping them again costs more than drawing them. The
// memo is dropped when the font database changes; a font sized in points is measured each time.
// Elided texts and wrapped bounds are remembered the same way, for the cards' and rows' texts.

#include <QFont>
#include <QRectF>
#include <QString>

namespace qel::textWidths {

// The same as QFontMetricsF(font).horizontalAdvance(text).
qreal advance(const QFont& font, const QString& text);

// The same as QFontMetricsF(font).elidedText(text, mode, width).
QString elided(const QFont& font, const QString& text, Qt::TextElideMode mode, qreal width);

// The same as QFontMetricsF(font).boundingRect(rect, flags, text).
QRectF bounds(const QFont& font, const QRectF& rect, int flags, const QString& text);

} // namespace qel::textWidths
