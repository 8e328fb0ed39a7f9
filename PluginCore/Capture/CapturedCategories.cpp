/*
 * Works out a plug-in's new category list from its present one and the helper's report. Names are
 * pooled in a set, filtered, then read back in the order of category::allCases, which also drops
 * repetitions and unknown names.
 */
#include "PluginCore/Capture/CapturedCategories.h"

#include "PluginCore/Model/PluginCategory.h"

#include <algorithm>
#include <set>

namespace qel::capturedcategories {

std::optional<std::vector<std::string>> merged(const std::optional<std::vector<std::string>>& current,
                                               const std::vector<std::string>& reported) {
    if (reported.empty())
        return std::nullopt;
    const std::vector<std::string> existing = current.value_or(std::vector<std::string>{});
    std::set<std::string> names(existing.begin(), existing.end());
    names.insert(reported.begin(), reported.end());
    names.erase(rawValue(PluginCategory::effect));
    names.erase(rawValue(PluginCategory::other));
    // A "MIDI" that only the plug-in had is not the helper's finding.
    const std::string& midi = rawValue(PluginCategory::midi);
    if (std::find(reported.begin(), reported.end(), midi) == reported.end())
        names.erase(midi);
    std::vector<std::string> result;
    for (PluginCategory category : category::allCases)
        if (names.contains(rawValue(category)))
            result.push_back(rawValue(category));
    // The comparison includes order and repetitions: a current list with the same names in another
    // order counts as changed, and the canonical list is returned.
    if (result.empty() || result == existing)
        return std::nullopt;
    return result;
}

} // namespace qel::capturedcategories
