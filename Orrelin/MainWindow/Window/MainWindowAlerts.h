#pragma once
// What the library window's two alerts show: the confirmation of a plug-in file move and the
// store's problem. The alerts themselves (MainWindowSheets) only draw these and run the window's
// actions for their buttons.

#include "PluginCore/Maintenance/PluginPlacementRequest.h"

#include <QString>
#include <optional>

namespace qel {

class Store;

struct PlacementAlert {
    QString title;
    // Plain text: names of plug-ins and folders are never markup.
    QString message;
    // "Aktivieren" for a file in the " (Unused)" folder, else "Deaktivieren".
    QString confirmTitle;

    // While no request is set (the alert is closing) the title is "Plugin-Datei verschieben".
    static PlacementAlert of(const std::optional<PluginPlacementRequest>& request);
    static QString cancelTitle();
};

struct ProblemAlert {
    // The one problem that offers the way to the scan settings.
    static constexpr const char* unreachableFolderMessage =
        "Ein Plugin-Ordner ist nicht erreichbar. Prüfe die Laufwerke und Zugriffsrechte. Bisherige Einträge "
        "bleiben "
        "erhalten.";

    // Title and message through the string table, the text itself as key and fallback.
    QString title;
    QString message;
    // "Scan-Hinweise anzeigen" comes before "OK".
    bool offersScanHints = false;
    // The message sends the user to "Einstellungen → DAW & iLok"; "Einrichtung öffnen" leads there.
    bool offersSetupGuide = false;

    static ProblemAlert of(const Store& store);
    static QString scanHintsTitle();
    static QString setupGuideTitle();
    static QString okTitle();
};

} // namespace qel
