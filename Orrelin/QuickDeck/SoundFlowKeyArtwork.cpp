#include "Orrelin/QuickDeck/SoundFlowKeyArtwork.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qel {

namespace {

constexpr int bandHeight = 47;

} // namespace

std::optional<QImage> SoundFlowKeyArtwork::render(const QImage& image, const std::string& name) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return std::nullopt;
    QImage key(side, side, QImage::Format_ARGB32);
    if (key.isNull())
        return std::nullopt;
    QPainter painter(&key);
    if (!painter.isActive())
        return std::nullopt;
    painter.fillRect(QRect(0, 0, side, side), QColor::fromRgbF(0.09f, 0.06f, 0.12f, 1.0f));
    const double scale = std::max(double(side) / image.width(), double(side) / image.height());
    const QSizeF drawn(image.width() * scale, image.height() * scale);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QRectF(QPointF((side - drawn.width()) / 2, (side - drawn.height()) / 2), drawn), image);
    // The band is the bottom rows; Qt counts rows from the top.
    painter.fillRect(QRect(0, side - bandHeight, side, bandHeight),
                     QColor::fromRgbF(0.08f, 0.05f, 0.11f, 0.9f));
    QFont font;
    font.setPixelSize(32);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const int height = static_cast<int>(std::ceil(metrics.height()));
    const QString caption = metrics.elidedText(QString::fromStdString(name), Qt::ElideRight, 218);
    const int bottomUp = (bandHeight - height) / 2;
    painter.setPen(Qt::white);
    painter.drawText(QRect(11, side - bottomUp - height, 218, height), Qt::AlignHCenter | Qt::AlignVCenter,
                     caption);
    painter.end();
    return key;
}

std::optional<std::string> SoundFlowKeyArtwork::pngDataURL(const QImage& image, std::size_t maxBytes) {
    if (image.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return std::nullopt;
    if (static_cast<std::size_t>(png.size()) > maxBytes)
        return std::nullopt;
    return "data:image/png;base64," + png.toBase64().toStdString();
}

} // namespace qel
