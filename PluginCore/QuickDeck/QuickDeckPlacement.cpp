#include "PluginCore/QuickDeck/QuickDeckPlacement.h"

#include <algorithm>

namespace qel::quick_deck {

using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// At least `low`, then at most `high`: when the panel does not fit, the upper bound wins.
double clampEdge(double value, double low, double high) {
    return std::min(std::max(value, low), high);
}

} // namespace

Size panelSize(bool launcher, bool docked) {
    if (launcher)
        return {680, 680};
    return docked ? Size{346, 540} : Size{552, 540};
}

Rect flipped(const Rect& rect, double firstScreenMaxY) {
    return {rect.x, firstScreenMaxY - rect.maxY(), rect.width, rect.height};
}

std::optional<Point> panelOrigin(const PanelPlacement& placement, const std::vector<PanelScreen>& screens) {
    if (screens.empty())
        return std::nullopt;
    const double w = placement.size.width;
    const double h = placement.size.height;
    const Point anchor = placement.host    ? placement.host->center()
                         : placement.saved ? placement.saved->center()
                                           : placement.mouse;
    const PanelScreen* screen = &screens.front();
    for (const auto& candidate : screens)
        if (candidate.frame.contains(anchor)) {
            screen = &candidate;
            break;
        }
    const Rect& v = screen->visible;
    double x = 0;
    double top = 0;
    if (placement.host) {
        x = placement.host->maxX() + 8;
        top = placement.host->maxY() - 18;
    } else if (placement.docked) {
        x = v.maxX();
        top = v.maxY() - 10;
    } else if (placement.saved) {
        const Point centre = placement.saved->center();
        x = centre.x - w / 2;
        top = centre.y + h / 2;
    } else {
        x = placement.mouse.x - w / 2;
        top = placement.mouse.y + (placement.launcher ? 340 : 75);
    }
    const double y = top - h;
    return Point{clampEdge(x, v.x + 10, v.maxX() - w - 10), clampEdge(y, v.y + 10, v.maxY() - h - 10)};
}

std::optional<Rect> hostFrame(const std::vector<platform::WindowInfo>& windows, platform::Pid owner,
                              double firstScreenMaxY) {
    std::optional<Rect> best;
    for (const auto& window : windows) {
        if (window.owner != owner || window.layer != 0)
            continue;
        if (!(window.bounds.width > 340 && window.bounds.height > 220))
            continue;
        if (!best || window.bounds.width * window.bounds.height > best->width * best->height)
            best = window.bounds;
    }
    if (!best)
        return std::nullopt;
    return flipped(*best, firstScreenMaxY);
}

} // namespace qel::quick_deck
