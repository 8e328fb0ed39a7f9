// The launcher's corners, facets, hit tests and turn, and where a tile's parts sit on its facet.
#include "PluginCore/QuickDeck/QuickLauncherHexagon.h"
#include "PluginCore/QuickDeck/QuickLauncherTileGeometry.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace qel {
namespace {

using platform::Point;
using platform::Rect;

void expectNear(Point actual, Point expected, double tolerance = 0.01) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
}

TEST(QuickLauncherHexagon, VerticesFollowTheFormula) {
    struct Case {
        Rect rect;
        double scale;
        int index;
        Point expected;
    };
    const Case cases[] = {
        // The square: the width binds, the hexagon spans it and leaves room above and below.
        {{0, 0, 100, 100}, 1, 0, {25, 6.70}},
        {{0, 0, 100, 100}, 1, 1, {75, 6.70}},
        {{0, 0, 100, 100}, 1, 2, {100, 50}},
        {{0, 0, 100, 100}, 1, 3, {75, 93.30}},
        {{0, 0, 100, 100}, 1, 4, {25, 93.30}},
        {{0, 0, 100, 100}, 1, 5, {0, 50}},
        // A wide rectangle: the height binds, the hexagon touches the top and the bottom.
        {{0, 0, 200, 100}, 1, 0, {71.13, 0}},
        {{0, 0, 200, 100}, 1, 2, {157.74, 50}},
        {{0, 0, 200, 100}, 1, 3, {128.87, 100}},
        // The hub's corner; an origin elsewhere moves everything along.
        {{0, 0, 100, 100}, 0.35, 0, {41.25, 34.84}},
        {{10, 20, 100, 100}, 1, 5, {10, 70}},
        // Indices repeat with period 6, also below zero.
        {{0, 0, 100, 100}, 1, 6, {25, 6.70}},
        {{0, 0, 100, 100}, 1, -1, {0, 50}},
        {{0, 0, 100, 100}, 1, 13, {75, 6.70}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " scale " << c.scale << " in "
                                        << c.rect.width << "x" << c.rect.height);
        expectNear(QuickLauncherHexagon::vertex(c.index, c.rect, c.scale), c.expected);
    }
}

TEST(QuickLauncherHexagon, TheOutlineFitsTheBindingSide) {
    // 100 × 50: about 57.7 wide and 50 high, centred horizontally.
    const auto corners = QuickLauncherHexagon::outline({0, 0, 100, 50});
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    for (const auto& p : corners) {
        left = std::min(left, p.x), right = std::max(right, p.x);
        top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
    EXPECT_NEAR(right - left, 57.735, 0.01);
    EXPECT_NEAR(bottom - top, 50, 1e-9);
    EXPECT_NEAR((left + right) / 2, 50, 1e-9);
    // Flat top and bottom edges.
    EXPECT_NEAR(corners[0].y, corners[1].y, 1e-9);
    EXPECT_NEAR(corners[3].y, corners[4].y, 1e-9);
}

TEST(QuickLauncherFacet, CornersJoinNeighbouringVerticesOutsideAndAtTheHub) {
    const Rect rect{0, 0, 100, 100};
    const auto last = QuickLauncherFacet{5}.corners(rect);
    expectNear(last[0], QuickLauncherHexagon::vertex(5, rect, 1));
    expectNear(last[1], QuickLauncherHexagon::vertex(0, rect, 1));
    expectNear(last[2], QuickLauncherHexagon::vertex(0, rect, 0.35));
    expectNear(last[3], QuickLauncherHexagon::vertex(5, rect, 0.35));
    const auto wrapped = QuickLauncherFacet{6}.corners(rect);
    const auto first = QuickLauncherFacet{0}.corners(rect);
    for (int i = 0; i < 4; ++i)
        expectNear(wrapped[static_cast<std::size_t>(i)], first[static_cast<std::size_t>(i)]);
}

TEST(QuickLauncherFacet, PointsFallInExactlyOneFacetOrTheHubOrOutside) {
    const platform::Size size{100, 100};
    const Rect rect{0, 0, 100, 100};
    struct Case {
        Point point;
        std::optional<int> level0;
        std::optional<int> level1;
    };
    const Case cases[] = {
        {{50, 15}, 1, 7},    // under the top edge
        {{80, 30}, 2, 8},    // upper right
        {{80, 70}, 3, 9},    // lower right
        {{50, 85}, 4, 10},   // bottom
        {{20, 70}, 5, 11},   // lower left
        {{20, 30}, 6, 12},   // upper left
        {{50, 50}, {}, {}},  // the hub
        {{55, 45}, {}, {}},  // still the hub
        {{50, 3}, {}, {}},   // above the outline
        {{2, 10}, {}, {}},   // beside a corner, outside
        {{150, 50}, {}, {}}, // far outside
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "point " << c.point.x << "," << c.point.y);
        EXPECT_EQ(quick_launcher::slotAt(c.point, size, 0), c.level0);
        EXPECT_EQ(quick_launcher::slotAt(c.point, size, 1), c.level1);
        int holders = 0;
        for (int f = 0; f < 6; ++f)
            holders += QuickLauncherFacet{f}.contains(c.point, rect);
        EXPECT_EQ(holders, c.level0 ? 1 : 0);
    }
}

TEST(QuickLauncherFacet, TheFacetsAndTheHubTileTheHexagon) {
    // Sampled on a grid: every point inside the outline lies in the hub or in exactly one facet.
    const Rect rect{0, 0, 120, 90};
    const auto outline = QuickLauncherHexagon::outline(rect);
    std::array<Point, 6> hub;
    for (int i = 0; i < 6; ++i)
        hub[static_cast<std::size_t>(i)] = QuickLauncherHexagon::vertex(i, rect, 0.35);
    for (double y = 0.37; y < 90; y += 1.3)
        for (double x = 0.29; x < 120; x += 1.3) {
            const Point p{x, y};
            int facets = 0;
            for (int f = 0; f < 6; ++f)
                facets += QuickLauncherFacet{f}.contains(p, rect);
            const bool inside = quick_launcher::windingContains(outline, p);
            const bool inHub = quick_launcher::windingContains(hub, p);
            ASSERT_EQ(facets, inside && !inHub ? 1 : 0) << x << "," << y;
        }
}

TEST(QuickLauncherTilt, TurnsOnlyTheOpenSecondLevel) {
    struct Case {
        int level;
        bool editing, choice, error;
        double tilt;
    };
    const Case cases[] = {
        {0, false, false, false, 0}, {1, false, false, false, 30}, {1, true, false, false, 0},
        {1, false, true, false, 0},  {1, false, false, true, 0},   {0, true, true, true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quick_launcher::tilt(c.level, c.editing, c.choice, c.error), c.tilt)
            << c.level << c.editing << c.choice << c.error;
}

TEST(QuickLauncherTileGeometry, PartsSitOnTheFacetOfTheSlot) {
    // The launcher's 620-point area: the tile centre halfway between hub and outline, the picture
    // 12 points further in, the title 15 points inside the outer edge.
    struct Case {
        int slot;
        Point centre, outer, inward, picture, title;
        double angle;
        Point options;
    };
    const Case cases[] = {
        {1, {310, 128.784}, {310, 41.532}, {0, 1}, {310, 140.784}, {310, 56.532}, 0, {372, 88.784}},
        {2,
         {466.938, 219.392},
         {542.5, 175.766},
         {-0.866, 0.5},
         {456.545, 225.392},
         {529.51, 183.266},
         60,
         {528.938, 179.392}},
        {5,
         {153.063, 400.608},
         {77.5, 444.234},
         {0.866, -0.5},
         {163.455, 394.608},
         {90.49, 436.734},
         60,
         {91.063, 360.608}},
        {6,
         {153.063, 219.392},
         {77.5, 175.766},
         {0.866, 0.5},
         {163.455, 225.392},
         {90.49, 183.266},
         -60,
         {91.063, 179.392}},
        {9,
         {466.938, 400.608},
         {542.5, 444.234},
         {-0.866, -0.5},
         {456.545, 394.608},
         {529.51, 436.734},
         -60,
         {528.938, 360.608}},
        {10, {310, 491.216}, {310, 578.468}, {0, -1}, {310, 479.216}, {310, 563.468}, 0, {372, 451.216}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        const auto g = QuickLauncherTileGeometry::of(c.slot, {620, 620});
        expectNear(g.centre, c.centre);
        expectNear(g.outerMiddle, c.outer);
        expectNear(g.inward, c.inward, 0.001);
        expectNear(g.picture, c.picture);
        expectNear(g.title, c.title);
        EXPECT_EQ(g.textAngle, c.angle);
        expectNear(g.options, c.options);
        EXPECT_NEAR(g.depth, 87.252, 0.01);
    }
}

TEST(QuickLauncherTileGeometry, PicturesShrinkToTheFacetDepthAndNeverGrow) {
    struct Case {
        int slot;
        std::optional<platform::Size> picture;
        bool chain;
        double scale;
    };
    const Case cases[] = {
        // Along a vertical inward direction only the height counts: everything fits.
        {1, platform::Size{1000, 100}, false, 1},
        {1, std::nullopt, true, 1},
        // A very wide picture on a slanted facet: fitted by 0.176, then scaled down further.
        {2, platform::Size{1000, 100}, false, 0.9335},
        {2, std::nullopt, true, 0.8027},
        // Without a picture the symbol's box counts as 176 × 88 at factor 1.
        {5, std::nullopt, false, 0.7662},
        // A tiny picture is fitted up into the box first, and the box's extent decides.
        {6, platform::Size{10, 5}, false, 0.7662},
    };
    for (const auto& c : cases) {
        const auto g = QuickLauncherTileGeometry::of(c.slot, {620, 620});
        EXPECT_NEAR(g.pictureScale(c.picture, c.chain), c.scale, 0.0005) << c.slot << " chain " << c.chain;
    }
    EXPECT_NEAR(QuickLauncherTileGeometry::fitFactor({1000, 100}), 0.176, 1e-12);
    EXPECT_NEAR(QuickLauncherTileGeometry::fitFactor({0, 0}), 88, 1e-12);
}

} // namespace
} // namespace qel
