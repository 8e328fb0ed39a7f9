#pragma once
// Settings that keep a list as one comma-separated string.

#include <string_view>
#include <vector>

namespace qel::text {

// Every piece between commas, untrimmed and empty ones included: "a,,b," gives "a", "", "b", "".
// The views point into `list`.
std::vector<std::string_view> commaSeparated(std::string_view list);

} // namespace qel::text
