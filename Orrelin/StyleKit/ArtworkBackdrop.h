#pragma once
// A blurred, tinted copy of a picture that fills the space around it.

#include "Orrelin/StyleKit/AdaptiveColor.h"

#include <QImage>
#include <QWidget>

namespace qel {

class ArtworkBackdrop {
public:
    ArtworkBackdrop(QImage image, bool lifted, bool depth)
        : image_(std::move(image)), lifted_(lifted), depth_(depth) {}

    static qreal imageOpacity(ColorScheme scheme, bool lifted);
    static qreal saturation(ColorScheme scheme);
    // White over the frame in the light scheme only.
    static qreal whiteWash(ColorScheme scheme);
    struct Depth {
        qreal centre;
        qreal middle;
        bool operator==(const Depth&) const = default;
    };
    // Black at these opacities, then clear, from 0.08 to 0.62 of the frame's radius.
    static Depth depthStops(ColorScheme scheme);
    // `Studio.canvas` at the bottom at this opacity.
    static qreal bottomFade(ColorScheme scheme);
    static constexpr qreal blurRadius = 28;

    void paint(QPainter& painter, const QRectF& frame, ColorScheme scheme) const;

    // Helpers shared with the artwork's shadow: a box blur that keeps the edges opaque, and saturation.
    static QImage blurred(const QImage& image, int radius);
    static void saturate(QImage& image, qreal factor);

private:
    QImage image_;
    bool lifted_;
    bool depth_;
};

class ArtworkBackdropWidget : public QWidget {
    Q_OBJECT
public:
    ArtworkBackdropWidget(ArtworkBackdrop backdrop, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ArtworkBackdrop backdrop_;
};

} // namespace qel
