#pragma once
// The ten insert slots of a Pro Tools track, A to J.

#include <array>
#include <string>

namespace qel {

enum class ProToolsInsertSlot { a, b, c, d, e, f, g, h, i, j };

namespace proToolsInsertSlot {

inline constexpr std::array<ProToolsInsertSlot, 10> allCases{
    ProToolsInsertSlot::a, ProToolsInsertSlot::b, ProToolsInsertSlot::c, ProToolsInsertSlot::d,
    ProToolsInsertSlot::e, ProToolsInsertSlot::f, ProToolsInsertSlot::g, ProToolsInsertSlot::h,
    ProToolsInsertSlot::i, ProToolsInsertSlot::j};

// The slot's upper-case letter.
inline std::string title(ProToolsInsertSlot slot) {
    return std::string(1, static_cast<char>('A' + static_cast<int>(slot)));
}

} // namespace proToolsInsertSlot
} // namespace qel
