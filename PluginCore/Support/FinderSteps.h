#pragma once
// The Finder order between neighbours of a list of texts, remembered for the last list asked: a
// start asks for the same list of names twice (the library's order, then its ranks).

#include <string_view>
#include <vector>

namespace qel::text {

// Per neighbour pair (i - 1, i), -1, 0 or 1 as text::finderCompare gives; it ends after the
// first 1, so a list in order has one step fewer than texts.
std::vector<signed char> finderSteps(const std::vector<std::string_view>& texts);

} // namespace qel::text
