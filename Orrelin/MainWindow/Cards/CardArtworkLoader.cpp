#include "Orrelin/MainWindow/Cards/CardArtworkLoader.h"

namespace qel {

CardArtworkLoader::CardArtworkLoader(PluginArtworkStore& store, QObject* parent)
    : QObject(parent), store_(store) {}

void CardArtworkLoader::forget() {
    kept_.clear();
    done_.clear();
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
        running_.insert(key);
        QCoro::connect(artwork.load(store_, rendered), this,
                       [this, key](std::optional<PluginArtwork::Loaded> result) {
                           running_.erase(key);
                           done_.insert(key);
                           if (kept_.size() >= keptLimit)
                               kept_.clear();
                           kept_[key] = result ? std::move(*result) : PluginArtwork::Loaded{key, {}, {}};
                           emit this->loaded();
                       });
    }
    return rendered;
}

} // namespace qel
