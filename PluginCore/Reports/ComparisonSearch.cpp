#include "PluginCore/Reports/ComparisonSearch.h"

#include "PluginCore/Support/Text.h"

namespace qel {

ComparisonSearch::ComparisonSearch(std::string_view text) : terms(text::splitAtWhiteSpace(text)) {}

bool ComparisonSearch::matches(const std::vector<std::string>& cells) const {
    if (terms.empty())
        return true;
    std::vector<std::string> folded;
    folded.reserve(cells.size());
    for (const auto& cell : cells)
        folded.push_back(text::foldCaseAndDiacritics(cell));
    for (const auto& term : terms) {
        const auto wanted = text::foldCaseAndDiacritics(term);
        bool found = false;
        for (const auto& cell : folded)
            if (cell.find(wanted) != std::string::npos) {
                found = true;
                break;
            }
        if (!found)
            return false;
    }
    return true;
}

} // namespace qel
