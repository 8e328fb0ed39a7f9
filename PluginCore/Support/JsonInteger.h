#pragma once
// Reading a whole number from a peer's JSON, where anything else means the field is not there.

#include "PluginCore/Support/Json.h"

#include <cstdint>
#include <optional>

namespace qel::json {

// The integer `value` holds, when it holds one within the signed 64-bit range; none for no value,
// another type, a fraction or exponent, or a number out of range.
inline std::optional<std::int64_t> optionalInteger(const Value* value) {
    if (!value || !value->isNumber() || !value->asNumber().isInteger)
        return std::nullopt;
    try {
        return value->asInt64();
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

} // namespace qel::json
