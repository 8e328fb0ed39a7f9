#include "Orrelin/App/NarrowListPlacement.h"

#include <algorithm>

namespace qel {

NarrowListPlacement NarrowListPlacement::compute(const QRect& visibleFrame, const QSize& frameExtra) {
    NarrowListPlacement placement;
    placement.contentSize = QSize(width, std::min(visibleFrame.height() - 44, maximumHeight));
    const int frameWidth = placement.contentSize.width() + frameExtra.width();
    const int right = visibleFrame.x() + visibleFrame.width();
    placement.topLeft = QPoint(right - frameWidth - 8, visibleFrame.y() + 8);
    return placement;
}

} // namespace qel
