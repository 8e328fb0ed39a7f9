#pragma once
// The system symbols the views name, drawn as line art in the colour and weight of the text they
// stand beside. Names without a drawing of their own come from the desktop's icon theme.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QRectF>
#include <QStringList>
#include <string_view>

class QPainter;

namespace qel {

class SymbolIcons {
public:
    SymbolIcons() = delete;

    // True for the names drawn here.
    static bool has(std::string_view name);
    static QStringList names();

    // Draws the symbol into the largest square centred in `rect`; a name not drawn here is taken from
    // the icon theme, and nothing is drawn when the theme has none either.
    static void paint(QPainter& painter, const QRectF& rect, std::string_view name, const QColor& color,
                      QFont::Weight weight = QFont::Normal);
    // The symbol at a size in points, for the given device pixel ratio.
    static QImage image(std::string_view name, qreal size, const QColor& color,
                        QFont::Weight weight = QFont::Normal, qreal devicePixelRatio = 1.0);
    static QIcon icon(std::string_view name, const QColor& color, QFont::Weight weight = QFont::Normal);

private:
    static QImage draw(std::string_view name, qreal size, const QColor& color, QFont::Weight weight,
                       qreal devicePixelRatio);
};

} // namespace qel
