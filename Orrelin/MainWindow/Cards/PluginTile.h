#pragma once
// What the card of one plug-in or one family of variants shows: texts, badges, the status line,
// its look for the selection and hover states, and which actions it offers. The delegate only
// paints this.

#include "Orrelin/MainWindow/Cards/ArtworkInsertOverlay.h"
#include "Orrelin/MainWindow/Cards/PluginPrimaryActions.h"
#include "Orrelin/StyleKit/AdaptiveColor.h"
#include "PluginCore/Classification/PluginFamily.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginFormat.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace qel {

class InsertConfirmations;
class Store;

// One card of the grid: the plug-in shown (a family's representative) and what the grid passes.
struct PluginCardItem {
    Plugin plugin;
    std::optional<PluginFamily> family;
    std::optional<std::string> activity;
};

class PluginTile {
public:
    struct State {
        bool selected = false;
        bool hovered = false;
        bool reduceMotion = false;
    };

    // Reads the item in place: it must outlive the card.
    PluginTile(Store& store, const PluginCardItem& item, State state, qreal artworkHeight = 280);

    const std::vector<Plugin>& cardPlugins() const { return cardPlugins_; }
    const std::string& cardName() const;
    const std::string& cardID() const;
    const Plugin& plugin() const { return item_.plugin; }
    bool isFamily() const { return item_.family.has_value(); }
    qreal artworkHeight() const { return artworkHeight_; }

    // In the formats' own order, each once, over all card plug-ins.
    std::vector<PluginFormat> displayFormats() const;
    // The representative's own categories, then other members' categories in category order.
    std::vector<std::string> displayCategories() const;
    // The titles of the first two sub-types joined by " · "; empty when there are none.
    std::string subtypeDetail() const;
    std::string makerName() const;
    std::optional<int> rating() const;
    bool showsPendingDot() const;
    // Only while hovered, and only without a usable picture.
    bool showsFindImages() const;

    struct Status {
        enum class Kind { variants, activity, bundle, price, collection, open };
        Kind kind = Kind::open;
        QString text;
        std::string symbol;  // empty for none
        bool accent = false; // in the accent colour
        bool muted = false;  // in the muted colour
        bool medium = false; // medium weight
        bool monospacedDigits = false;
        QString accessibilityLabel;
    };
    Status status() const;

    struct Look {
        AdaptiveColor background;
        AdaptiveColor border;
        qreal borderOpacity = 1;
        qreal borderWidth = 1;
        qreal shadowOpacity = 0;
        qreal shadowRadius = 0;
        qreal shadowOffset = 0;
        qreal lift = 0; // vertical offset, negative is up
        bool artworkLifted = false;
        bool operator==(const Look&) const = default;
    };
    Look look() const;

    QString formatHelp(PluginFormat format) const;
    QString artworkAccessibilityLabel() const;
    static QString help();
    static QString familyHelp() { return QStringLiteral("Plugin-Gruppe"); }
    static QString pendingHelp() { return QStringLiteral("Neue Produktdaten zur Prüfung"); }
    static QString findImagesTitle() { return QStringLiteral("Bild finden"); }
    static QStringList accessibilityActions();

    PluginPrimaryActions primaryActions() const;
    ArtworkInsertOverlay overlay(const InsertConfirmations& confirmations) const;

    static constexpr qreal cornerRadius = 12;
    static constexpr qreal compactArtworkHeight = 158;
    static constexpr qreal regularArtworkHeight = 280;

private:
    Status computeStatus() const;

    Store& store_;
    const PluginCardItem& item_;
    State state_;
    qreal artworkHeight_;
    std::vector<Plugin> cardPlugins_;
    // A tile lives for one drawing or one question, in which layout and painting both ask.
    mutable std::optional<Status> status_;
};

} // namespace qel
