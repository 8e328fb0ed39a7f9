#pragma once
// Whether a plug-in or a maker is shown, hidden or put aside.

#include <optional>
#include <string>
#include <string_view>

namespace qel {

// Declared from the least to the most restrictive; combining relies on it.
enum class LibraryVisibility {
    active,   // shown normally
    hidden,   // kept, but left out of the normal browser lists
    archived, // put aside: not shown, not counted as hidden, left out of the market totals
};

const std::string& rawValue(LibraryVisibility visibility);
std::optional<LibraryVisibility> libraryVisibilityFromRaw(std::string_view raw);

// The more restrictive of the two: archived before hidden before active.
LibraryVisibility combined(LibraryVisibility a, LibraryVisibility b);

} // namespace qel
