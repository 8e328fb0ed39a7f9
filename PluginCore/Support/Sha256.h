#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qel {

std::array<std::uint8_t, 32> sha256(std::string_view bytes);
// The digest as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);
std::string hexLower(const std::uint8_t* bytes, std::size_t count);

} // namespace qel
