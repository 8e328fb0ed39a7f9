#include "Orrelin/StyleKit/CategoryPalette.h"

#include "Orrelin/StyleKit/AdaptiveColor.h"

#include <array>

namespace qel {

namespace {

struct Row {
    CategoryPalette light;
    CategoryPalette dark;
};

constexpr Row neutral{{0x4A4F59, 0xE9EBEF}, {0xC3CBD5, 0x2A333E}};

// In the order of the category cases.
constexpr std::array<Row, 15> table{{
    {{0x235770, 0xE4F2F9}, {0x9CDDF7, 0x1C3543}}, // eq
    {{0x795020, 0xFCEDDA}, {0xF2C18C, 0x3E2E21}}, // dynamics
    {{0x6A5418, 0xF8EFD4}, {0xF1D79B, 0x3A3222}}, // harmonics
    {{0x7E3650, 0xFAE6ED}, {0xF2ABC3, 0x3D2631}}, // distortion
    {{0x564080, 0xEEE7FA}, {0xC9BBF6, 0x302A45}}, // reverb
    {{0x245F4D, 0xE0F3EC}, {0x96DFCA, 0x1C3A34}}, // delay
    {{0x713D7B, 0xF3E5F6}, {0xE1B5EE, 0x382940}}, // modulation
    {{0x575C21, 0xF0F1DB}, {0xD8D99A, 0x333522}}, // instrument
    {{0x315782, 0xE6EEFC}, {0xA9CDFA, 0x26354A}}, // midi
    {{0x285D5A, 0xE1F2EF}, {0x9CD9D4, 0x213A3C}}, // monitoring
    {{0x5F467A, 0xEEE6F6}, {0xD0C3E8, 0x342F40}}, // restoration
    {{0x395B77, 0xE5EFF8}, {0xB9D0E5, 0x293540}}, // analysis
    neutral,                                      // effect
    neutral,                                      // system
    neutral,                                      // other
}};

} // namespace

CategoryPalette CategoryPalette::forCategory(PluginCategory category, bool dark) {
    const auto& row = table[static_cast<std::size_t>(category)];
    return dark ? row.dark : row.light;
}

QColor CategoryPalette::inkColor(qreal opacity) const {
    return studioColor(ink, opacity);
}

QColor CategoryPalette::tintColor(qreal opacity) const {
    return studioColor(tint, opacity);
}

} // namespace qel
