#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qel {

// Declaration order matters: it is the order of every derived list of formats.
enum class PluginFormat { au, vst, vst3, aax, logic, reaper };

inline constexpr std::array<PluginFormat, 6> allPluginFormats{PluginFormat::au,    PluginFormat::vst,
                                                              PluginFormat::vst3,  PluginFormat::aax,
                                                              PluginFormat::logic, PluginFormat::reaper};

// "AU", "VST", "VST3", "AAX", "Logic", "REAPER".
const std::string& rawValue(PluginFormat format);
// Exact, case-sensitive match of a raw value.
std::optional<PluginFormat> pluginFormatFromRaw(std::string_view raw);

} // namespace qel
