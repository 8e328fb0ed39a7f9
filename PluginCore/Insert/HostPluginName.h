#pragma once
// Whether a plug-in name shown by a DAW (slot, browser, plug-in database, menu) denotes the library
// plug-in asked for: a maker prefix with a colon, a format tag before a channel suffix, Blue Cat's
// product prefixes and Waves' channel suffixes are allowed to differ.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace qel {

struct HostPluginName {
    static bool matches(std::string_view shown, std::string_view expected, std::string_view manufacturer);
    // The product part after "BC ", "Blue Cat's " or "Blue Cat’s "; absent without such a prefix.
    static std::optional<std::string> blueCatProduct(std::string_view name);
    // "Comp X VST3 (Stereo)" gives "Comp X (Stereo)" and "VST3"; a bare "VST" tag reads as "VST2".
    static std::pair<std::string, std::optional<std::string>> splitFileFormat(std::string_view name);
};

} // namespace qel
