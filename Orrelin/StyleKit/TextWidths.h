#pragma once
// The advance of a text in a font, remembered per thread: the chips and badges measure the same
// few texts on every layout and paint, and shaping them again costs more than drawing them. The
// memo is dropped when the font database changes; a font sized in points is measured each time.

#include <QFont>
#include <QString>

namespace qel::textWidths {

// The same as QFontMetricsF(font).horizontalAdvance(text).
qreal advance(const QFont& font, const QString& text);

} // namespace qel::textWidths
