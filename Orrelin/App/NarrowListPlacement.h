#pragma once
// "Schmale Liste rechts platzieren": the content size and the window's top-left corner on the
// visible part of the screen (without panels), 8 points from its right and top edges.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace qel {

struct NarrowListPlacement {
    static constexpr int width = 380;
    static constexpr int maximumHeight = 740;

    QSize contentSize;
    QPoint topLeft;

    // `frameExtra`: how much larger the window's frame is than its content.
    static NarrowListPlacement compute(const QRect& visibleFrame, const QSize& frameExtra);
};

} // namespace qel
