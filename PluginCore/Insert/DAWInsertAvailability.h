#pragma once
// Which DAWs run and which is in front: why a plug-in cannot go into a DAW right now, and the DAW
// to use without asking when the choice is obvious.

#include "PluginCore/Model/DAWTarget.h"
#include "PluginCore/Model/Plugin.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qel {

struct DAWInsertAvailability {
    std::set<DAWTarget> running;
    // Frontmost, or last in front.
    std::optional<DAWTarget> preferred;

    // A German reason, or absent when the plug-in can be inserted now.
    std::optional<std::string> unavailableReason(const Plugin& plugin,
                                                 const std::vector<std::string>& categories,
                                                 DAWTarget target) const;
    // The reason of a DAW that could take the plug-in and is not open.
    static std::string openText(DAWTarget target);
    // The same reason for several DAWs at once, said once.
    static constexpr const char* openAnyText =
        "Keine passende DAW ist geöffnet. Öffne eine DAW, um dieses Plugin einzusetzen.";
    // The only candidate, else the preferred one when it is a candidate.
    std::optional<DAWTarget> automaticTarget(const std::vector<DAWTarget>& candidates) const;

    bool operator==(const DAWInsertAvailability&) const = default;
};

} // namespace qel
