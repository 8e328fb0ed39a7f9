#include "Orrelin/MainWindow/Search/FilterSummaries.h"

#include "PluginCore/Classification/ProductHints.h"
#include "PluginCore/Model/PluginCategory.h"

#include <vector>

namespace qel::filters {

namespace {

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += separator;
        out += parts[i];
    }
    return out;
}

} // namespace

std::string categorySummary(const ContentViewState& state) {
    std::vector<std::string> parts;
    for (const auto& name : ProductHints::categories())
        if (state.selectedCategories.contains(name))
            parts.push_back(category::abbreviation(category::resolve(name)));
    return joined(parts, " + ");
}

std::string filterSummary(const ContentViewState& state) {
    std::vector<std::string> parts;
    if (state.format != ContentViewState::allFormats)
        parts.push_back(state.format);
    if (state.channels != PluginChannels::Filter::all)
        parts.push_back(PluginChannels::shortTitle(state.channels));
    if (state.engine != ProToolsDSP::Filter::all)
        parts.push_back(ProToolsDSP::title(state.engine));
    return joined(parts, " \u00b7 ");
}

} // namespace qel::filters
