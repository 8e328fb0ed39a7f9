#pragma once
// Every filter of the library browser in one value: text, maker, categories, formats, DAW,
// scope, system components, per-maker categories, sub-types, channel layout and engine.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "PluginCore/Insert/DAWTarget.h"
#include "PluginCore/Model/LibraryVisibility.h"
#include "PluginCore/Model/PluginFormat.h"
#include "PluginCore/Search/PluginSearchScope.h"
#include "PluginCore/Support/Json.h"

namespace qel {

struct Library;
struct Plugin;
struct PluginSearchIndex;

struct PluginSearchCriteria {
    std::string query;
    std::optional<std::string> manufacturer;
    std::vector<std::string> categories;  // category raw values, ascending
    std::optional<PluginFormat> format;
    std::optional<PluginFormat> sidebarFormat;
    std::optional<DAWTarget> daw;
    std::optional<std::vector<PluginFormat>> compatibleFormats;  // only when daw is absent
    PluginSearchScope scope = PluginSearchScope::all;
    bool includeSystemComponents = false;
    std::map<std::string, std::vector<std::string>> manufacturerCategories;  // each list ascending
    std::optional<std::vector<std::string>> subtypes;  // never empty, ascending
    std::optional<std::string> channels;  // "mono", "stereo", "multichannel"; absent for all layouts
    std::optional<std::string> engine;    // "dsp", "native"; absent for both

    // Filters nothing.
    PluginSearchCriteria() = default;
    // Sorts the category lists and sub-types, stores no sub-types as absent and the channel
    // and engine filter "all" as absent; everything else is kept as given.
    // `channels` and `engine` take the raw value of the channel filter ("all", "mono", "stereo",
    // "multichannel") and of the Pro Tools engine filter ("all", "dsp", "native").
    PluginSearchCriteria(std::string query, std::optional<std::string> manufacturer,
                         std::vector<std::string> categories, std::optional<PluginFormat> format,
                         std::optional<PluginFormat> sidebarFormat, std::optional<DAWTarget> daw,
                         std::optional<std::vector<PluginFormat>> compatibleFormats, PluginSearchScope scope,
                         bool includeSystemComponents,
                         std::map<std::string, std::vector<std::string>> manufacturerCategories,
                         std::vector<std::string> subtypes, std::string_view channels, std::string_view engine);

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

    // How the library shows a plug-in. An unset rule falls back to the plug-in's own details: its
    // own visibility (without its maker's), and hidden automatically as a system component without
    // an own visibility.
    struct VisibilityRules {
        std::function<LibraryVisibility(const Plugin&)> visibility;
        std::function<bool(const Plugin&)> isAutomaticallyHidden;
    };
    // Plug-in id -> the channel-layout names the DAW hosts report for it.
    using HostLayouts = std::map<std::string, std::vector<std::string>>;

    // The ids of the library's plug-ins that pass every filter. `index` is built over the same
    // library; `hostDSP` holds the ids Pro Tools lists as able to run on DSP.
    std::unordered_set<std::string> matchingIDs(const Library& library, const PluginSearchIndex& index,
                                                const HostLayouts& hostLayouts, const std::set<std::string>& hostDSP,
                                                const VisibilityRules& rules = {}) const;

    // Reading takes the values as stored: it neither sorts nor validates; unknown format,
    // DAW or scope texts fail.
    json::Value toJson() const;
    static PluginSearchCriteria fromJson(const json::Value& value);

    bool operator==(const PluginSearchCriteria&) const = default;
};

}  // namespace qel
