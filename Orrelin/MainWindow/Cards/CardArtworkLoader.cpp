/*
 * Gives card pictures to painting code without making it wait. render() answers from the store and
 * kept_ and starts an asynchronous load for what is lacking; when that ends, loaded() is emitted
 * and the next render() finds the result. paint() builds on render() and keeps finished pictures
 * as tiles. The containers have no lock, so the object belongs to one thread.
 */
#include "Orrelin/MainWindow/Cards/CardArtworkLoader.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace qel {

CardArtworkLoader::CardArtworkLoader(PluginArtworkStore& store, QObject* parent)
    : QObject(parent), store_(store) {}

// running_ is left as it is: loads under way still end in the callback of render(), which removes
// their keys.
void CardArtworkLoader::forget() {
    kept_.clear();
    done_.clear();
    tiles_.clear();
}

void CardArtworkLoader::paint(QPainter& painter, const PluginArtwork& artwork, const QRectF& frame,
                              ColorScheme scheme, qreal radius, bool roundBottom) {
    const auto rendered = render(artwork);
    // For square lower corners the rounded rectangle is made taller by the radius and then cut
    // back to the area. With height 100 and radius 8 it is 108 high, so its lower curves begin at
    // 100 and fall away.
    const auto shape = [&](const QRectF& area) {
        QPainterPath path;
        path.addRoundedRect(
            QRectF(area.topLeft(), QSizeF(area.width(), area.height() + (roundBottom ? 0 : radius))), radius,
            radius);
        return path.intersected([&] {
            QPainterPath bounds;
            bounds.addRect(area);
            return bounds;
        }());
    };
    // A loading state is soon replaced, so it is painted directly and never takes up a tile; an
    // empty frame could not give an image at all.
    if (rendered.content == PluginArtwork::Content::loading || frame.isEmpty()) {
        painter.save();
        if (radius > 0)
            painter.setClipPath(shape(frame), Qt::IntersectClip);
        artwork.paint(painter, frame, rendered, scheme);
        painter.restore();
        return;
    }
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The key must name everything that changes the pixels, or a tile would be shown for the wrong
    // look. Sizes count in device pixels: a frame 120 wide at ratio 2 is entered as 240.
    std::string key =
        artwork.plugin().id + "|" + rendered.taskKey + "|" + (artwork.lifted() ? "l" : "") +
        (artwork.backdrop() ? "b" : "") + (scheme == ColorScheme::dark ? "d" : "") + "|" +
        std::to_string(qRound(frame.width() * ratio)) + "x" + std::to_string(qRound(frame.height() * ratio)) +
        "|" + std::to_string(static_cast<int>(rendered.content)) + (rendered.drawsBackdrop ? "b" : "") + "|" +
        std::to_string(qRound(radius * 4)) + (roundBottom ? "r" : "");
    for (const auto& category : rendered.placeholderCategories)
        key += "|" + category;
    auto found = tiles_.find(key);
    if (found == tiles_.end()) {
        // The whole map is dropped at the limit, without regard to age; visible cards make their
        // tiles again when next painted.
        if (tiles_.size() >= tileLimit)
            tiles_.clear();
        QImage tile(QSize(qCeil(frame.width() * ratio), qCeil(frame.height() * ratio)),
                    QImage::Format_ARGB32_Premultiplied);
        tile.setDevicePixelRatio(ratio);
        tile.fill(Qt::transparent);
        QPainter tilePainter(&tile);
        tilePainter.setRenderHint(QPainter::Antialiasing);
        if (radius > 0)
            tilePainter.setClipPath(shape(QRectF(QPointF(0, 0), frame.size())));
        artwork.paint(tilePainter, QRectF(QPointF(0, 0), frame.size()), rendered, scheme);
        // The painter has to be finished before its image is moved into the map.
        tilePainter.end();
        found = tiles_.emplace(std::move(key), std::move(tile)).first;
    }
    painter.drawImage(frame.topLeft(), found->second);
}

PluginArtwork::Rendered CardArtworkLoader::render(const PluginArtwork& artwork) {
    const int size = artwork.pixelSize();
    const auto chosen = PluginArtwork::chosenImage(store_.details(artwork.plugin().id));
    const std::string key = PluginArtwork::taskKey(chosen, size);
    std::optional<PluginArtwork::Loaded> kept;
    if (auto found = kept_.find(key); found != kept_.end())
        kept = found->second;
    PluginArtwork::Rendered rendered = artwork.render(store_, kept);
    // A finished load stands for its picture: an undecodable file is not tried on every repaint.
    if (artwork.needsLoad(rendered) && !running_.count(key) && !(done_.count(key) && kept)) {
        // Marked before the load starts, so repaints in the meantime do not start it twice. A key
        // in done_ whose entry was dropped from kept_ may load again.
        running_.insert(key);
        // With this object as context the callback does not run once the loader is destroyed.
        QCoro::connect(artwork.load(store_, rendered), this,
                       [this, key](std::optional<PluginArtwork::Loaded> result) {
                           running_.erase(key);
                           done_.insert(key);
                           if (kept_.size() >= keptLimit)
                               kept_.clear();
                           // A load without a result is kept as an entry without a picture.
                           // Together with done_ it stops further attempts until forget().
                           kept_[key] = result ? std::move(*result) : PluginArtwork::Loaded{key, {}, {}};
                           // Emitted last, so a receiver that repaints at once already finds the
                           // new entry.
                           emit this->loaded();
                       });
    }
    return rendered;
}

} // namespace qel
