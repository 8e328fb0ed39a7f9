#pragma once
// Pictures for delegates that paint many cards: a card renders from the store's cache and what was
// loaded before; what it lacks is loaded once per picture and size, and the view repaints when it
// comes.

#include "Orrelin/StyleKit/PluginArtwork.h"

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
    PluginArtworkStore& store() const { return store_; }
    bool loading() const { return !running_.empty(); }

    // Loads that found no picture keep their placeholder until the store changes.
    void forget();

    static constexpr std::size_t keptLimit = 400;

signals:
    void loaded();

private:
    PluginArtworkStore& store_;
    std::map<std::string, PluginArtwork::Loaded> kept_;
    std::set<std::string> running_;
    std::set<std::string> done_;
};

} // namespace qel
