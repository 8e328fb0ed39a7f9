#pragma once
// Where the Quick Deck panel goes: beside the front window of the DAW it works for, in the top
// right corner when that DAW is missing, where it was, or around the mouse pointer; always kept
// 10 points inside the visible part of its screen. Coordinates here are those of the Mac's screen
// space (origin bottom left, y up): a rectangle's x and y are its lower left corner.

#include "Platform/Geometry.h"
#include "Platform/Pid.h"
#include "Platform/UiScene.h"

#include <optional>
#include <vector>

namespace qel::quick_deck {

struct PanelScreen {
    platform::Rect frame;
    // Without the menu bar and the panels of the desktop.
    platform::Rect visible;
};

struct PanelPlacement {
    // The DAW window the docked search hangs off.
    std::optional<platform::Rect> host;
    // The frame to keep (a restored search, or the panel as it is on screen).
    std::optional<platform::Rect> saved;
    platform::Point mouse;
    bool docked = false;
    bool launcher = false;
    platform::Size size;
};

// Content sizes of the panel: the launcher, the search beside the DAW and the free search.
platform::Size panelSize(bool launcher, bool docked);

// The panel's new origin (lower left corner); absent without any screen (the panel stays put).
std::optional<platform::Point> panelOrigin(const PanelPlacement& placement,
                                           const std::vector<PanelScreen>& screens);

// The largest on-screen window of `owner` on layer 0 that is wider than 340 and taller than 220
// points (the first of equal ones), flipped from the window list's top-left space by the height of
// the first screen; absent when there is none.
std::optional<platform::Rect> hostFrame(const std::vector<platform::WindowInfo>& windows, platform::Pid owner,
                                        double firstScreenMaxY);

// Between the window list's space (top left, y down) and the Mac's screen space.
platform::Rect flipped(const platform::Rect& rect, double firstScreenMaxY);

} // namespace qel::quick_deck
