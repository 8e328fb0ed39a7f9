#pragma once
// Small Live tracks for the Live bridge's tests.

#include "PluginCore/Bridges/Live/AbletonSnapshot.h"

#include <string>
#include <vector>

namespace qel::livefixtures {

inline AbletonDevice device(std::string id, std::string name = "EQ Eight", std::int64_t kind = 2) {
    return {std::move(id), std::move(name), "Eq8", kind, {}};
}

// A selected audio track "Vocals" with devices named after their ids.
inline AbletonSnapshot track(std::vector<AbletonDevice> devices = {}) {
    return {"17", "42", "Vocals", "audio", 1, std::move(devices)};
}

inline std::vector<AbletonDevice> devices(int count, int firstID = 100) {
    std::vector<AbletonDevice> out;
    for (int i = 0; i < count; ++i)
        out.push_back(device(std::to_string(firstID + i), "Dev " + std::to_string(i)));
    return out;
}

} // namespace qel::livefixtures
