#pragma once
// Reads the text of a captured interface and looks for the phrases of sign-in, activation,
// update and welcome screens: such a picture must not become the plug-in's gallery image. The
// time limit and cancellation of one check live with the caller; this is the recognition itself.

#include "Platform/Image.h"
#include "Platform/TextRecognizer.h"

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace qel {

struct AUCaptureImageReview {
    static constexpr const char* warningText =
        "Anmelde-, Aktivierungs-, Update- oder Starthinweis im Interface erkannt. Bitte dieses Plugin "
        "einzeln prüfen.";
    static constexpr const char* timeoutText =
        "Die lokale Bildprüfung hat ihr Zeitlimit erreicht. Bitte dieses Plugin einzeln prüfen.";
    // Lines below this confidence are left out.
    static constexpr float minimumConfidence = 0.35f;
    // Recognition runs on a picture no longer than this on its longer side.
    static constexpr int maximumPixelSize = 1024;

    // The 38 phrases in their normalised form, in table order.
    static const std::vector<std::string>& blocked();
    // Accurate, no language correction, English then German, lines of at least 0.012 of the height.
    static platform::TextRequest makeRequest();
    // The warning when the confident lines, joined by a blank and normalised, hold a phrase.
    static std::optional<std::string> warning(const std::vector<platform::TextObservation>& lines);
    // Runs the recogniser on the thumbnail; a failed or cancelled recognition is clean.
    static std::optional<std::string> recognize(const platform::Image& thumbnail,
                                                platform::TextRecognizer& recognizer, std::stop_token stop);
};

} // namespace qel
