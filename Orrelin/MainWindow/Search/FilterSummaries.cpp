/*
 * Turns the filter state into short joined labels, skipping each filter that is at its "all"
 * value.
 */
#include "Orrelin/MainWindow/Search/FilterSummaries.h"

#include "PluginCore/Classification/PluginChannels.h"
#include "PluginCore/Classification/ProductHints.h"
#include "PluginCore/Model/PluginCategory.h"
#include "PluginCore/Support/Joined.h"

#include <vector>

namespace qel::filters {

std::string categorySummary(const ContentViewState& state) {
    std::vector<std::string> parts;
    // Walks the canonical list instead of the selection, so the order does not depend on how the
    // set is sorted. The lookup uses the full name; the abbreviation is made only for the output.
    for (const auto& name : ProductHints::categories())
        if (state.selectedCategories.contains(name))
            parts.push_back(category::abbreviation(category::resolve(name)));
    return text::joined(parts, " + ");
}

std::string filterSummary(const ContentViewState& state) {
    std::vector<std::string> parts;
    if (state.format != ContentViewState::allFormats)
        parts.push_back(state.format);
    if (state.channels != PluginChannels::Filter::all)
        parts.push_back(PluginChannels::shortTitle(state.channels));
    if (state.engine != ProToolsDSP::Filter::all)
        parts.push_back(ProToolsDSP::title(state.engine));
    return text::joined(parts, " \u00b7 ");
}

} // namespace qel::filters
