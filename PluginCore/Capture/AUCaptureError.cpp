#include "PluginCore/Capture/AUCaptureError.h"

namespace qel {

AUCaptureError::AUCaptureError(Kind kind) : AUCaptureError(kind, message(kind)) {}

AUCaptureError AUCaptureError::failed(std::string message) {
    return AUCaptureError(Kind::failed, message);
}

const std::string& AUCaptureError::message(Kind kind) {
    static const std::string none;
    static const std::string unsupported = "Kein eindeutig passendes Plugin-Interface mit vollständigen "
                                           "Metadaten gefunden. Unterstützt werden AUv2 und "
                                           "VST3; AAX wird nicht geladen.";
    static const std::string missingHelper =
        "Der Interface-Aufnahmehelfer fehlt. Bitte die vollständig verpackte App verwenden.";
    static const std::string timeout = "Die Aufnahme wurde nach dem gewählten Zeitlimit beendet. Das Plugin "
                                       "reagiert nicht oder wartet auf einen "
                                       "Dialog.";
    static const std::string cancelled = "Aufnahme abgebrochen.";
    static const std::string unsuitable = "Die Aufnahme ist leer, zu klein oder nicht als Interface-Vorschau "
                                          "verwendbar. Es wurde kein Bild gespeichert.";
    switch (kind) {
    case Kind::failed:
        return none;
    case Kind::unsupported:
        return unsupported;
    case Kind::missingHelper:
        return missingHelper;
    case Kind::timeout:
        return timeout;
    case Kind::cancelled:
        return cancelled;
    case Kind::unsuitable:
        return unsuitable;
    }
    return none;
}

} // namespace qel
