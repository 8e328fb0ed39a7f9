#pragma once
// Pictures for delegates that paint many cards: a card renders from the store's cache and what was
// loaded before; what it lacks is loaded once per picture and size, and the view repaints when it
// comes.

#include "Orrelin/StyleKit/PluginArtwork.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace qel {

class CardArtworkLoader final : public QObject {
    Q_OBJECT
public:
    explicit CardArtworkLoader(PluginArtworkStore& store, QObject* parent = nullptr);

    // Renders the artwork and starts what it lacks.
    PluginArtwork::Rendered render(const PluginArtwork& artwork);
    // Paints the artwork into the frame. A finished picture is drawn once at the frame's size and
    // kept: its backdrop blur and the downscaling of the large decode are too slow for every frame.
    // The picture's corners are rounded by `radius`, the lower ones only with `roundBottom`.
    void paint(QPainter& painter, const PluginArtwork& artwork, const QRectF& frame, ColorScheme scheme,
               qreal radius = 0, bool roundBottom = true);
    PluginArtworkStore& store() const { return store_; }
    bool loading() const { return !running_.empty(); }

    // Loads that found no picture keep their placeholder until the store changes.
    void forget();

    static constexpr std::size_t keptLimit = 400;
    static constexpr std::size_t tileLimit = 160;

signals:
    void loaded();

private:
    PluginArtworkStore& store_;
    std::map<std::string, PluginArtwork::Loaded> kept_;
    std::set<std::string> running_;
    std::set<std::string> done_;
    std::map<std::string, QImage> tiles_;
};

} // namespace qel
