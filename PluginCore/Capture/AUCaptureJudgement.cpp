#include "PluginCore/Capture/AUCaptureJudgement.h"

#include "PluginCore/Capture/CaptureHelperProtocol.h"
#include "PluginCore/Capture/CaptureWorkFolder.h"

namespace qel {

AUCaptureJudgement AUCaptureJudgement::judge(const std::filesystem::path& folder, const End& end,
                                             std::optional<AUCaptureError> reason,
                                             const std::function<bool(const std::string&)>& decodes) {
    AUCaptureJudgement judgement{AUCaptureError(AUCaptureError::Kind::unsuitable), {}, false, std::nullopt};
    if (auto categories = CaptureWorkFolder::readCategories(folder)) {
        judgement.categories = std::move(*categories);
        judgement.categoriesRead = true;
    }
    if (reason) {
        judgement.result = *reason;
        return judgement;
    }
    const int status = end.status();
    if (end.exitCode && status == CaptureHelperProtocol::watchdogCode) {
        judgement.result = AUCaptureError(AUCaptureError::Kind::timeout);
        return judgement;
    }
    const auto stage = readCaptureStage(folder);
    const bool exitedWell = end.exitCode && status == 0;
    if (exitedWell || stage == CaptureStage::complete) {
        auto picture = CaptureWorkFolder::readPicture(folder);
        if (!picture || picture->empty() || !decodes(*picture)) {
            judgement.result = AUCaptureError(AUCaptureError::Kind::unsuitable);
            return judgement;
        }
        if (!exitedWell)
            judgement.completionWarning =
                "Aufnahme vollständig gespeichert; Aufnahmehelfer danach mit Code " + std::to_string(status) +
                " beendet.";
        judgement.result = std::move(*picture);
        return judgement;
    }
    if (auto text = CaptureWorkFolder::readErrorText(folder)) {
        judgement.result = AUCaptureError::failed(*text);
        return judgement;
    }
    std::string message =
        "Der Aufnahmehelfer wurde unerwartet beendet (Code " + std::to_string(status) + ").";
    if (stage)
        message += " Phase: " + label(*stage) + ".";
    message += " Die Bibliothek bleibt verfügbar.";
    judgement.result = AUCaptureError::failed(message);
    return judgement;
}

} // namespace qel
