#include "Orrelin/MainWindow/Cards/PluginTile.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "PluginCore/Classification/ProductHints.h"
#include "PluginCore/Model/PluginSubtype.h"

#include <algorithm>
#include <set>

namespace qel {

PluginTile::PluginTile(Store& store, const PluginCardItem& item, State state, qreal artworkHeight)
    : store_(store), item_(item), state_(state), artworkHeight_(artworkHeight) {
    if (item_.family)
        cardPlugins_ = item_.family->members;
    else
        cardPlugins_ = {item_.plugin};
}

const std::string& PluginTile::cardName() const {
    return item_.family ? item_.family->name : item_.plugin.name;
}

const std::string& PluginTile::cardID() const {
    return item_.family ? item_.family->id : item_.plugin.id;
}

std::vector<PluginFormat> PluginTile::displayFormats() const {
    std::set<PluginFormat> present;
    for (const auto& plugin : cardPlugins_)
        for (auto format : plugin.formats())
            present.insert(format);
    std::vector<PluginFormat> ordered;
    for (auto format : allPluginFormats)
        if (present.count(format))
            ordered.push_back(format);
    return ordered;
}

std::vector<std::string> PluginTile::displayCategories() const {
    std::vector<std::string> own = store_.queries().categories(item_.plugin);
    if (!item_.family)
        return own;
    std::set<std::string> contributed;
    for (const auto& member : item_.family->members)
        for (auto& category : store_.queries().categories(member))
            contributed.insert(std::move(category));
    for (const auto& category : own)
        contributed.erase(category);
    for (const auto& title : ProductHints::categories())
        if (contributed.count(title))
            own.push_back(title);
    return own;
}

std::string PluginTile::subtypeDetail() const {
    const auto subtypes = store_.queries().subtypes(item_.plugin);
    std::string detail;
    for (std::size_t i = 0; i < subtypes.size() && i < 2; ++i) {
        if (i > 0)
            detail += " \u00B7 ";
        detail += subtype::title(subtypes[i]);
    }
    return detail;
}

std::string PluginTile::makerName() const {
    const auto& aliases = store_.document().library().manufacturerAliases;
    return store_.queries().manufacturerCatalog().name(
        item_.plugin.manufacturer, aliases ? *aliases : std::map<std::string, std::string>{});
}

std::optional<int> PluginTile::rating() const {
    const auto stored = store_.document().details(item_.plugin.id).rating;
    if (!stored)
        return std::nullopt;
    return static_cast<int>(std::clamp<std::int64_t>(*stored, 0, 5));
}

bool PluginTile::showsPendingDot() const {
    return store_.research().pendingProducts().count(item_.plugin.id) != 0;
}

bool PluginTile::showsFindImages() const {
    // The file check runs only for the hovered card.
    return state_.hovered && !store_.images().hasArtwork(store_.document().details(item_.plugin.id));
}

PluginTile::Status PluginTile::status() const {
    if (!status_)
        status_ = computeStatus();
    return *status_;
}

PluginTile::Status PluginTile::computeStatus() const {
    Status status;
    if (item_.family) {
        status.kind = Status::Kind::variants;
        status.text = QString::number(item_.family->totalCount()) + QStringLiteral(" Varianten");
        status.symbol = "chevron.right";
        status.accent = true;
        status.medium = true;
        status.accessibilityLabel = QStringLiteral("Varianten von ") +
                                    QString::fromStdString(item_.family->name) + QStringLiteral(" anzeigen");
        return status;
    }
    if (item_.activity) {
        status.kind = Status::Kind::activity;
        status.text = QString::fromStdString(*item_.activity);
        status.symbol = "clock";
        status.accent = true;
        status.medium = true;
    } else if (item_.plugin.includedIn) {
        status.kind = Status::Kind::bundle;
        status.text = QStringLiteral("In ") + QString::fromStdString(*item_.plugin.includedIn) +
                      QStringLiteral(" enthalten");
        status.muted = true;
    } else {
        const PluginDetails details = store_.document().details(item_.plugin.id);
        if (auto price = details.publicPriceLabel()) {
            status.kind = Status::Kind::price;
            status.text = QString::fromStdString(*price);
            status.medium = true;
            status.monospacedDigits = true;
        } else if (details.manufacturerCollection()) {
            status.kind = Status::Kind::collection;
            status.text = QStringLiteral("Teil einer Sammlung");
            status.medium = true;
            status.monospacedDigits = true;
        } else {
            status.kind = Status::Kind::open;
            status.text = QStringLiteral("Preis noch offen");
            status.muted = true;
        }
    }
    status.accessibilityLabel = status.text;
    return status;
}

PluginTile::Look PluginTile::look() const {
    Look look;
    const bool hovered = state_.hovered;
    look.background = hovered ? Studio::raised : Studio::surface;
    if (state_.selected) {
        look.border = Studio::accent;
        look.borderOpacity = 1;
        look.borderWidth = 2;
    } else {
        look.border = hovered ? Studio::accent : Studio::border;
        look.borderOpacity = 0.35;
        look.borderWidth = 1;
    }
    look.shadowOpacity = hovered ? 0.32 : 0.1;
    look.shadowRadius = hovered ? 18 : 10;
    look.shadowOffset = hovered ? 10 : 5;
    const bool moves = hovered && !state_.reduceMotion;
    look.lift = moves ? -3 : 0;
    look.artworkLifted = moves;
    return look;
}

QString PluginTile::formatHelp(PluginFormat format) const {
    return localized(QStringLiteral("Filtern")) + QStringLiteral(" \u00B7 ") +
           QString::fromStdString(rawValue(format));
}

QString PluginTile::artworkAccessibilityLabel() const {
    return QString::fromStdString(cardName()) + QStringLiteral(" Bild");
}

QString PluginTile::help() {
    return QStringLiteral("Doppelklick für Details \u00B7 Dreifachklick zum Einfügen");
}

QStringList PluginTile::accessibilityActions() {
    return {QStringLiteral("Auswählen"), QStringLiteral("Details öffnen"),
            QStringLiteral("In DAW einsetzen")};
}

PluginPrimaryActions PluginTile::primaryActions() const {
    return PluginPrimaryActions(store_, cardPlugins_, cardName(), false, true);
}

ArtworkInsertOverlay PluginTile::overlay(const InsertConfirmations& confirmations) const {
    return ArtworkInsertOverlay(store_, confirmations, cardPlugins_, state_.hovered);
}

} // namespace qel
