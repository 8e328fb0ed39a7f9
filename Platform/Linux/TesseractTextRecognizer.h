#pragma once
// Text recognition with Tesseract: one observation per text line.

#include "Platform/TextRecognizer.h"

#include <filesystem>
#include <optional>

namespace qel::platform::linux_impl {

class TesseractTextRecognizer final : public TextRecognizer {
public:
    // None: Tesseract's own search for its language data.
    explicit TesseractTextRecognizer(std::optional<std::filesystem::path> dataPath = std::nullopt)
        : dataPath_(std::move(dataPath)) {}

    std::vector<TextObservation> recognize(const Image& image, const TextRequest& request,
                                           std::stop_token stop) override;

    // Tesseract's language names for the request's tags ("de-DE" → "deu"), joined by "+".
    static std::string languages(const std::vector<std::string>& tags);

private:
    std::optional<std::filesystem::path> dataPath_;
};

} // namespace qel::platform::linux_impl
