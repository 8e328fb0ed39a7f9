#include "Orrelin/Artwork/ArtworkQuality.h"

#include <algorithm>
#include <cmath>

namespace qel {

QImage ArtworkQuality::trimmingWindowPadding(const QImage& image) {
    if (image.isNull() || !image.hasAlphaChannel() || image.width() > 1600 || image.height() > 1600)
        return image;
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    if (rgba.isNull())
        return image;
    const int width = rgba.width();
    const int height = rgba.height();
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const uchar* row = rgba.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            if (row[x * 4 + 3] == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0 || left > 2 || top > 2)
        return image;
    const double across = double(right + 1) / width;
    const double down = double(bottom + 1) / height;
    const auto inRange = [](double fraction) { return fraction >= 0.45 && fraction <= 0.80; };
    if (!inRange(across) || !inRange(down) || std::abs(across - down) > 0.02)
        return image;
    const QImage cut = image.copy(0, 0, right + 1, bottom + 1);
    return cut.isNull() ? image : cut;
}

} // namespace qel
