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
    // In DAW order, slot 0 first. Qt defines `slots` as a keyword macro; the field keeps its name.
#pragma push_macro("slots")
#undef slots
    std::vector<DAWSlotState> slots;
#pragma pop_macro("slots")

    bool operator==(const DAWTrackSnapshot&) const = default;
};

} // namespace qel
