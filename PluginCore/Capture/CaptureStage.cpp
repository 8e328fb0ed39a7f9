#include "PluginCore/Capture/CaptureStage.h"

#include "PluginCore/Capture/CaptureWorkFolder.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Json.h"

#include <array>
#include <utility>

namespace qel {

namespace {

struct StageText {
    CaptureStage stage;
    std::string raw;
    std::string label;
};

const std::array<StageText, 6>& stages() {
    static const std::array<StageText, 6> table{{
        {CaptureStage::loading, "loading", "Plugin laden"},
        {CaptureStage::editor, "editor", "Interface öffnen"},
        {CaptureStage::drawing, "drawing", "Interface zeichnen"},
        {CaptureStage::recording, "recording", "Bild aufnehmen"},
        {CaptureStage::saving, "saving", "Bild speichern"},
        {CaptureStage::complete, "complete", "Bild vollständig gespeichert"},
    }};
    return table;
}

} // namespace

const std::string& rawValue(CaptureStage stage) {
    return stages()[static_cast<std::size_t>(stage)].raw;
}

const std::string& label(CaptureStage stage) {
    return stages()[static_cast<std::size_t>(stage)].label;
}

std::optional<CaptureStage> captureStageFromRaw(std::string_view raw) {
    for (const auto& each : stages())
        if (each.raw == raw)
            return each.stage;
    return std::nullopt;
}

void write(CaptureStage stage, const std::filesystem::path& workFolder) {
    try {
        files::writeAtomically(workFolder / CaptureWorkFolder::stageFile,
                               json::write(json::Value(rawValue(stage)), json::Style::compact));
    } catch (const std::exception&) {
        // The stage only explains a failure; the capture itself goes on without it.
    }
}

std::optional<CaptureStage> readCaptureStage(const std::filesystem::path& workFolder) {
    const auto text = CaptureWorkFolder::readResult(workFolder / CaptureWorkFolder::stageFile,
                                                    CaptureWorkFolder::stageLimit);
    if (!text)
        return std::nullopt;
    try {
        const json::Value value = json::parse(*text);
        if (value.isString())
            return captureStageFromRaw(value.asString());
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

} // namespace qel
