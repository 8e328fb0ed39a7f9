#pragma once
// The channel layouts a plug-in can declare, in Pro Tools' stem-format order: the position is
// the number Pro Tools stores for the layout.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qel {

struct StemFormats {
    static const std::array<std::string, 34>& names();
    static std::optional<int> number(std::string_view layoutName);
};

} // namespace qel
