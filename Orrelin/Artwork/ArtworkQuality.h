#pragma once
// Judging and tidying plug-in pictures.

#include <QImage>
#include <string_view>

namespace qel {

struct ArtworkQuality {
    // Whether the bytes are a picture worth showing: at most 5,000,000 bytes, at least 180 × 80
    // and at most 40 million pixels, narrower than 7 : 1, and not of one flat shade (its 64-pixel
    // thumbnail has more than 100 visible pixels whose brightness spreads over more than 16).
    // Any thread; never throws.
    static bool isUsable(std::string_view data);
    // An interface capture whose opaque part fills the top-left 45 to 80 per cent of a transparent
    // picture of at most 1600 × 1600 pixels, in both directions alike, is cut to that part: the
    // rest is the padding of the captured window. Any other picture comes back unchanged.
    static QImage trimmingWindowPadding(const QImage& image);
};

} // namespace qel
