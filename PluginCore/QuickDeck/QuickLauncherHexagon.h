#pragma once
// The launcher's hexagon: its corners, the six facets of the ring between the outline and the hub
// at 0.35 of the size, which facet a point falls in, and the turn of the second level. Coordinates
// have a y axis that points down.

#include "Platform/Geometry.h"

#include <array>
#include <optional>

namespace qel {

struct QuickLauncherHexagon {
    // Height over width of a regular hexagon with a corner on the left and on the right: √3/2.
    static constexpr double heightRatio = 0.8660254037844386;
    // The hub's size relative to the outline.
    static constexpr double hubScale = 0.35;

    // Corner `index` (any integer; period 6) at `scale` of the largest hexagon centred in `rect`:
    // 0 upper left, 1 upper right, 2 right, 3 lower right, 4 lower left, 5 left.
    static platform::Point vertex(int index, const platform::Rect& rect, double scale);
    // The outline at scale 1, corners 0 to 5.
    static std::array<platform::Point, 6> outline(const platform::Rect& rect);
};

struct QuickLauncherFacet {
    int index = 0;

    // Outer corner a, outer corner a + 1, inner corner a + 1, inner corner a (a = index).
    std::array<platform::Point, 4> corners(const platform::Rect& rect) const;
    // Inside the four-cornered figure by the non-zero winding rule.
    bool contains(platform::Point point, const platform::Rect& rect) const;
};

namespace quick_launcher {

// Whether a closed polygon holds the point, by the non-zero winding rule.
template <std::size_t N>
bool windingContains(const std::array<platform::Point, N>& polygon, platform::Point point);

// The facet of a slot: (slot − 1) mod 6, slot 1 and 7 at the top, running clockwise.
int facetOfSlot(int slot);
// The first of `slots` whose facet holds the point, in the area from the origin with `size`.
std::optional<int> slotAt(platform::Point point, platform::Size size, int level);

// The launcher's turn in degrees: 30 on the second level while nothing covers the ring (no slot
// editor, no Pro Tools choice, no placement error), else 0.
double tilt(int level, bool editing, bool choicePending, bool placementError);

} // namespace quick_launcher

} // namespace qel
