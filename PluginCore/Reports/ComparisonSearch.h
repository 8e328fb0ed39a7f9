#pragma once
// The search that narrows the rows of a report: every word must occur in some cell, letter case and
// accents ignored.

#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct ComparisonSearch {
    // The words of the text, split at white space.
    explicit ComparisonSearch(std::string_view text);
    std::vector<std::string> terms;

    bool matches(const std::vector<std::string>& cells) const;
};

} // namespace qel
