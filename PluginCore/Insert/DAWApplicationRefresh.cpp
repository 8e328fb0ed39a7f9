#include "PluginCore/Insert/DAWApplicationRefresh.h"

namespace qel {

DAWApplicationRefresh refreshDAWApplications(const DAWInsertAvailability& previous,
                                             const std::vector<platform::RunningApp>& running,
                                             const std::optional<std::string>& activatedBundleID,
                                             const std::optional<std::string>& frontmostBundleID) {
    DAWApplicationRefresh result;
    std::set<DAWTarget>& now = result.availability.running;
    for (DAWTarget target : allDAWTargets)
        for (const platform::RunningApp& app : running)
            if (!app.terminated && app.bundleID && *app.bundleID == daw::bundleID(target)) {
                now.insert(target);
                break;
            }

    for (DAWTarget steinberg : {DAWTarget::cubase, DAWTarget::nuendo})
        if (previous.running.contains(steinberg) && !now.contains(steinberg))
            result.stoppedConnections.push_back(steinberg);
    result.prepareFLStudio =
        !previous.running.contains(DAWTarget::flStudio) && now.contains(DAWTarget::flStudio);

    const std::optional<std::string>& front = activatedBundleID ? activatedBundleID : frontmostBundleID;
    std::optional<DAWTarget> preferred;
    if (front)
        for (DAWTarget target : allDAWTargets)
            if (daw::bundleID(target) == *front) {
                preferred = target;
                break;
            }
    // A DAW in front is preferred even before it shows in the list; else the last one stays while it runs.
    if (!preferred && previous.preferred && now.contains(*previous.preferred))
        preferred = previous.preferred;
    result.availability.preferred = preferred;
    result.changed = result.availability != previous;
    return result;
}

} // namespace qel
