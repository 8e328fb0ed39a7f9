#include "Platform/Linux/ImageCodec.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

namespace qel::platform::linux_impl {

std::optional<Image> decodeImage(const std::vector<std::uint8_t>& data, std::int64_t maxPixels) {
    QByteArray bytes(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QSize size = reader.size();
    if (!size.isValid() || std::int64_t(size.width()) * size.height() > maxPixels)
        return std::nullopt;
    reader.setAllocationLimit(int(std::max<std::int64_t>(1, maxPixels * 4 / (1024 * 1024) + 1)));
    QImage decoded = reader.read();
    if (decoded.isNull())
        return std::nullopt;
    decoded = decoded.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    Image image(decoded.width(), decoded.height(), decoded.devicePixelRatio());
    for (int y = 0; y < decoded.height(); ++y)
        std::copy_n(decoded.constScanLine(y), std::size_t(decoded.width()) * 4,
                    &image.pixels()[std::size_t(y) * decoded.width() * 4]);
    return image;
}

std::vector<std::uint8_t> encodePng(const Image& image) {
    if (image.isNull())
        return {};
    QImage qimage(image.pixels().data(), image.width(), image.height(), image.width() * 4,
                  QImage::Format_RGBA8888_Premultiplied);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(qimage))
        return {};
    return {bytes.begin(), bytes.end()};
}

} // namespace qel::platform::linux_impl
