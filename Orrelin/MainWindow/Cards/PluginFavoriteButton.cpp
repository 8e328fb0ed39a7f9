#include "Orrelin/MainWindow/Cards/PluginFavoriteButton.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Studio.h"

namespace qel {

PluginFavoriteButton::PluginFavoriteButton(Store& store, std::vector<Plugin> plugins, std::string name,
                                           bool revealed)
    : store_(store), plugins_(std::move(plugins)), name_(std::move(name)), revealed_(revealed) {}

bool PluginFavoriteButton::favorite() const {
    for (const auto& plugin : plugins_)
        if (store_.document().details(plugin.id).favorite)
            return true;
    return false;
}

void PluginFavoriteButton::toggle() {
    const bool marked = !favorite();
    for (const auto& plugin : plugins_) {
        PluginDetails details = store_.document().details(plugin.id);
        if (details.favorite == marked)
            continue;
        details.favorite = marked;
        store_.document().update(plugin.id, details);
    }
}

std::string PluginFavoriteButton::symbol() const {
    return favorite() ? "star.fill" : "star";
}

AdaptiveColor PluginFavoriteButton::color() const {
    return favorite() ? Studio::accent : Studio::primaryText;
}

QString PluginFavoriteButton::help() const {
    return favorite() ? QStringLiteral("Aus Favoriten entfernen") : QStringLiteral("Zu Favoriten hinzufügen");
}

QString PluginFavoriteButton::accessibilityLabel() const {
    return QString::fromStdString(name_) + QStringLiteral(": ") + help();
}

QString PluginFavoriteButton::accessibilityValue() const {
    return favorite() ? QStringLiteral("Favorit") : QStringLiteral("Kein Favorit");
}

bool PluginFavoriteButton::visible(bool keyboardFocused, bool accessibilityFocused) const {
    return revealed_ || keyboardFocused || accessibilityFocused || favorite();
}

} // namespace qel
