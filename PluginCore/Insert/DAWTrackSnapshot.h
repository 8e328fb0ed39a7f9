#pragma once
// What a bridge read of the selected track. Equality is how bridges notice that the project, the
// track or its slot occupancy changed.

#include "PluginCore/Insert/DAWChannel.h"
#include "PluginCore/Insert/DAWSlotState.h"

#include <string>
#include <vector>

namespace qel {

struct DAWTrackSnapshot {
    std::string sessionID;
    std::string trackID;
    std::string trackName;
    int selectedTrackCount = 0;
    DAWChannel channel = DAWChannel::hostManaged();
    // In DAW order, slot 0 first.
    std::vector<DAWSlotState> slots;

    bool operator==(const DAWTrackSnapshot&) const = default;
};

} // namespace qel
