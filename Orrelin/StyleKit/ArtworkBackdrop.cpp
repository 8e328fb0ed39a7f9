/*
 * Paints a blurred, saturated picture as a backdrop that covers a frame, with strengths chosen by
 * colour scheme. The picture is drawn into a small buffer, blurred and saturated there, and laid
 * down scaled up. Over it come a white wash, an optional dark centre and a fade to the canvas
 * colour; the order matters because each layer tints those below. Without a picture the other
 * layers are still drawn. The widget at the end paints such a backdrop over its whole area.
 */
#include "Orrelin/StyleKit/ArtworkBackdrop.h"

#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <vector>

namespace qel {

namespace {

bool isDark(ColorScheme scheme) {
    return scheme == ColorScheme::dark;
}

// One pass of a box blur along rows (or columns), edges clamped.
void boxPass(const std::vector<int>& in, std::vector<int>& out, int w, int h, int radius, bool horizontal) {
    const int length = horizontal ? w : h;
    const int lines = horizontal ? h : w;
    const int window = 2 * radius + 1;
    for (int line = 0; line < lines; ++line) {
        // Maps a position along the line to a pixel index; positions beyond either end repeat the
        // edge pixel, so the window keeps its full count there.
        auto at = [&](int i) {
            i = std::clamp(i, 0, length - 1);
            return horizontal ? (line * w + i) : (i * w + line);
        };
        // A running sum per channel keeps the cost per pixel independent of the radius. The two
        // buffers must differ, because the subtraction still reads input pixels whose averages are
        // already written. With radius 1 the row 0 0 9 0 becomes 0 3 3 3.
        for (int c = 0; c < 4; ++c) {
            int sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += in[at(i) * 4 + c];
            for (int i = 0; i < length; ++i) {
                out[at(i) * 4 + c] = sum / window;
                sum += in[at(i + radius + 1) * 4 + c] - in[at(i - radius) * 4 + c];
            }
        }
    }
}

} // namespace

qreal ArtworkBackdrop::imageOpacity(ColorScheme scheme, bool lifted) {
    if (isDark(scheme))
        return lifted ? 0.7 : 0.55;
    return lifted ? 0.42 : 0.32;
}

qreal ArtworkBackdrop::saturation(ColorScheme scheme) {
    return isDark(scheme) ? 1.35 : 1.15;
}

// Zero in the dark scheme makes paint skip the wash altogether.
qreal ArtworkBackdrop::whiteWash(ColorScheme scheme) {
    return isDark(scheme) ? 0.0 : 0.3;
}

ArtworkBackdrop::Depth ArtworkBackdrop::depthStops(ColorScheme scheme) {
    return isDark(scheme) ? Depth{0.78, 0.4} : Depth{0.16, 0.07};
}

qreal ArtworkBackdrop::bottomFade(ColorScheme scheme) {
    return isDark(scheme) ? 0.55 : 0.45;
}

QImage ArtworkBackdrop::blurred(const QImage& source, int radius) {
    // A null image or a radius of zero or less comes back as it is, in its own format.
    if (source.isNull() || radius <= 0)
        return source;
    // Averaging premultiplied channels keeps the hidden colour of transparent pixels from bleeding
    // into their neighbours.
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    std::vector<int> a(static_cast<std::size_t>(w) * h * 4);
    std::vector<int> b(a.size());
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            auto* p = &a[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = qRed(line[x]);
            p[1] = qGreen(line[x]);
            p[2] = qBlue(line[x]);
            p[3] = qAlpha(line[x]);
        }
    }
    // Three box passes come close to a Gaussian of the same radius.
    const int box = std::max(1, radius / 2);
    // Each round goes from a to b along rows and back to a along columns, so the result is in a.
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(a, b, w, h, box, true);
        boxPass(b, a, w, h, box, false);
    }
    for (int y = 0; y < h; ++y) {
        // Non-const access detaches the image, so a source that shared its pixels stays unchanged.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const auto* p = &a[(static_cast<std::size_t>(y) * w + x) * 4];
            line[x] = qRgba(p[0], p[1], p[2], p[3]);
        }
    }
    return image;
}

void ArtworkBackdrop::saturate(QImage& image, qreal factor) {
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const qreal luma = 0.2126 * qRed(p) + 0.7152 * qGreen(p) + 0.0722 * qBlue(p);
            // Moves a channel away from the pixel's grey value by the factor. With 1.35, an opaque
            // pixel of 200, 100, 100 has a luma of about 121 and becomes 227, 92, 92. The upper
            // limit is alpha, since a premultiplied channel must not exceed it.
            auto channel = [&](int c) {
                return std::clamp(static_cast<int>(luma + (c - luma) * factor), 0, qAlpha(p));
            };
            line[x] = qRgba(channel(qRed(p)), channel(qGreen(p)), channel(qBlue(p)), qAlpha(p));
        }
    }
}

void ArtworkBackdrop::paint(QPainter& painter, const QRectF& frame, ColorScheme scheme) const {
    if (frame.isEmpty())
        return;
    painter.save();
    painter.setClipRect(frame, Qt::IntersectClip);
    if (!image_.isNull()) {
        // Blurred at a quarter of the frame's size: the picture is small anyway and the blur hides the scale.
        constexpr int reduction = 4;
        const QSize buffer(std::max(1, qCeil(frame.width() / reduction)),
                           std::max(1, qCeil(frame.height() / reduction)));
        QImage fill(buffer, QImage::Format_ARGB32_Premultiplied);
        fill.fill(Qt::transparent);
        {
            // The inner scope ends this painter before the buffer's pixels are read and rewritten.
            QPainter p(&fill);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            // Covers the buffer and crops the overhang evenly: a square picture in a 100 by 50
            // buffer is drawn 100 by 100, starting at y -25.
            QSizeF scaled = QSizeF(image_.size()).scaled(QSizeF(buffer), Qt::KeepAspectRatioByExpanding);
            p.drawImage(QRectF(QPointF((buffer.width() - scaled.width()) / 2,
                                       (buffer.height() - scaled.height()) / 2),
                               scaled),
                        image_);
        }
        // The radius shrinks with the buffer, 28 / 4 = 7, so the blur looks the same size once
        // scaled up.
        fill = blurred(fill, static_cast<int>(blurRadius / reduction));
        saturate(fill, saturation(scheme));
        painter.setOpacity(imageOpacity(scheme, lifted_));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(frame, fill);
        // The picture's opacity must not carry over to the layers that follow.
        painter.setOpacity(1.0);
    }
    if (auto wash = whiteWash(scheme); wash > 0)
        painter.fillRect(frame, QColor(255, 255, 255, qRound(wash * 255)));
    if (depth_) {
        const auto stops = depthStops(scheme);
        painter.save();
        // Maps the frame to a square from -1 to 1, so the round gradient becomes an ellipse that
        // fits the frame. The inner save and restore keep this transform away from the fade.
        painter.translate(frame.center());
        painter.scale(frame.width() / 2, frame.height() / 2);
        QRadialGradient gradient(QPointF(0, 0), 1.0);
        gradient.setColorAt(0.08, QColor(0, 0, 0, qRound(stops.centre * 255)));
        gradient.setColorAt(0.35, QColor(0, 0, 0, qRound(stops.middle * 255)));
        gradient.setColorAt(0.62, QColor(0, 0, 0, 0));
        gradient.setColorAt(1.0, QColor(0, 0, 0, 0));
        painter.fillRect(QRectF(-1, -1, 2, 2), gradient);
        painter.restore();
    }
    QLinearGradient fade(frame.topLeft(), frame.bottomLeft());
    fade.setColorAt(0, QColor(0, 0, 0, 0));
    fade.setColorAt(1, Studio::canvas.resolve(scheme, bottomFade(scheme)));
    painter.fillRect(frame, fade);
    painter.restore();
}

ArtworkBackdropWidget::ArtworkBackdropWidget(ArtworkBackdrop backdrop, QWidget* parent)
    : QWidget(parent), backdrop_(std::move(backdrop)) {}

void ArtworkBackdropWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The scheme is looked up at each paint, so a repaint is enough to follow a change of
    // appearance.
    backdrop_.paint(painter, QRectF(rect()), StudioAppearance::scheme(this));
}

} // namespace qel
