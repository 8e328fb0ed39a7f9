/*
 * Converts library visibilities to and from their raw strings and merges two into one, all resting
 * on the enum's numeric order.
 */
#include "PluginCore/Model/LibraryVisibility.h"

#include <algorithm>
#include <array>

namespace qel {

namespace {
// Indexed by the enum's numeric value, so both must keep the same order.
const std::array<std::string, 3>& rawValues() {
    static const std::array<std::string, 3> values{"active", "hidden", "archived"};
    return values;
}
} // namespace

const std::string& rawValue(LibraryVisibility visibility) {
    return rawValues()[static_cast<std::size_t>(visibility)];
}

std::optional<LibraryVisibility> libraryVisibilityFromRaw(std::string_view raw) {
    for (std::size_t i = 0; i < rawValues().size(); ++i)
        if (rawValues()[i] == raw)
            return static_cast<LibraryVisibility>(i);
    // Matching is exact: "Hidden" or an empty string ends here.
    return std::nullopt;
}

LibraryVisibility combined(LibraryVisibility a, LibraryVisibility b) {
    // The later state wins: hidden with archived gives archived.
    return std::max(a, b);
}

} // namespace qel
