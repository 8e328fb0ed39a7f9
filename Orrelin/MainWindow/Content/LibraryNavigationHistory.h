#pragma once
// The back/forward history of the library window. Only changes of what the user looks at become
// steps; typing, moving the card selection with the inspector closed and resizing the window
// only refresh the current snapshot, so a later move comes back to them as they were last seen.

#include "Orrelin/MainWindow/Content/LibraryNavigationState.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace qel {

struct LibraryNavigationHistory {
    static constexpr std::size_t backLimit = 100;

    std::optional<LibraryNavigationState> current;
    // Oldest first; the last entry is where "back" goes.
    std::vector<LibraryNavigationState> back;
    // The last entry is where "forward" goes.
    std::vector<LibraryNavigationState> forward;

    // Takes the window's present snapshot; records the previous one as a step when the change is
    // more than text, selection or width, and drops the forward branch then.
    void observe(const LibraryNavigationState& state);
    // The snapshot to show, or nothing when there is nowhere to go (then nothing changes).
    std::optional<LibraryNavigationState> move(bool forward);

    bool operator==(const LibraryNavigationHistory&) const = default;
};

} // namespace qel
