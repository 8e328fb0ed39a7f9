#pragma once
// The ten insert slots of a Pro Tools track, A to J.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qel {

enum class ProToolsInsertSlot { a, b, c, d, e, f, g, h, i, j };

namespace proToolsInsertSlot {

inline constexpr std::array<ProToolsInsertSlot, 10> allCases{
    ProToolsInsertSlot::a, ProToolsInsertSlot::b, ProToolsInsertSlot::c, ProToolsInsertSlot::d,
    ProToolsInsertSlot::e, ProToolsInsertSlot::f, ProToolsInsertSlot::g, ProToolsInsertSlot::h,
    ProToolsInsertSlot::i, ProToolsInsertSlot::j};

inline int rawValue(ProToolsInsertSlot slot) {
    return static_cast<int>(slot);
}

// 0 to 9 only.
inline std::optional<ProToolsInsertSlot> fromRaw(int raw) {
    if (raw < 0 || raw > 9)
        return std::nullopt;
    return static_cast<ProToolsInsertSlot>(raw);
}

// The slot's upper-case letter.
inline std::string title(ProToolsInsertSlot slot) {
    return std::string(1, static_cast<char>('A' + static_cast<int>(slot)));
}

// The slot named by a plug-in window's insert label: "C" or "Insert C", any case, trimmed.
std::optional<ProToolsInsertSlot> fromEditorLabel(std::string_view label);

} // namespace proToolsInsertSlot
} // namespace qel
