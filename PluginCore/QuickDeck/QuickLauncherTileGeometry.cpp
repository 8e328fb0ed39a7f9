#include "PluginCore/QuickDeck/QuickLauncherTileGeometry.h"

#include "PluginCore/QuickDeck/QuickLauncherHexagon.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qel {

using platform::Point;
using platform::Size;

namespace {

constexpr std::array<double, 6> textAngles{0, 60, -60, 0, 60, -60};

Point midpoint(Point a, Point b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

} // namespace

QuickLauncherTileGeometry QuickLauncherTileGeometry::of(int slot, Size area) {
    const platform::Rect rect{0, 0, area.width, area.height};
    QuickLauncherTileGeometry g;
    g.facet = quick_launcher::facetOfSlot(slot);
    const int next = (g.facet + 1) % 6;
    g.centre = midpoint(QuickLauncherHexagon::vertex(g.facet, rect, 0.675),
                        QuickLauncherHexagon::vertex(next, rect, 0.675));
    g.outerMiddle =
        midpoint(QuickLauncherHexagon::vertex(g.facet, rect, 1), QuickLauncherHexagon::vertex(next, rect, 1));
    const double dx = g.centre.x - g.outerMiddle.x;
    const double dy = g.centre.y - g.outerMiddle.y;
    g.depth = std::hypot(dx, dy);
    g.inward = g.depth > 0 ? Point{dx / g.depth, dy / g.depth} : Point{0, 0};
    g.picture = {g.centre.x + 12 * g.inward.x, g.centre.y + 12 * g.inward.y};
    g.title = {g.outerMiddle.x + 15 * g.inward.x, g.outerMiddle.y + 15 * g.inward.y};
    g.textAngle = textAngles[static_cast<std::size_t>(g.facet)];
    // Right of the centre on the top and right side, left of it on the left side.
    g.options = {g.centre.x + (g.facet <= 3 ? 62 : -62), g.centre.y - 40};
    return g;
}

double QuickLauncherTileGeometry::fitFactor(Size pictureSize) {
    return std::min(pictureBox.width / std::max(pictureSize.width, 1.0),
                    pictureBox.height / std::max(pictureSize.height, 1.0));
}

double QuickLauncherTileGeometry::pictureScale(std::optional<Size> pictureSize, bool chain) const {
    const double ux = std::abs(inward.x);
    const double uy = std::abs(inward.y);
    double extent = 0;
    if (chain) {
        extent = chainBox.width * ux + chainBox.height * uy;
    } else {
        const Size size = pictureSize.value_or(pictureBox);
        const double f = pictureSize ? fitFactor(size) : 1.0;
        extent = f * (size.width * ux + size.height * uy);
    }
    return std::min(1.0, std::max(2 * depth - 24, 1.0) / std::max(extent, 1.0));
}

} // namespace qel
