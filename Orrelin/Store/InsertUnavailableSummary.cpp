#include "Orrelin/Store/InsertUnavailableSummary.h"

#include "PluginCore/Insert/DAWInsertAvailability.h"

#include <algorithm>

namespace qel {

std::string insertUnavailableSummary(const InsertController& controller, const std::vector<Plugin>& plugins,
                                     const InsertController::CategoryLookup& categories) {
    std::vector<std::string> reasons;
    int closed = 0;
    for (auto target : allDAWTargets) {
        auto supporting = std::find_if(plugins.begin(), plugins.end(), [&](const Plugin& plugin) {
            return controller.supports(plugin, target);
        });
        if (supporting == plugins.end())
            continue;
        auto reason = controller.unavailableReason(
            *supporting, categories ? categories(*supporting) : std::vector<std::string>{}, target);
        if (!reason || std::find(reasons.begin(), reasons.end(), *reason) != reasons.end())
            continue;
        closed += *reason == DAWInsertAvailability::openText(target);
        reasons.push_back(*reason);
    }
    if (reasons.empty())
        return "Für dieses Plugin wurde kein kompatibles Format gefunden.";
    if (closed >= 2) {
        // Eight times "open X" tells the user one thing.
        std::vector<std::string> kept{DAWInsertAvailability::openAnyText};
        for (auto target : allDAWTargets)
            std::erase(reasons, DAWInsertAvailability::openText(target));
        kept.insert(kept.end(), reasons.begin(), reasons.end());
        reasons = std::move(kept);
    }
    std::string joined;
    for (const auto& reason : reasons)
        joined += (joined.empty() ? "" : " \u00B7 ") + reason;
    return joined;
}

} // namespace qel
