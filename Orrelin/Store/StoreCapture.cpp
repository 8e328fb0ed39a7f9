// The automatic captures' stored progress and the cancel of a capture batch.

#include "Orrelin/Store/Store.h"
#include "Orrelin/Store/StoreFiles.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Sha256.h"

#include <algorithm>

namespace qel {

bool Store::persistAutomaticArtworkState() {
    try {
        storefiles::write(document_->directory() / "automatic-au-artwork.json",
                          json::write(automaticArtworkState.toJson(), json::Style::compact));
    } catch (const files::FileError&) {
        automaticArtworkState.paused = true;
        setAutomaticArtworkPaused(true);
        notices_->setStatus(
            "Automatische Interface-Aufnahmen pausiert: Fortschritt konnte nicht gespeichert werden.");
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

void Store::startAutomaticAUBatch(std::optional<std::vector<std::string>> pluginIDs) {
    if (!automaticAUArtwork_ || automaticArtworkState.paused)
        return;
    const ScanOptions defaults = defaultScanOptions();
    if (defaults.mode == ScanMode::aax || defaults.mode == ScanMode::inventory)
        return;
    // A plug-in's own licence or activation dialogs are never waited for.
    ScanOptions options(defaults.mode);
    options.replaceWebArtwork = defaults.replaceWebArtwork;
    options.compatibleDAWsOnly = defaults.compatibleDAWsOnly;
    options.licenseInteraction = LicenseInteraction::skip;
    options.deferredOnly = false;
    options.pluginIDs = std::move(pluginIDs);
    if (metadataOnly(defaults.mode)) {
        startScan(options);
        return;
    }
    AUBatchRequest request;
    request.automatic = true;
    request.replacingWebArtwork = defaults.replaceWebArtwork;
    request.flushInterval = 20;
    request.options = std::move(options);
    // The capture batch itself comes with the capture helpers; until then nothing is captured.
    if (services_.startAUBatch)
        services_.startAUBatch(*this, request);
}

std::string Store::automaticArtworkFingerprint(const Plugin& plugin, bool windowCapture) {
    const auto formats = plugin.formats();
    const bool audioUnit = std::find(formats.begin(), formats.end(), PluginFormat::au) != formats.end();
    const PluginFormat target = audioUnit ? PluginFormat::au : PluginFormat::vst3;
    std::vector<const Installation*> installations;
    for (const Installation& installation : plugin.installations)
        if (installation.format() == target)
            installations.push_back(&installation);
    std::stable_sort(installations.begin(), installations.end(),
                     [](const Installation* a, const Installation* b) { return a->path < b->path; });
    const std::string unit = "\x1f";
    std::string text;
    for (std::size_t i = 0; i < installations.size(); ++i) {
        const Installation& installation = *installations[i];
        if (i > 0)
            text += '\x1e';
        if (audioUnit)
            text += installation.path + unit + installation.version + unit + installation.bundleID;
        else
            text += rawValue(PluginFormat::vst3) + unit + installation.path + unit + installation.version +
                    unit + installation.bundleID + unit + installation.processorCID.value_or("");
    }
    text += "|capturePipeline=3|windowCapture=";
    text += windowCapture ? "true" : "false";
    return sha256Hex(text);
}

} // namespace qel
