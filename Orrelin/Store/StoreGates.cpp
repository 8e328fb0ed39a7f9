// The busy gate and the insert gate.

#include "Orrelin/Store/Store.h"

namespace qel {

bool Store::scanBusy() const {
    return busy_->placementBusy() || busy_->importingProToolsCategories() || scans_->scanning() ||
           captures_->auBatchRunning() || research_->lookingUp() ||
           captures_->capturingPluginID().has_value();
}

std::optional<std::string> Store::insertBlockedReason() {
    if (busy_->placementBusy())
        return "Plugin-Dateien werden gerade verschoben. Versuche es gleich nochmals.";
    if (busy_->importingProToolsCategories())
        return "Vellumo liest gerade die Pro-Tools-Kategorien. Versuche es gleich nochmals.";
    if (captures_->auBatchRunning() && captures_->auBatchAutomatic()) {
        pauseAUBatchForInsert();
        return std::nullopt;
    }
    if (captures_->auBatchRunning() || captures_->capturingPluginID())
        return "Interface-Aufnahmen laufen. Brich sie unter «Scannen» ab, um jetzt einzusetzen.";
    return std::nullopt;
}

void Store::pauseAUBatchForInsert() {
    captures_->stopBatch();
    notices_->setStatus("Plugin-Bilder im Hintergrund pausiert, weil du ein Plugin einsetzt.");
}

} // namespace qel
