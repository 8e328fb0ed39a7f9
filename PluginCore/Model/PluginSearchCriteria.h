#pragma once
// Every filter of the library browser in one value: text, maker, categories, formats, DAW,
// scope, system components, per-maker categories, sub-types, channel layout and engine. Which
// plug-ins pass is PluginSearchMatch's rule.

#include "PluginCore/Model/DAWTarget.h"
#include "PluginCore/Model/PluginChannelFilter.h"
#include "PluginCore/Model/PluginFormat.h"
#include "PluginCore/Model/PluginSearchScope.h"
#include "PluginCore/Support/Json.h"

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct PluginSearchCriteria {
    std::string query;
    std::optional<std::string> manufacturer;
    std::vector<std::string> categories; // category raw values, ascending
    std::optional<PluginFormat> format;
    std::optional<PluginFormat> sidebarFormat;
    std::optional<DAWTarget> daw;
    std::optional<std::vector<PluginFormat>> compatibleFormats; // only when daw is absent
    PluginSearchScope scope = PluginSearchScope::all;
    bool includeSystemComponents = false;
    std::map<std::string, std::vector<std::string>> manufacturerCategories; // each list ascending
    std::optional<std::vector<std::string>> subtypes;                       // never empty, ascending
    // The channel filter's raw value: "mono", "stereo", "multichannel"; absent for all layouts.
    // Kept as text: a stored value that names no filter is read as it is and filters nothing.
    std::optional<std::string> channels;
    std::optional<std::string> engine; // "dsp", "native"; absent for both

    // Filters nothing.
    PluginSearchCriteria() = default;
    // Sorts the category lists and sub-types, stores no sub-types as absent and the channel
    // and engine filter "all" as absent; everything else is kept as given.
    // `engine` takes the raw value of the Pro Tools engine filter ("all", "dsp", "native").
    PluginSearchCriteria(std::string query, std::optional<std::string> manufacturer,
                         std::vector<std::string> categories, std::optional<PluginFormat> format,
                         std::optional<PluginFormat> sidebarFormat, std::optional<DAWTarget> daw,
                         std::optional<std::vector<PluginFormat>> compatibleFormats, PluginSearchScope scope,
                         bool includeSystemComponents,
                         std::map<std::string, std::vector<std::string>> manufacturerCategories,
                         std::vector<std::string> subtypes, PluginChannelFilter channels,
                         std::string_view engine);

    // The channel filter to apply: `all` when absent or not a filter's raw value.
    PluginChannelFilter channelFilter() const;
    // The Pro Tools engine filter to apply: `all` when absent or not a filter's raw value.
    enum class Engine { all, dsp, native };
    Engine engineFilter() const;

    // Limits of a value the store keeps; lengths in user-perceived characters.
    static constexpr std::size_t maximumQuery = 1000;
    static constexpr std::size_t maximumManufacturer = 200;
    static constexpr std::size_t maximumManufacturerEntries = 1000;
    static constexpr std::size_t maximumCategories = 15;

    // Within the limits, with exact category raw values and known sub-type, channel and engine names.
    bool isValid() const;
    // One line for the sidebar, e.g. "«comp» · DYN · FabFilter · AU + VST3"; "Alle aktiven Plugins"
    // when nothing is filtered.
    std::string summary() const;

    // Plug-in id -> the channel-layout names the DAW hosts report for it.
    using HostLayouts = std::map<std::string, std::vector<std::string>>;

    // Reading takes the values as stored: it neither sorts nor validates; unknown format,
    // DAW or scope texts fail.
    json::Value toJson() const;
    static PluginSearchCriteria fromJson(const json::Value& value);

    bool operator==(const PluginSearchCriteria&) const = default;
};

} // namespace qel
