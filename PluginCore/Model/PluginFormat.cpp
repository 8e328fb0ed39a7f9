#include "PluginCore/Model/PluginFormat.h"

namespace qel {

namespace {
const std::array<std::string, 6>& rawValues() {
    static const std::array<std::string, 6> values{"AU", "VST", "VST3", "AAX", "Logic", "REAPER"};
    return values;
}
} // namespace

const std::string& rawValue(PluginFormat format) {
    return rawValues()[static_cast<size_t>(format)];
}

std::optional<PluginFormat> pluginFormatFromRaw(std::string_view raw) {
    for (auto f : allPluginFormats)
        if (rawValue(f) == raw)
            return f;
    return std::nullopt;
}

} // namespace qel
