#pragma once
// The picture of a Stream Deck or SoundFlow key: the artwork filling a 240 x 240 square with the
// caption on a dark band, and the PNG data URL form in which pictures travel to the keys.

#include <QImage>
#include <optional>
#include <string>

namespace qel {

class SoundFlowKeyArtwork {
public:
    static constexpr int side = 240;
    // None for an image without area.
    static std::optional<QImage> render(const QImage& image, const std::string& name);
    // "data:image/png;base64,..." of the image as PNG; none when it cannot be written or its PNG is
    // larger than `maxBytes`.
    static std::optional<std::string> pngDataURL(const QImage& image, std::size_t maxBytes);
};

} // namespace qel
