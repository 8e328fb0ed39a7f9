#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qel {

// A random (version 4) UUID; written in the canonical 8-4-4-4-12 form with upper-case letters.
struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    static Uuid random();
    // Accepts upper- and lower-case hexadecimal digits in the canonical form only.
    static std::optional<Uuid> parse(std::string_view text);
    std::string string() const;

    auto operator<=>(const Uuid&) const = default;
    bool operator==(const Uuid&) const = default;
};

struct UuidHash {
    std::size_t operator()(const Uuid& u) const noexcept;
};

} // namespace qel
