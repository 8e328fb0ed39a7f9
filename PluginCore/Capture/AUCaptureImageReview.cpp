#include "PluginCore/Capture/AUCaptureImageReview.h"

#include "PluginCore/Model/Plugin.h"

namespace qel {

const std::vector<std::string>& AUCaptureImageReview::blocked() {
    static const std::vector<std::string> table = [] {
        const char* phrases[] = {"log in process failed",
                                 "login failed",
                                 "sign in failed",
                                 "login error",
                                 "new version available",
                                 "update available",
                                 "please update",
                                 "upgrade now to unlock",
                                 "welcome to",
                                 "getting started",
                                 "neue version verfügbar",
                                 "jetzt aktualisieren",
                                 "activation required",
                                 "activation failed",
                                 "please activate",
                                 "not activated",
                                 "activate your product to get started",
                                 "activate this product to get started",
                                 "license expired",
                                 "licence expired",
                                 "license not found",
                                 "no valid license",
                                 "no valid licence",
                                 "trial expired",
                                 "trial has expired",
                                 "demo expired",
                                 "demo has expired",
                                 "authorization failed",
                                 "not authorized",
                                 "log in to continue",
                                 "sign in to continue",
                                 "failed to load",
                                 "error while loading",
                                 "lizenz abgelaufen",
                                 "lizenz aktivieren",
                                 "aktivierung erforderlich",
                                 "aktivierung fehlgeschlagen",
                                 "anmeldung fehlgeschlagen"};
        std::vector<std::string> normalised;
        for (const char* phrase : phrases)
            normalised.push_back(Plugin::normalized(phrase));
        return normalised;
    }();
    return table;
}

platform::TextRequest AUCaptureImageReview::makeRequest() {
    platform::TextRequest request;
    request.level = platform::TextRequest::Level::accurate;
    request.languageCorrection = false;
    request.languages = {"en-US", "de-DE"};
    request.minimumTextHeight = 0.012;
    return request;
}

std::optional<std::string>
AUCaptureImageReview::warning(const std::vector<platform::TextObservation>& lines) {
    std::string joined;
    bool first = true;
    for (const auto& line : lines) {
        if (line.confidence < minimumConfidence)
            continue;
        if (!first)
            joined += ' ';
        joined += line.text;
        first = false;
    }
    const std::string text = Plugin::normalized(joined);
    for (const std::string& phrase : blocked())
        if (text.find(phrase) != std::string::npos)
            return std::string(warningText);
    return std::nullopt;
}

std::optional<std::string> AUCaptureImageReview::recognize(const platform::Image& thumbnail,
                                                           platform::TextRecognizer& recognizer,
                                                           std::stop_token stop) {
    if (thumbnail.isNull())
        return std::nullopt;
    try {
        return warning(recognizer.recognize(thumbnail, makeRequest(), stop));
    } catch (const std::exception&) {
        // Cancelled and TextRecognitionError alike: the picture counts as clean.
        return std::nullopt;
    }
}

} // namespace qel
