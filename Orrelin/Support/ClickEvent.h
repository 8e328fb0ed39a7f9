#pragma once
// A left mouse-down as the click machine sees it: its time and place, its window and the
// modifier keys held.

#include <cstdint>
#include <optional>

namespace qel {

struct ClickPoint {
    double x = 0;
    double y = 0;
    bool operator==(const ClickPoint&) const = default;
};

enum ClickModifier : unsigned {
    clickShift = 1u << 0,
    clickControl = 1u << 1,
    clickOption = 1u << 2,
    clickCommand = 1u << 3,
    // Held locks do not make a click a modified one.
    clickCapsLock = 1u << 4,
    clickFunction = 1u << 5,
};

inline constexpr unsigned clickModifierMask = clickShift | clickControl | clickOption | clickCommand;

struct ClickEvent {
    double time = 0;           // seconds, from the event itself
    ClickPoint position;       // in window coordinates
    std::optional<int> window; // the window's number; none for a click outside any window
    unsigned modifiers = 0;    // ClickModifier bits
};

} // namespace qel
