#include "Orrelin/Artwork/ArtworkQuality.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qel {

bool ArtworkQuality::isUsable(std::string_view data) {
    if (data.size() > 5'000'000 || data.empty())
        return false;
    QByteArray bytes = QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() <= 0 || size.height() <= 0)
        return false;
    const double width = size.width(), height = size.height();
    if (width < 180 || height < 80 || width * height > 40'000'000)
        return false;
    if (width / height >= 7 || height / width >= 7)
        return false;
    // Decoded only now that the header's size has passed: a thumbnail of at most 64 pixels, drawn
    // stretched over the whole 64 × 64 canvas.
    reader.setScaledSize(size.scaled(64, 64, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    const QImage thumbnail = reader.read();
    if (thumbnail.isNull())
        return false;
    QImage canvas(64, 64, QImage::Format_RGBA8888_Premultiplied);
    if (canvas.isNull())
        return false;
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, 64, 64), thumbnail);
    }
    int counted = 0, darkest = 255, brightest = 0;
    for (int y = 0; y < 64; ++y) {
        const uchar* row = canvas.constScanLine(y);
        for (int x = 0; x < 64; ++x) {
            const uchar* pixel = row + x * 4;
            if (pixel[3] <= 30)
                continue;
            ++counted;
            const int brightness = (pixel[0] + pixel[1] + pixel[2]) / 3;
            darkest = std::min(darkest, brightness);
            brightest = std::max(brightest, brightness);
        }
    }
    return counted > 100 && brightest - darkest > 16;
}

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
