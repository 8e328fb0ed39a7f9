#pragma once
// Pieces of text put together with a separator between each two, as lists are kept in settings
// and keys.

#include <string>
#include <string_view>

namespace qel::text {

// Nothing for no pieces; one piece as it is. The inverse of commaSeparated for ",".
template <typename Range> std::string joined(const Range& pieces, std::string_view separator) {
    std::string out;
    bool first = true;
    for (const auto& piece : pieces) {
        if (!first)
            out += separator;
        out += piece;
        first = false;
    }
    return out;
}

} // namespace qel::text
