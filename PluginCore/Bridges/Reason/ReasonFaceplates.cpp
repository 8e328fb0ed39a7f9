// Whether a crop still shows the device recorded earlier, and whether a chain read later holds the
// same devices in the same order.
#include "PluginCore/Bridges/Reason/ReasonVisualState.h"

#include <algorithm>
#include <cmath>

namespace qel {

bool ReasonVisualState::sameFaceplate(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    if (std::equal(a.begin(), a.end(), b.begin(), b.end()))
        return true;
    if (a.size() != b.size() || a.size() < 400)
        return false;
    const double n = double(a.size() / 4);
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (std::size_t i = 0; i + 2 < a.size(); i += 4) {
        const double x = 0.3 * a[i] + 0.59 * a[i + 1] + 0.11 * a[i + 2];
        const double y = 0.3 * b[i] + 0.59 * b[i + 1] + 0.11 * b[i + 2];
        sx += x;
        sy += y;
        sxx += x * x;
        syy += y * y;
        sxy += x * y;
    }
    const double vx = sxx - sx * sx / n, vy = syy - sy * sy / n;
    if (!(vx > 0) || !(vy > 0))
        return false;
    return (sxy - sx * sy / n) / std::sqrt(vx * vy) >= 0.97;
}

bool ReasonVisualState::appearanceMatches(std::span<const std::uint8_t> stored,
                                          std::span<const std::uint8_t> fresh, bool isVST3) {
    if (std::equal(stored.begin(), stored.end(), fresh.begin(), fresh.end()))
        return true;
    if (isVST3 || stored.size() != fresh.size() || stored.size() < 4)
        return false;
    std::size_t changed = 0;
    for (std::size_t i = 0; i + 2 < stored.size(); i += 4) {
        int most = 0;
        for (std::size_t k = 0; k < 3; ++k)
            most = std::max(most, std::abs(int(stored[i + k]) - int(fresh[i + k])));
        changed += most > 40;
    }
    return changed * 1000 <= (stored.size() / 4) * 3;
}

bool ReasonVisualState::preservesDevices(const std::vector<Device>& before, std::span<const Device> after) {
    if (before.size() != after.size())
        return false;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i].isVST3 != after[i].isVST3 ||
            !appearanceMatches(before[i].appearance, after[i].appearance, before[i].isVST3))
            return false;
    }
    return true;
}

} // namespace qel
