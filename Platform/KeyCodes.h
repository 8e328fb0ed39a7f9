#pragma once
// The virtual key codes of a US keyboard, as the hot keys and recorded shortcuts store them, with
// the character each key gives without modifiers (for letters, digits and punctuation its X11 key
// symbol is the same number).

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace qel::platform {

inline constexpr std::array<std::pair<std::uint32_t, char>, 50> virtualKeyCharacters{{
    {0, 'a'},  {1, 's'},  {2, 'd'},   {3, 'f'},  {4, 'h'},  {5, 'g'},   {6, 'z'},  {7, 'x'},  {8, 'c'},
    {9, 'v'},  {11, 'b'}, {12, 'q'},  {13, 'w'}, {14, 'e'}, {15, 'r'},  {16, 'y'}, {17, 't'}, {18, '1'},
    {19, '2'}, {20, '3'}, {21, '4'},  {22, '6'}, {23, '5'}, {24, '='},  {25, '9'}, {26, '7'}, {27, '-'},
    {28, '8'}, {29, '0'}, {30, ']'},  {31, 'o'}, {32, 'u'}, {33, '['},  {34, 'i'}, {35, 'p'}, {36, '\r'},
    {37, 'l'}, {38, 'j'}, {39, '\''}, {40, 'k'}, {41, ';'}, {42, '\\'}, {43, ','}, {44, '/'}, {45, 'n'},
    {46, 'm'}, {47, '.'}, {48, '\t'}, {49, ' '}, {50, '`'},
}};
inline constexpr std::uint32_t escapeKeyCode = 53;

inline std::optional<char> characterOfVirtualKey(std::uint32_t code) {
    for (const auto& [virtualCode, character] : virtualKeyCharacters)
        if (virtualCode == code)
            return character;
    return std::nullopt;
}

inline std::optional<std::uint32_t> virtualKeyOfCharacter(char character) {
    for (const auto& [virtualCode, given] : virtualKeyCharacters)
        if (given == character)
            return virtualCode;
    return std::nullopt;
}

} // namespace qel::platform
