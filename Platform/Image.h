#pragma once
// A captured or decoded picture: premultiplied RGBA pixels, its scale (pixels per point), and the texts
// a simulated renderer drew into it. The preparing operations keep those texts in step with the pixels,
// so a simulated text recogniser reads what a pixel reader sees.

#include "Platform/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qel::platform {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

// A drawn text: its rectangle in pixels (top-left origin) and how sure a reader may be of it.
struct TextAnnotation {
    std::string text;
    Rect rect;
    float confidence = 1.0f;
    bool operator==(const TextAnnotation&) const = default;
};

class Image {
public:
    Image() = default;
    // Transparent black; sizes below zero count as zero.
    Image(int width, int height, double scale = 1.0);

    int width() const { return width_; }
    int height() const { return height_; }
    double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale; }
    bool isNull() const { return width_ == 0 || height_ == 0; }

    // Rows top to bottom, four bytes per pixel.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::vector<std::uint8_t>& pixels() { return pixels_; }
    Rgba pixel(int x, int y) const;
    void setPixel(int x, int y, Rgba colour);
    // Clipped to the image; colours are premultiplied already.
    void fill(const Rect& pixelRect, Rgba colour);

    const std::vector<TextAnnotation>& annotations() const { return annotations_; }
    void annotate(TextAnnotation annotation) { annotations_.push_back(std::move(annotation)); }

    // The part inside the rectangle (pixels, clipped); texts cut by the edge keep their visible part.
    Image cropped(const Rect& pixelRect) const;
    // Nearest-neighbour to the new pixel size.
    Image scaled(int width, int height) const;
    // Luminance in all three channels, alpha kept.
    Image grey() const;
    Image flippedVertically() const;
    Image flippedHorizontally() const;

    bool operator==(const Image&) const = default;

private:
    int width_ = 0;
    int height_ = 0;
    double scale_ = 1.0;
    std::vector<std::uint8_t> pixels_;
    std::vector<TextAnnotation> annotations_;
};

} // namespace qel::platform
