#pragma once
// Small tracks and plug-ins for the insert model's tests.

#include "PluginCore/Insert/DAWTrackSnapshot.h"
#include "PluginCore/Model/Plugin.h"

#include <string>
#include <string_view>
#include <vector>

namespace qel::insertfixtures {

// One character per slot: "x" occupied (named "FX" + its 1-based number), "." empty, "?" unknown.
inline std::vector<DAWSlotState> slots(std::string_view pattern) {
    std::vector<DAWSlotState> out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == 'x')
            out.push_back(DAWSlotState::occupied("FX" + std::to_string(i + 1)));
        else if (pattern[i] == '.')
            out.push_back(DAWSlotState::empty());
        else
            out.push_back(DAWSlotState::unknown());
    }
    return out;
}

inline DAWTrackSnapshot track(std::string_view pattern, DAWChannel channel = DAWChannel::stereo(),
                              std::string name = "Lead Vox") {
    return {"session-1", "track-1", std::move(name), 1, std::move(channel), slots(pattern)};
}

inline Installation installation(PluginFormat format, std::string path = "/Library/Audio/Plug-Ins/Comp X") {
    return Installation(std::move(path), format, "1.0", "com.acme.compx", {"arm64"});
}

inline Plugin plugin(std::vector<PluginFormat> formats, std::string name = "Comp X",
                     std::string maker = "Acme") {
    Plugin p;
    p.id = Plugin::identity(name, maker);
    p.name = std::move(name);
    p.manufacturer = std::move(maker);
    int n = 0;
    for (auto f : formats)
        p.installations.push_back(installation(f, "/Plug-Ins/" + p.name + std::to_string(n++)));
    return p;
}

} // namespace qel::insertfixtures
