#include "Orrelin/Store/Captures.h"

#include "Orrelin/Store/Notices.h"
#include "Orrelin/Store/StoreFiles.h"
#include "Orrelin/Store/StoreServices.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Json.h"
#include "PluginCore/Support/Sha256.h"

#include <algorithm>
#include <vector>

namespace qel {

Captures::Captures(const std::filesystem::path& directory, Notices& notices, QObject* parent)
    : QObject(parent), directory_(directory), notices_(notices) {}

void Captures::setCapturingPluginID(std::optional<std::string> value) {
    capturingPluginID_ = std::move(value);
    emit capturingPluginIDChanged();
}

void Captures::setAUBatchRunning(bool value) {
    auBatchRunning_ = value;
    emit auBatchRunningChanged();
}

void Captures::setAUBatchCurrent(std::string value) {
    auBatchCurrent_ = std::move(value);
    emit auBatchCurrentChanged();
}

void Captures::setAUBatchReport(std::optional<AUCaptureBatchReport> value) {
    auBatchReport_ = std::move(value);
    emit auBatchReportChanged();
}

void Captures::setAUBatchAutomatic(bool value) {
    auBatchAutomatic_ = value;
    emit auBatchAutomaticChanged();
}

void Captures::setFirstRunCaptureNotice(bool value) {
    firstRunCaptureNotice_ = value;
    emit firstRunCaptureNoticeChanged();
}

void Captures::setAutomaticArtworkPaused(bool value) {
    automaticArtworkPaused_ = value;
    emit automaticArtworkPausedChanged();
}

bool Captures::persistAutomaticArtworkState() {
    try {
        storefiles::write(directory_ / "automatic-au-artwork.json",
                          json::write(automaticArtworkState_.toJson(), json::Style::compact));
    } catch (const files::FileError&) {
        automaticArtworkState_.paused = true;
        setAutomaticArtworkPaused(true);
        notices_.setStatus(
            "Automatische Interface-Aufnahmen pausiert: Fortschritt konnte nicht gespeichert werden.");
        return false;
    }
    setAutomaticArtworkPaused(automaticArtworkState_.paused);
    return true;
}

void Captures::cancelAUBatch() {
    if (auBatchAutomatic_) {
        automaticArtworkState_.paused = true;
        persistAutomaticArtworkState();
    }
    stopBatch();
}

void Captures::stopBatch() {
    cancelAUBatchTask();
    cancelAUBatchSession();
}

void Captures::cancelAUBatchTask() {
    if (auBatchTask_)
        auBatchTask_->cancel();
}

void Captures::cancelAUBatchSession() {
    if (auBatchSession_)
        auBatchSession_->cancel();
}

std::string Captures::automaticArtworkFingerprint(const Plugin& plugin, bool windowCapture) {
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
