#include "Orrelin/MainWindow/Content/LibraryNavigationHistory.h"

#include <utility>

namespace qel {

namespace {

// The current snapshot with the fields that never make a step taken from the new one.
LibraryNavigationState comparable(const LibraryNavigationState& current, const LibraryNavigationState& next) {
    LibraryNavigationState result = current;
    result.search = next.search;
    result.manufacturerSearch = next.manufacturerSearch;
    result.selection = next.selection;
    result.windowWidth = next.windowWidth;
    // With the inspector closed on both sides the selected plug-in is only the card selection.
    if (!current.inspector && !next.inspector)
        result.selected = next.selected;
    return result;
}

} // namespace

void LibraryNavigationHistory::observe(const LibraryNavigationState& state) {
    if (!current) {
        current = state;
        return;
    }
    if (!(comparable(*current, state) == state)) {
        if (back.size() >= backLimit)
            back.erase(back.begin());
        back.push_back(std::move(*current));
        forward.clear();
    }
    current = state;
}

std::optional<LibraryNavigationState> LibraryNavigationHistory::move(bool forwardDirection) {
    auto& from = forwardDirection ? forward : back;
    auto& to = forwardDirection ? back : forward;
    if (!current || from.empty())
        return std::nullopt;
    LibraryNavigationState target = std::move(from.back());
    from.pop_back();
    // Moving never trims: the total number of snapshots stays the same.
    to.push_back(std::move(*current));
    current = target;
    return target;
}

} // namespace qel
