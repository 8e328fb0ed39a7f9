#include "support/SimulatedMainBundle.h"

namespace qel::test {

void SimulatedMainBundle::place(const std::filesystem::path& location, const std::string& executableName) {
    bundle = location;
    executable = location / "Contents/MacOS" / executableName;
}

std::optional<std::string> SimulatedMainBundle::infoString(std::string_view key) const {
    auto it = info.find(key);
    if (it == info.end())
        return std::nullopt;
    return it->second;
}

} // namespace qel::test
