/*
 * Offers the drawing helpers and fonts for cards that are painted directly. Functions that measure
 * and functions that paint come in pairs and must use the same widths, or neighbouring parts would
 * overlap. Shadows are kept as images per thread and fonts once per process; the rest is worked
 * out on each call. shadow() restores the painter's state, while symbolLabel() leaves its font and
 * pen set.
 */
#include "Orrelin/MainWindow/Cards/CardPainting.h"

#include "Orrelin/MainWindow/Cards/CompactDAWInsertAction.h"
#include "Orrelin/StyleKit/StarRating.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/SymbolIcons.h"
#include "Orrelin/StyleKit/TextWidths.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QtMath>
#include <map>
#include <tuple>

namespace qel::cardpainting {

void shadow(QPainter& painter, const QRectF& shape, qreal radius, qreal opacity, qreal blur, qreal offset) {
    if (opacity <= 0 || shape.isEmpty())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // How far the shadow reaches beyond the shape on each side: a blur of 10 gives 6.
    const qreal spread = blur * 0.6;
    // Drawn once per size and look: rings from wide and faint to narrow, together about `opacity`.
    struct Key {
        int width, height, radius, opacity, blur, ratio;
        bool operator<(const Key& o) const {
            return std::tie(width, height, radius, opacity, blur, ratio) <
                   std::tie(o.width, o.height, o.radius, o.opacity, o.blur, o.ratio);
        }
    };
    // One cache per thread needs no lock. The key rounds to whole numbers, lengths in quarter
    // units, so widths of 100 and 100.1 both become 400 and share an image. The offset is absent
    // because it only moves the finished image.
    thread_local std::map<Key, QImage> made;
    const Key key{qRound(shape.width() * 4), qRound(shape.height() * 4), qRound(radius * 4),
                  qRound(opacity * 1000),    qRound(blur * 4),           qRound(ratio * 100)};
    auto found = made.find(key);
    if (found == made.end()) {
        // Emptied as a whole at 64 entries, which bounds the memory while a window is being
        // resized.
        if (made.size() >= 64)
            made.clear();
        // Room for the spread on both sides: a shape of 100 by 60 with spread 6 needs 112 by 72,
        // and twice that in pixels at ratio 2.
        const QSizeF size(shape.width() + 2 * spread, shape.height() + 2 * spread);
        QImage image(QSize(qCeil(size.width() * ratio), qCeil(size.height() * ratio)),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        constexpr int rings = 5;
        const QRectF base(QPointF(spread, spread), shape.size());
        for (int i = rings; i >= 1; --i) {
            // With spread 6 the rings grow by 6, 4.8, 3.6, 2.4 and 1.2. The corner radius grows
            // along, which keeps the corners concentric. At opacity 0.2 each ring has alpha 0.036,
            // and where all five overlap they come to about 0.17.
            const qreal grow = spread * i / rings;
            QColor color(0, 0, 0);
            color.setAlphaF(static_cast<float>(opacity / rings * 0.9));
            p.setBrush(color);
            p.drawRoundedRect(base.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
        }
        p.end();
        found = made.emplace(key, std::move(image)).first;
    }
    painter.save();
    // What the shape itself covers is left out: the shadow only shows around it.
    const QRectF moved = shape.translated(0, offset);
    const QRectF origin(moved.left() - spread, moved.top() - spread, moved.width() + 2 * spread,
                        moved.height() + 2 * spread);
    // Two rectangles form a cross that leaves out only the corner squares. For 100 by 60 with
    // radius 8 they are 84 by 60 and 100 by 44, so four squares of 8 by 8 stay open for the shadow
    // outside the curves. It also falls under the curves there, so the shape has to be painted
    // after its shadow.
    QRegion around(origin.toAlignedRect());
    around -= QRegion(shape.adjusted(radius, 0, -radius, 0).toRect());
    around -= QRegion(shape.adjusted(0, radius, 0, -radius).toRect());
    painter.setClipRegion(around, Qt::IntersectClip);
    // The image is moved by the offset, while the cut-out above stays at the shape's real place.
    painter.drawImage(origin.topLeft(), found->second);
    painter.restore();
}

QSizeF symbolLabelSize(const std::string& symbol, const QString& text, const QFont& font, qreal symbolSize,
                       qreal spacing) {
    const QFontMetricsF metrics(font);
    qreal width = textWidths::advance(font, text);
    // The gap counts only between two parts: symbol 13, gap 5 and text 40 give 58, a symbol alone
    // 13.
    if (!symbol.empty())
        width += symbolSize + (text.isEmpty() ? 0 : spacing);
    return {width, std::max(metrics.height(), symbolSize)};
}

// Returns the width used, which equals that of symbolLabelSize() for the same arguments, so a
// caller can place the next part behind it.
qreal symbolLabel(QPainter& painter, const QPointF& origin, qreal height, const std::string& symbol,
                  const QString& text, const QFont& font, const QColor& color, qreal symbolSize,
                  qreal spacing) {
    qreal x = origin.x();
    if (!symbol.empty()) {
        SymbolIcons::paint(painter, QRectF(x, origin.y() + (height - symbolSize) / 2, symbolSize, symbolSize),
                           symbol, color, font.weight());
        x += symbolSize + (text.isEmpty() ? 0 : spacing);
    }
    if (!text.isEmpty()) {
        painter.setFont(font);
        painter.setPen(color);
        const qreal width = textWidths::advance(font, text);
        // The rectangle is one unit wider than the text to spare its last glyph; the returned
        // width leaves that unit out.
        painter.drawText(QRectF(x, origin.y(), width + 1, height), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += width;
    }
    return x - origin.x();
}

// Five stars and four gaps of 0.18 of a star: size 10 gives 57.2. stars() takes its gap from
// StarRating::spacing(), so this factor has to agree with it.
qreal starsWidth(qreal size) {
    return 5 * size + 4 * size * 0.18;
}

void channelChevron(QPainter& painter, const QRectF& frame, const QColor& ink, bool enabled, bool hovered,
                    bool pressed) {
    QColor symbol = ink;
    // A disabled chevron ignores hover and press, and a press wins over hover. The fill replaces
    // the ink's alpha, whereas the pressed symbol multiplies it, so an ink that is already
    // translucent fades further.
    if (enabled && (hovered || pressed)) {
        QColor fill = ink;
        fill.setAlphaF(pressed ? 0.22f : 0.12f);
        QPainterPath shape;
        shape.addRoundedRect(frame.adjusted(1, 2, -1, -2), 4, 4);
        painter.fillPath(shape, fill);
        if (pressed)
            symbol.setAlphaF(symbol.alphaF() * 0.6f);
    }
    constexpr qreal side = CompactDAWInsertAction::channelSymbolSize;
    const QPointF centre = frame.center();
    SymbolIcons::paint(painter, QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side),
                       CompactDAWInsertAction::channelSymbol, symbol, QFont::Bold);
}

void stars(QPainter& painter, const QPointF& origin, qreal size, int value, ColorScheme scheme) {
    // Serves only as the source of symbol, colour, opacity and spacing for each star; the drawing
    // is done here.
    const StarRating rating(value, size, false, {});
    for (int number = 1; number <= 5; ++number) {
        const auto star = rating.star(number);
        const QRectF rect(origin.x() + (number - 1) * (size + rating.spacing()), origin.y(), size, size);
        SymbolIcons::paint(painter, rect, star.symbol, star.color.resolve(scheme, star.opacity));
    }
}

// Like the fonts below, made on the first call and then kept, so the reference stays valid but
// later changes to Studio's fonts are not picked up. The first call needs an existing
// QGuiApplication.
const QFont& titleFont() {
    static const QFont font = Studio::font(16, QFont::Bold);
    return font;
}

const QFont& bodyMedium() {
    static const QFont font = Studio::font(13, QFont::Medium);
    return font;
}

const QFont& caption() {
    static const QFont font = Studio::caption();
    return font;
}

const QFont& captionMedium() {
    // The lambda lets the weight be set on a copy within the one-time initialisation, leaving the
    // font of caption() as it is.
    static const QFont font = [] {
        QFont f = Studio::caption();
        f.setWeight(QFont::Medium);
        return f;
    }();
    return font;
}

const QFont& captionSemibold() {
    static const QFont font = [] {
        QFont f = Studio::caption();
        f.setWeight(QFont::DemiBold);
        return f;
    }();
    return font;
}

const QFont& linkFont() {
    static const QFont font = Studio::font(12, QFont::Medium);
    return font;
}

} // namespace qel::cardpainting
