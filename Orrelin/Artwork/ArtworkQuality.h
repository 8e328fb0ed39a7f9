#pragma once
// Judging and tidying plug-in pictures.

#include <QImage>

namespace qel {

struct ArtworkQuality {
    // An interface capture whose opaque part fills the top-left 45 to 80 per cent of a transparent
    // picture of at most 1600 × 1600 pixels, in both directions alike, is cut to that part: the
    // rest is the padding of the captured window. Any other picture comes back unchanged.
    static QImage trimmingWindowPadding(const QImage& image);
};

} // namespace qel
