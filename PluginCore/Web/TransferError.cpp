#include "PluginCore/Web/TransferError.h"

namespace qel {

namespace {

std::string describe(TransferError::Kind kind, const std::string& detail) {
    switch (kind) {
    case TransferError::Kind::cannotFindHost:
        return "Es wurde kein Server mit dem angegebenen Hostnamen gefunden.";
    case TransferError::Kind::cannotConnect:
        return "Es konnte keine Verbindung zum Server hergestellt werden.";
    case TransferError::Kind::refusedAddress:
        return "Die Adresse führt auf diesen Rechner oder in ein privates Netz; die Verbindung wurde "
               "abgelehnt.";
    case TransferError::Kind::timedOut:
        return "Zeitüberschreitung bei der Anforderung.";
    case TransferError::Kind::secureConnectionFailed:
        return "Es kann keine sichere Verbindung zum Server hergestellt werden.";
    case TransferError::Kind::connectionLost:
        return "Die Netzwerkverbindung wurde unterbrochen.";
    case TransferError::Kind::tooManyRedirects:
        return "Zu viele Weiterleitungen.";
    case TransferError::Kind::other:
        break;
    }
    return detail.empty() ? "Die Anforderung ist fehlgeschlagen."
                          : "Die Anforderung ist fehlgeschlagen (" + detail + ").";
}

} // namespace

TransferError::TransferError(Kind kind, const std::string& detail)
    : std::runtime_error(describe(kind, detail)), kind_(kind) {}

} // namespace qel
