#include "PluginCore/Maintenance/PlacementMoveFailure.h"

#include <cerrno>
#include <cstring>

namespace qel {

PlacementMoveFailure::PlacementMoveFailure(PlacementMoveError error)
    : std::runtime_error(description(error)), moveError_(error), domain_("PluginFilePlacement.MoveError"),
      code_(static_cast<int>(error)) {}

PlacementMoveFailure::PlacementMoveFailure(std::string domain, int code, std::string description)
    : std::runtime_error(std::move(description)), domain_(std::move(domain)), code_(code) {}

PlacementMoveFailure PlacementMoveFailure::posix(int error) {
    // A file system that cannot rename without replacing must never get a replacing rename.
    if (error == EINVAL)
        return {posixDomain, error,
                "Dieses Dateisystem kann die Plugin-Datei nicht sicher verschieben, ohne etwas zu "
                "überschreiben. Die Datei bleibt, wo sie ist."};
    return {posixDomain, error, std::strerror(error)};
}

bool PlacementMoveFailure::isPermissionFailure() const {
    if (moveError_)
        return false;
    if (domain_ == posixDomain)
        return code_ == EACCES || code_ == EPERM;
    return domain_ == fileManagerDomain && code_ == 513;
}

std::string PlacementMoveFailure::description(PlacementMoveError error) {
    switch (error) {
    case PlacementMoveError::sourceMissing:
        return "Die Plugin-Datei ist an ihrem erwarteten Ort nicht mehr vorhanden.";
    case PlacementMoveError::destinationExists:
        return "Am Ziel liegt bereits eine Plugin-Datei mit diesem Namen. Beide Dateien bleiben erhalten.";
    case PlacementMoveError::unsafePath:
        return "Der Datei- oder Ordnerpfad konnte nicht sicher geprüft werden. Prüfe die Installation im "
               "Dateimanager.";
    case PlacementMoveError::sharedBundle:
        return "Diese Datei wird von mehreren Plugins gemeinsam verwendet.";
    }
    return {};
}

} // namespace qel
