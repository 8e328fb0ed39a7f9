#include "PluginCore/Model/PluginSearchScope.h"

namespace qel {

namespace {
const std::array<std::string, 4>& rawValues() {
    static const std::array<std::string, 4> values{"all", "favorites", "missing", "rosetta"};
    return values;
}
} // namespace

const std::string& rawValue(PluginSearchScope scope) {
    return rawValues()[static_cast<std::size_t>(scope)];
}

std::optional<PluginSearchScope> pluginSearchScopeFromRaw(std::string_view raw) {
    for (auto s : allPluginSearchScopes)
        if (rawValue(s) == raw)
            return s;
    return std::nullopt;
}

} // namespace qel
