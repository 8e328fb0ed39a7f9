#pragma once
// Where the parts of one slot tile sit on its facet of the launcher ring: the tile's centre halfway
// between hub and outline, the middle of its outer edge, the inward direction, the picture's centre
// and scale, the title's anchor and angle, and the place of the options button. Coordinates have a
// y axis that points down, in the launcher's drawing area from the origin.

#include "Platform/Geometry.h"

#include <optional>

namespace qel {

struct QuickLauncherTileGeometry {
    // The room a plug-in's picture is fitted into, and the stack of a chain's cards.
    static constexpr platform::Size pictureBox{176, 88};
    static constexpr platform::Size chainBox{168, 84};
    // The title line's width.
    static constexpr double titleWidth = 196;

    int facet = 0;
    platform::Point centre;      // M
    platform::Point outerMiddle; // O
    platform::Point inward;      // u, a unit vector from O towards M
    double depth = 0;            // |M − O|
    platform::Point picture;     // P = M + 12 u
    platform::Point title;       // T = O + 15 u
    double textAngle = 0;        // degrees; text never stands on its head
    platform::Point options;     // the options button's centre

    static QuickLauncherTileGeometry of(int slot, platform::Size area);

    // The scale of a picture of that pixel size (none: no picture), or of a chain's stack, so that
    // its extent along the inward direction fits the facet's depth less 24; never above 1.
    double pictureScale(std::optional<platform::Size> pictureSize, bool chain) const;
    // The factor that fits a picture of that size into `pictureBox`, aspect kept.
    static double fitFactor(platform::Size pictureSize);
};

} // namespace qel
