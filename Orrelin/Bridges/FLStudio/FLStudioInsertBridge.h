#pragma once
// The insert core's entry to FL Studio: every FL insert goes to the process's one connection.
// Blocking; run it on the bridge's worker queue.

#include "Orrelin/Bridges/FLStudio/FLStudioConnection.h"
#include "PluginCore/Model/DAWTarget.h"

namespace qel {

class FLStudioInsertBridge {
public:
    explicit FLStudioInsertBridge(FLStudioConnection& connection) : connection_(connection) {}

    // The target is not used. Throws DAWInsertError or platform::Cancelled.
    DAWInsertPlan insert(const Plugin& plugin, const std::vector<std::string>& categories, DAWTarget,
                         platform::Pid pid, std::stop_token stop = {}) {
        return connection_.insert(plugin, categories, pid, stop);
    }

private:
    FLStudioConnection& connection_;
};

} // namespace qel
