/*
 * Decides in the constructor what the control over a card's picture shows; the accessors only
 * derive wording and symbol from that. The states are tested in order of precedence: a running
 * insert, a confirmation, then the button on hover. The object is a snapshot and has to be built
 * again when progress, confirmations or hover change.
 */
#include "Orrelin/MainWindow/Cards/ArtworkInsertOverlay.h"

#include "Orrelin/MainWindow/Cards/InsertConfirmations.h"
#include "Orrelin/Store/Store.h"

#include <algorithm>

namespace qel {

ArtworkInsertOverlay::ArtworkInsertOverlay(Store& store, const InsertConfirmations& confirmations,
                                           std::vector<Plugin> plugins, bool hovered)
    : plugins_(std::move(plugins)) {
    auto& controller = store.dawInsertion();
    const auto progress = controller.progress();
    // Needs an insert of one of this card's own plug-ins. An insert for another card does not show
    // here, though it still disables the button.
    const bool running = progress.busy && progress.pluginID &&
                         std::any_of(plugins_.begin(), plugins_.end(),
                                     [&](const Plugin& plugin) { return plugin.id == *progress.pluginID; });
    // Set ahead of the early returns, so it holds for each kind of content.
    enabled_ = !progress.busy;
    if (running) {
        content_ = Content::running;
        return;
    }
    if (confirmations.confirmed(plugins_)) {
        content_ = Content::confirmed;
        return;
    }
    if (!hovered)
        return;
    // Cards that are not hovered never reach this search. Without a fitting target the content
    // stays at nothing, so Content::button implies that target_ is set; text(), help() and
    // accessibilityLabel() rely on this when they dereference it.
    target_ = controller.automaticTarget(controller.fittingTargets(
        plugins_, [&store](const Plugin& plugin) { return store.queries().categories(plugin); }));
    if (target_)
        content_ = Content::button;
}

QString ArtworkInsertOverlay::text() const {
    switch (content_) {
    case Content::running:
        return QStringLiteral("Wird eingesetzt …");
    case Content::confirmed:
        return QStringLiteral("Eingesetzt");
    case Content::button:
        return QStringLiteral("In ") + QString::fromStdString(daw::title(*target_));
    case Content::nothing:
        break;
    }
    return {};
}

std::string ArtworkInsertOverlay::symbol() const {
    switch (content_) {
    case Content::running:
        return "hourglass";
    case Content::confirmed:
        return "checkmark.circle.fill";
    case Content::button:
        return "plus.circle.fill";
    case Content::nothing:
        break;
    }
    return {};
}

QString ArtworkInsertOverlay::help() const {
    if (content_ != Content::button)
        return {};
    return QStringLiteral("In ") + QString::fromStdString(daw::title(*target_)) +
           QStringLiteral(" einsetzen. ") + QString::fromStdString(daw::insertPlacementHint(*target_));
}

QString ArtworkInsertOverlay::accessibilityLabel() const {
    if (content_ != Content::button)
        return text();
    // A card with several plug-ins is announced by the name of its first one.
    const QString name =
        plugins_.empty() ? QStringLiteral("Plugin") : QString::fromStdString(plugins_.front().name);
    return name + QStringLiteral(" in ") + QString::fromStdString(daw::title(*target_)) +
           QStringLiteral(" einsetzen");
}

} // namespace qel
