#include "Orrelin/Artwork/ArtworkQuality.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <gtest/gtest.h>
#include <string>

using namespace qel;

namespace {

std::string encoded(const QImage& image, const char* format = "PNG") {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

// Left half one grey, right half another: the thumbnail's brightness spans exactly their difference.
QImage halves(int width, int height, int left, int right) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, QColor(left, left, left));
    painter.fillRect(width / 2, 0, width - width / 2, height, QColor(right, right, right));
    return image;
}

QImage varied(int width, int height) {
    return halves(width, height, 40, 200);
}

// A transparent picture with one opaque, two-tone square at the top left of the given side.
QImage logo(int width, int height, QRect square) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(square, QColor(20, 20, 20));
    painter.fillRect(square.adjusted(0, 0, -square.width() / 2, 0), QColor(230, 230, 230));
    return image;
}

// A small real PNG whose header claims the size: readable up to its size, not decodable past it.
std::string headerOnly(quint32 width, quint32 height) {
    std::string bytes = encoded(varied(200, 100));
    const auto be = [&](std::size_t at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + std::size_t(i)] = char((v >> (24 - 8 * i)) & 0xff);
    };
    be(16, width);
    be(20, height);
    // The header chunk's CRC-32 over its type and data made to fit, so only the size decides.
    quint32 crc = 0xffffffffu;
    for (std::size_t i = 12; i < 29; ++i) {
        crc ^= quint8(bytes[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    be(29, ~crc);
    return bytes;
}

// A picture that fills its area with transparent padding right and below, as window captures do.
QImage capture(int width, int height, QRect content, QImage::Format format = QImage::Format_ARGB32) {
    QImage image(width, height, format);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(content, QColor(90, 120, 150));
    return image;
}

} // namespace

TEST(ArtworkQuality, UsabilityAtTheBoundaries) {
    std::string exactlyFiveMillion = encoded(varied(600, 400));
    exactlyFiveMillion.resize(5'000'000, '\0'); // trailing bytes after the PNG's end are ignored
    std::string oneMore = exactlyFiveMillion + '\0';

    struct Case {
        const char* name;
        std::string data;
        bool usable;
    };
    const Case cases[] = {
        {"179 × 500 is too narrow", encoded(varied(179, 500)), false},
        {"180 × 80 is the smallest", encoded(varied(180, 80)), true},
        {"180 × 79 is too low", encoded(varied(180, 79)), false},
        {"1400 × 190 (7.4 : 1)", encoded(varied(1400, 190)), false},
        {"1300 × 190 (6.8 : 1)", encoded(varied(1300, 190)), true},
        {"700 × 100 (exactly 7 : 1)", encoded(varied(700, 100)), false},
        {"190 × 1300 on end", encoded(varied(190, 1300)), true},
        {"8000 × 5001 by its header", headerOnly(8000, 5001), false},
        {"5,000,000 bytes are decoded", exactlyFiveMillion, true},
        {"5,000,001 bytes are not", oneMore, false},
        {"one flat colour", encoded(halves(1200, 900, 128, 128)), false},
        {"brightness range 16", encoded(halves(800, 600, 100, 116)), false},
        {"brightness range 17", encoded(halves(800, 600, 100, 117)), true},
        {"a JPEG with content", encoded(varied(640, 480), "JPEG"), true},
        {"a logo of 64 thumbnail pixels", encoded(logo(400, 400, QRect(100, 100, 50, 50))), false},
        {"a logo of 144 thumbnail pixels", encoded(logo(400, 400, QRect(100, 100, 75, 75))), true},
        // Stretched over the whole square: an eighth of a wide picture is 512 of its pixels, not 88.
        {"an eighth of a wide picture", encoded(logo(1200, 200, QRect(0, 0, 150, 200))), true},
        {"not a picture", std::string("<html>not found</html>"), false},
        {"no bytes", std::string(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArtworkQuality::isUsable(c.data), c.usable) << c.name;
}

TEST(ArtworkQuality, AHugeHeaderIsRefusedBeforeAnyPixelIsDecoded) {
    QByteArray header = QByteArray::fromStdString(headerOnly(50'000, 50'000));
    QBuffer buffer(&header);
    ASSERT_EQ(QImageReader(&buffer).size(), QSize(50'000, 50'000)) << "the header itself reads";
    // 50,000 × 50,000 pixels would need 10 GB; the header alone decides.
    EXPECT_FALSE(ArtworkQuality::isUsable(headerOnly(50'000, 50'000)));
    EXPECT_FALSE(ArtworkQuality::isUsable(headerOnly(0, 500)));
}

TEST(ArtworkQuality, WindowPaddingIsTrimmedOnlyInItsBounds) {
    struct Case {
        const char* name;
        QImage image;
        QSize expected; // the picture's own size when it is kept
    };
    const Case cases[] = {
        {"0.6 and 0.6 is cut", capture(1000, 800, QRect(0, 0, 600, 480)), QSize(600, 480)},
        {"0.6 and 0.5 is kept", capture(1000, 800, QRect(0, 0, 600, 400)), QSize(1000, 800)},
        {"content from 2 pixels in is cut", capture(1000, 1000, QRect(2, 2, 598, 598)), QSize(600, 600)},
        {"content from 3 pixels in is kept", capture(1000, 1000, QRect(3, 0, 600, 603)), QSize(1000, 1000)},
        {"0.45 each is cut", capture(1000, 1000, QRect(0, 0, 450, 450)), QSize(450, 450)},
        {"0.44 each is kept", capture(1000, 1000, QRect(0, 0, 440, 440)), QSize(1000, 1000)},
        {"0.8 each is cut", capture(1000, 1000, QRect(0, 0, 800, 800)), QSize(800, 800)},
        {"0.81 each is kept", capture(1000, 1000, QRect(0, 0, 810, 810)), QSize(1000, 1000)},
        {"fractions 0.015 apart are cut", capture(1000, 1000, QRect(0, 0, 600, 615)), QSize(600, 615)},
        {"fractions 0.025 apart are kept", capture(1000, 1000, QRect(0, 0, 600, 625)), QSize(1000, 1000)},
        {"wider than 1600 is kept", capture(1601, 800, QRect(0, 0, 961, 480)), QSize(1601, 800)},
        {"nothing visible is kept", capture(1000, 800, QRect()), QSize(1000, 800)},
        {"no alpha channel is kept", capture(1000, 800, QRect(0, 0, 600, 480), QImage::Format_RGB32),
         QSize(1000, 800)},
    };
    for (const Case& c : cases) {
        const QImage result = ArtworkQuality::trimmingWindowPadding(c.image);
        EXPECT_EQ(result.size(), c.expected) << c.name;
        if (result.size() != c.image.size()) {
            EXPECT_EQ(result, c.image.copy(QRect(QPoint(0, 0), c.expected))) << c.name;
        }
    }
}
