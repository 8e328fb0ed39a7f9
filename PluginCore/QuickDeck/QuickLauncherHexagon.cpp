#include "PluginCore/QuickDeck/QuickLauncherHexagon.h"

#include "PluginCore/QuickDeck/QuickDeckSlots.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qel {

using platform::Point;
using platform::Rect;

Point QuickLauncherHexagon::vertex(int index, const Rect& rect, double scale) {
    const double radius = 0.5 * scale * std::min(rect.height / heightRatio, rect.width);
    const double angle = index * std::numbers::pi / 3 - 2 * std::numbers::pi / 3;
    const Point centre = rect.center();
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

std::array<Point, 6> QuickLauncherHexagon::outline(const Rect& rect) {
    std::array<Point, 6> corners;
    for (int i = 0; i < 6; ++i)
        corners[static_cast<std::size_t>(i)] = vertex(i, rect, 1);
    return corners;
}

std::array<Point, 4> QuickLauncherFacet::corners(const Rect& rect) const {
    // The remainder keeps the dividend's sign; the vertex wraps any index itself.
    const int a = index;
    const int b = (index + 1) % 6;
    return {QuickLauncherHexagon::vertex(a, rect, 1), QuickLauncherHexagon::vertex(b, rect, 1),
            QuickLauncherHexagon::vertex(b, rect, QuickLauncherHexagon::hubScale),
            QuickLauncherHexagon::vertex(a, rect, QuickLauncherHexagon::hubScale)};
}

bool QuickLauncherFacet::contains(Point point, const Rect& rect) const {
    return quick_launcher::windingContains(corners(rect), point);
}

namespace quick_launcher {

template <std::size_t N> bool windingContains(const std::array<Point, N>& polygon, Point p) {
    int winding = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % N];
        const double side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
        if (a.y <= p.y) {
            if (b.y > p.y && side > 0)
                ++winding;
        } else if (b.y <= p.y && side < 0) {
            --winding;
        }
    }
    return winding != 0;
}

template bool windingContains<4>(const std::array<Point, 4>&, Point);
template bool windingContains<6>(const std::array<Point, 6>&, Point);

int facetOfSlot(int slot) {
    return ((slot - 1) % 6 + 6) % 6;
}

std::optional<int> slotAt(Point point, platform::Size size, int level) {
    const Rect area{0, 0, size.width, size.height};
    for (const int slot : quick_deck::slotsOnLevel(level))
        if (QuickLauncherFacet{facetOfSlot(slot)}.contains(point, area))
            return slot;
    return std::nullopt;
}

double tilt(int level, bool editing, bool choicePending, bool placementError) {
    return level == 1 && !editing && !choicePending && !placementError ? 30.0 : 0.0;
}

} // namespace quick_launcher

} // namespace qel
