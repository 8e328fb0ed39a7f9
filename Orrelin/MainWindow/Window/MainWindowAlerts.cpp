/*
 * Works out the texts and extra buttons of two alerts, one for enabling or disabling a plugin file
 * and one for the store's current problem. Each `of` builds a fresh value from the state it is
 * given and changes nothing there, so it has to be called again when that state changes.
 */
#include "Orrelin/MainWindow/Window/MainWindowAlerts.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Localized.h"
#include "PluginCore/Insert/DAWInsertError.h"

namespace qel {

PlacementAlert PlacementAlert::of(const std::optional<PluginPlacementRequest>& request) {
    PlacementAlert alert;
    // Without a request the alert still has a title and a confirm label; only the message keeps
    // its default.
    if (!request) {
        alert.title = localized(QStringLiteral("Plugin-Datei verschieben"));
        alert.confirmTitle = localized(QStringLiteral("Deaktivieren"));
        return alert;
    }
    alert.title = QString::fromStdString(request->title());
    alert.message = QString::fromStdString(request->message());
    // The button names the change to come, so a plugin that is disabled now offers "Aktivieren".
    alert.confirmTitle = localized(request->placement.isDisabled ? QStringLiteral("Aktivieren")
                                                                 : QStringLiteral("Deaktivieren"));
    return alert;
}

QString PlacementAlert::cancelTitle() {
    return localized(QStringLiteral("Abbrechen"));
}

ProblemAlert ProblemAlert::of(const Store& store) {
    ProblemAlert alert;
    alert.title = localized(store.notices().problemTitle());
    const auto& problem = store.notices().problem();
    if (!problem)
        return alert;
    alert.message = localized(problem->message);
    // Both hints test the stored message and not its localized text, so they work in any language.
    // This one needs the entire message to be equal, while the setup guide is offered when its
    // hint occurs anywhere in the message.
    alert.offersScanHints = problem->message == unreachableFolderMessage;
    alert.offersSetupGuide = problem->message.find(DAWInsertError::setupGuideHint) != std::string::npos;
    return alert;
}

QString ProblemAlert::scanHintsTitle() {
    return localized(QStringLiteral("Scan-Hinweise anzeigen"));
}

QString ProblemAlert::setupGuideTitle() {
    return localized(QStringLiteral("Einrichtung öffnen"));
}

QString ProblemAlert::okTitle() {
    return localized(QStringLiteral("OK"));
}

} // namespace qel
