// Where the Quick Deck panel goes, in the Mac's screen space (origin bottom left): beside the DAW
// window, in the top right corner without one, where it was, around the pointer, and always 10
// points inside the visible frame of its screen.

#include "PluginCore/QuickDeck/QuickDeckPlacement.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

using namespace quick_deck;
using platform::Point;
using platform::Rect;
using platform::Size;

// One 1920 × 1080 screen whose menu bar takes the top 25 points.
const std::vector<PanelScreen> oneScreen{{{0, 0, 1920, 1080}, {0, 0, 1920, 1055}}};
// A second screen to the right, lower and smaller.
const std::vector<PanelScreen> twoScreens{oneScreen.front(),
                                          {{1920, -200, 1280, 800}, {1920, -200, 1280, 800}}};

struct Case {
    const char* name;
    PanelPlacement placement;
    std::vector<PanelScreen> screens;
    std::optional<Point> origin;
};

TEST(QuickDeckPlacement, ThePanelLandsWhereTheRulesPutIt) {
    const Size docked = panelSize(false, true);
    const Size free = panelSize(false, false);
    const Size launcher = panelSize(true, false);
    EXPECT_EQ(docked, (Size{346, 540}));
    EXPECT_EQ(free, (Size{552, 540}));
    EXPECT_EQ(launcher, (Size{680, 680}));
    const std::vector<Case> cases{
        // Hangs off the DAW window's right edge, 18 points below its top.
        {"beside the DAW",
         {Rect{100, 200, 800, 600}, {}, {}, true, false, docked},
         oneScreen,
         Point{908, 242}},
        // A DAW window at the right edge: pushed left until 10 points inside.
        {"DAW at the right edge",
         {Rect{1300, 200, 600, 600}, {}, {}, true, false, docked},
         oneScreen,
         Point{1920 - 346 - 10, 242}},
        // A DAW window reaching above the visible frame: lowered to 10 below its top.
        {"DAW at the top", {Rect{0, 400, 800, 680}, {}, {}, true, false, docked}, oneScreen, Point{808, 505}},
        // Docked without a DAW window: the top right corner.
        {"docked without DAW", {{}, {}, {500, 500}, true, false, docked}, oneScreen, Point{1564, 505}},
        // The launcher from a hot key: centred on the pointer.
        {"launcher at the pointer", {{}, {}, {960, 540}, false, true, launcher}, oneScreen, Point{620, 200}},
        // The search: its top edge 75 points above the pointer.
        {"search at the pointer", {{}, {}, {960, 540}, false, false, free}, oneScreen, Point{684, 75}},
        // A kept frame: centred where it was (launcher → search keeps the centre).
        {"kept frame",
         {{}, Rect{400, 300, 680, 680}, {5, 5}, false, false, free},
         oneScreen,
         Point{464, 370}},
        // The pointer near the bottom left corner: raised and moved right to 10 inside.
        {"pointer in the corner", {{}, {}, {3, 3}, false, true, launcher}, oneScreen, Point{10, 10}},
        // Larger than the visible frame: the upper bound wins.
        {"larger than the screen",
         {{}, {}, {960, 540}, false, true, Size{2000, 1200}},
         oneScreen,
         Point{1920 - 2000 - 10, 1055 - 1200 - 10}},
        // On the screen that holds the anchor, clamped to that screen's frame.
        {"second screen",
         {{}, {}, {2500, 0}, false, true, launcher},
         twoScreens,
         Point{2500 - 340, -200 + 10}},
        // An anchor outside every screen: the first screen.
        {"anchor off screen", {{}, {}, {-500, -500}, false, false, free}, twoScreens, Point{10, 10}},
        // No screen at all: the panel stays where it is.
        {"no screen", {{}, {}, {10, 10}, false, true, launcher}, {}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(panelOrigin(c.placement, c.screens), c.origin) << c.name;
}

platform::WindowInfo window(platform::Pid owner, Rect bounds, int layer = 0) {
    platform::WindowInfo info;
    info.owner = owner;
    info.bounds = bounds;
    info.layer = layer;
    return info;
}

TEST(QuickDeckPlacement, TheHostIsTheDAWsLargestOrdinaryWindowFlippedByTheFirstScreen) {
    const double top = 1080;
    // The larger of 800 × 600 and 1200 × 800; another process's, a floating one and small ones
    // do not count.
    const std::vector<platform::WindowInfo> windows{
        window(7, {0, 0, 800, 600}),     window(9, {0, 0, 1900, 1000}), window(7, {0, 0, 1800, 1000}, 3),
        window(7, {50, 100, 1200, 800}), window(7, {0, 0, 340, 900}),   window(7, {0, 0, 900, 220}),
    };
    EXPECT_EQ(hostFrame(windows, 7, top), (Rect{50, 1080 - 900, 1200, 800}));
    // Two of equal area: the first listed.
    EXPECT_EQ(hostFrame({window(7, {10, 0, 800, 600}), window(7, {20, 0, 600, 800})}, 7, top),
              (Rect{10, 480, 800, 600}));
    EXPECT_EQ(hostFrame({window(7, {0, 0, 340, 900}), window(7, {0, 0, 900, 220})}, 7, top), std::nullopt);
    EXPECT_EQ(hostFrame({}, 7, top), std::nullopt);
}

} // namespace
} // namespace qel
