#pragma once
// Combining hashes of record fields, in field order.

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace qel {

inline void hashCombine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

template <typename T> void hashField(std::size_t& seed, const T& value);
template <typename T> void hashField(std::size_t& seed, const std::optional<T>& value);
template <typename T> void hashField(std::size_t& seed, const std::vector<T>& values);

template <typename T> void hashField(std::size_t& seed, const T& value) {
    hashCombine(seed, std::hash<T>{}(value));
}

// An optional field hashes a presence marker first, so absent and present values differ.
template <typename T> void hashField(std::size_t& seed, const std::optional<T>& value) {
    hashCombine(seed, value.has_value() ? 1u : 0u);
    if (value)
        hashField(seed, *value);
}

template <typename T> void hashField(std::size_t& seed, const std::vector<T>& values) {
    hashCombine(seed, values.size());
    for (const auto& v : values)
        hashField(seed, v);
}

} // namespace qel
