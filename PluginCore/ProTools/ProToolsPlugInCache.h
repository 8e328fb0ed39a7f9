#pragma once
// Pro Tools' AAX plug-in cache. For now only its fixed table of stem formats.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qel {

struct ProToolsPlugInCache {
    // Stem number -> layout name; the numbers give the layout order, the names are unique.
    static const std::array<std::string, 34>& stemNames();
    static std::optional<int> stemNumber(std::string_view layoutName);
};

}  // namespace qel
