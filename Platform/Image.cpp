#include "Platform/Image.h"

#include <algorithm>
#include <cmath>

namespace qel::platform {

Image::Image(int width, int height, double scale)
    : width_(std::max(0, width)), height_(std::max(0, height)), scale_(scale),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {
    if (width_ == 0 || height_ == 0) {
        width_ = height_ = 0;
        pixels_.clear();
    }
}

Rgba Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return {};
    const auto* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    auto* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::fill(const Rect& r, Rgba colour) {
    Rect clip = r.intersected({0, 0, double(width_), double(height_)});
    if (clip.isEmpty())
        return;
    int x0 = int(std::floor(clip.x)), y0 = int(std::floor(clip.y));
    int x1 = int(std::ceil(clip.maxX())), y1 = int(std::ceil(clip.maxY()));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            setPixel(x, y, colour);
}

Image Image::cropped(const Rect& r) const {
    Rect clip = r.intersected({0, 0, double(width_), double(height_)});
    int x0 = int(std::floor(clip.x)), y0 = int(std::floor(clip.y));
    int w = int(std::ceil(clip.maxX())) - x0, h = int(std::ceil(clip.maxY())) - y0;
    Image out(clip.isEmpty() ? 0 : w, clip.isEmpty() ? 0 : h, scale_);
    if (out.isNull())
        return out;
    for (int y = 0; y < h; ++y)
        std::copy_n(&pixels_[((std::size_t(y0 + y)) * width_ + x0) * 4], std::size_t(w) * 4,
                    &out.pixels_[std::size_t(y) * w * 4]);
    Rect bounds{double(x0), double(y0), double(w), double(h)};
    for (const auto& a : annotations_) {
        Rect visible = a.rect.intersected(bounds);
        if (!visible.isEmpty())
            out.annotations_.push_back({a.text, visible.translated(-x0, -y0), a.confidence});
    }
    return out;
}

Image Image::scaled(int width, int height) const {
    Image out(width, height, scale_);
    if (out.isNull() || isNull())
        return out;
    for (int y = 0; y < out.height_; ++y) {
        int sy = std::min(height_ - 1, int(std::size_t(y) * height_ / out.height_));
        for (int x = 0; x < out.width_; ++x) {
            int sx = std::min(width_ - 1, int(std::size_t(x) * width_ / out.width_));
            out.setPixel(x, y, pixel(sx, sy));
        }
    }
    double fx = double(out.width_) / width_, fy = double(out.height_) / height_;
    out.scale_ = scale_ * fx;
    for (const auto& a : annotations_)
        out.annotations_.push_back(
            {a.text, {a.rect.x * fx, a.rect.y * fy, a.rect.width * fx, a.rect.height * fy}, a.confidence});
    return out;
}

Image Image::grey() const {
    Image out = *this;
    for (std::size_t i = 0; i + 3 < out.pixels_.size(); i += 4) {
        auto& p = out.pixels_;
        auto l = std::uint8_t(std::lround(0.299 * p[i] + 0.587 * p[i + 1] + 0.114 * p[i + 2]));
        p[i] = p[i + 1] = p[i + 2] = l;
    }
    return out;
}

Image Image::flippedVertically() const {
    Image out = *this;
    for (int y = 0; y < height_; ++y)
        std::copy_n(&pixels_[std::size_t(height_ - 1 - y) * width_ * 4], std::size_t(width_) * 4,
                    &out.pixels_[std::size_t(y) * width_ * 4]);
    for (auto& a : out.annotations_)
        a.rect.y = height_ - a.rect.maxY();
    return out;
}

Image Image::flippedHorizontally() const {
    Image out = *this;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            out.setPixel(x, y, pixel(width_ - 1 - x, y));
    for (auto& a : out.annotations_)
        a.rect.x = width_ - a.rect.maxX();
    return out;
}

} // namespace qel::platform
