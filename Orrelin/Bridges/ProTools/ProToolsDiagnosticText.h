#pragma once
// How the Pro Tools diagnostics write points, rectangles and values that may be missing:
// (12.0, 30.5), (x, y, width, height), Optional(…) or nil.

#include "Platform/Geometry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace qel::diagnostic {

// The shortest text that reads back as the value, with at least one fractional digit.
inline std::string number(double value) {
    char buffer[400];
    for (int decimals = 1; decimals <= 17; ++decimals) {
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
        if (std::strtod(buffer, nullptr) == value)
            break;
    }
    return buffer;
}

inline std::string point(const platform::Point& p) {
    return "(" + number(p.x) + ", " + number(p.y) + ")";
}

inline std::string rect(const platform::Rect& r) {
    return "(" + number(r.x) + ", " + number(r.y) + ", " + number(r.width) + ", " + number(r.height) + ")";
}

inline std::string maybe(const std::optional<platform::Rect>& r) {
    return r ? "Optional(" + rect(*r) + ")" : std::string("nil");
}

inline std::string maybe(const std::optional<bool>& b) {
    return b ? std::string("Optional(") + (*b ? "true" : "false") + ")" : std::string("nil");
}

// The first `count` characters of a UTF-8 text.
inline std::string prefix(const std::string& text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t seen = 0; i < text.size() && seen < count; ++seen) {
        const auto c = static_cast<unsigned char>(text[i]);
        i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    }
    return text.substr(0, std::min(i, text.size()));
}

} // namespace qel::diagnostic
