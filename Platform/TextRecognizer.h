#pragma once
// Text recognition on pictures of windows and interfaces.

#include "Platform/Cancelled.h"
#include "Platform/Geometry.h"
#include "Platform/Image.h"

#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

namespace qel::platform {

struct TextRequest {
    enum class Level { fast, accurate };
    Level level = Level::accurate;
    bool languageCorrection = false;
    // Language tags such as "de-DE" or "en-US"; empty asks for the recogniser's default.
    std::vector<std::string> languages;
    // A fraction of the image height; lines lower than this are left out.
    std::optional<double> minimumTextHeight;
};

// One line of text. The box is normalised to the image (0…1) with its origin at the bottom left.
struct TextObservation {
    std::string text;
    float confidence = 0;
    Rect box;
    bool operator==(const TextObservation&) const = default;
};

// The recogniser could not run (no language data, an unreadable image).
class TextRecognitionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;
    // Runs on the calling thread (never the UI thread); throws TextRecognitionError or Cancelled.
    virtual std::vector<TextObservation> recognize(const Image& image, const TextRequest& request,
                                                   std::stop_token stop) = 0;
};

} // namespace qel::platform
