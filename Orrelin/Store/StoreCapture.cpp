// The automatic captures' stored progress and the cancel of a capture batch.

#include "Orrelin/Store/Store.h"
#include "Orrelin/Store/StoreFiles.h"
#include "PluginCore/Support/Files.h"

namespace qel {

bool Store::persistAutomaticArtworkState() {
    try {
        storefiles::write(directory_ / "automatic-au-artwork.json",
                          json::write(automaticArtworkState.toJson(), json::Style::compact));
    } catch (const files::FileError&) {
        automaticArtworkState.paused = true;
        setAutomaticArtworkPaused(true);
        setStatus("Automatische Interface-Aufnahmen pausiert: Fortschritt konnte nicht gespeichert werden.");
        return false;
    }
    setAutomaticArtworkPaused(automaticArtworkState.paused);
    return true;
}

void Store::cancelAUBatch() {
    if (auBatchAutomatic_) {
        automaticArtworkState.paused = true;
        persistAutomaticArtworkState();
    }
    if (auBatchTask)
        auBatchTask->cancel();
    if (auBatchSession)
        auBatchSession->cancel();
}

void Store::startAutomaticAUBatch() {
    if (!automaticAUArtwork_ || automaticArtworkState.paused)
        return;
    if (services_.startAutomaticAUBatch)
        services_.startAutomaticAUBatch(*this);
}

} // namespace qel
