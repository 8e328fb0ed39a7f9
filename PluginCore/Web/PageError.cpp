/*
 * Turns a failure kind and an optional HTTP status into the German text that what() returns. The
 * text is built once, while the exception is constructed, and kind and status are stored beside it
 * for callers that branch on them.
 */
#include "PluginCore/Web/PageError.h"

namespace qel {

namespace {

std::string describe(PageError::Kind kind, std::optional<int> status) {
    switch (kind) {
    case PageError::Kind::http:
        return "Die Website antwortet mit HTTP " + std::to_string(status.value_or(0)) +
               ". Öffne die Quelle im Browser oder hinterlege die Daten manuell.";
    case PageError::Kind::invalidURL:
        return "Bitte eine öffentliche HTTPS-Produktseite ohne Zugangsdaten eingeben.";
    case PageError::Kind::response:
        return "Die Seite konnte nicht abgerufen werden. Preis und Quelle können manuell eingetragen werden.";
    case PageError::Kind::tooLarge:
        return "Die Antwort ist zu gross (maximal 5 MB).";
    case PageError::Kind::noProduct:
        return "Keine auslesbaren Produktdaten gefunden. Preis und Bild lassen sich manuell hinterlegen.";
    }
    return {};
}

} // namespace

// An http kind given here gets status 0, so an http error holds a status whichever way it is made.
PageError::PageError(Kind kind)
    : PageError(kind, kind == Kind::http ? std::optional<int>(0) : std::nullopt) {}

PageError::PageError(Kind kind, std::optional<int> status)
    : std::runtime_error(describe(kind, status)), kind_(kind), status_(status) {}

PageError PageError::http(int status) {
    return PageError(Kind::http, status);
}

} // namespace qel
