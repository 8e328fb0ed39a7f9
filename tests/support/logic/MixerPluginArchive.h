#pragma once
// The drag data Logic's Mixer puts on the drag pasteboard while an effect is dragged: a property list
// whose "name" and "representedObject" hold keyed archives. Faults a test needs are switches.

#include "PluginCore/Bridges/Logic/LogicChannelLayout.h"

#include <cstdint>
#include <vector>

namespace qel::test::logic {

struct MixerPluginArchive {
    MixerAudioUnit unit;
    int index = 0;
    bool indexAsReal = false;
    bool classAsDictionary = false; // {"CF$UID": 2} written as a plain dictionary, not a reference
    const char* className = "MAMixerPlugInInfo";
    const char* name = "audioPlugIn";

    std::vector<std::uint8_t> bytes() const;
};

} // namespace qel::test::logic
