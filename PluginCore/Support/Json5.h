#pragma once
// JSON5 as other programs write it (VST3 module descriptions): comments, trailing commas,
// single-quoted strings, unquoted keys, hexadecimal and signed numbers. The text is brought into
// plain JSON for json::parse; anything that is not well-formed JSON5 is refused.

#include "PluginCore/Support/Json.h"

#include <string>
#include <string_view>

namespace qel::json5 {

// Plain JSON text with the same content. Throws json::JsonError on malformed input, on Infinity
// and NaN (JSON has no form for them) and on nesting deeper than 512 levels.
std::string toJson(std::string_view text);

// toJson, then json::parse. Throws json::JsonError.
json::Value parse(std::string_view text);

} // namespace qel::json5
