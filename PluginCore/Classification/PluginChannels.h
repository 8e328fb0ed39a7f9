#pragma once
// Which track layouts a plug-in can be used on, and the browser's channel filter. Sources: the
// layouts a DAW reported (host layouts, Pro Tools stem names), the user's entries in the details,
// the channel variant of the product name and surround words in the name.

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginChannelFilter.h"
#include "PluginCore/Model/PluginDetails.h"
#include "PluginCore/Support/Regex.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct PluginChannels {
    using Filter = PluginChannelFilter;
    static constexpr std::array<Filter, 4> allFilters{Filter::all, Filter::mono, Filter::stereo,
                                                      Filter::multichannel};
    static const std::string& rawValue(Filter filter);
    static std::optional<Filter> filterFromRaw(std::string_view raw);
    static const std::string& title(Filter filter);
    static const std::string& shortTitle(Filter filter);

    // What the plug-in's details say about channels; a missing details record is both absent.
    struct UserEntries {
        std::optional<std::vector<std::string>> trackFormats;
        std::optional<bool> manualMultichannel;
    };

    // Surround words and formats anywhere in a name.
    static const Regex& surroundName();

    static std::vector<std::string> knownLayouts(const Plugin& plugin, const UserEntries& details,
                                                 const std::vector<std::string>& host);
    static std::vector<std::string> multichannelLayouts(const Plugin& plugin, const UserEntries& details,
                                                        const std::vector<std::string>& host);
    static bool supportsMultichannel(const Plugin& plugin, const UserEntries& details,
                                     const std::vector<std::string>& host);
    static bool matches(Filter filter, const Plugin& plugin, const UserEntries& details,
                        const std::vector<std::string>& host);

    static UserEntries entries(const PluginDetails& details);
    static UserEntries entries(const std::optional<PluginDetails>& details);

    // The same with the plug-in's details record; std::nullopt when it has none.
    static std::vector<std::string> knownLayouts(const Plugin& plugin, const PluginDetails& details,
                                                 const std::vector<std::string>& host);
    static std::vector<std::string> knownLayouts(const Plugin& plugin,
                                                 const std::optional<PluginDetails>& details,
                                                 const std::vector<std::string>& host);
    static std::vector<std::string> multichannelLayouts(const Plugin& plugin, const PluginDetails& details,
                                                        const std::vector<std::string>& host);
    static std::vector<std::string> multichannelLayouts(const Plugin& plugin,
                                                        const std::optional<PluginDetails>& details,
                                                        const std::vector<std::string>& host);
    static bool supportsMultichannel(const Plugin& plugin, const PluginDetails& details,
                                     const std::vector<std::string>& host);
    static bool supportsMultichannel(const Plugin& plugin, const std::optional<PluginDetails>& details,
                                     const std::vector<std::string>& host);
    static bool matches(Filter filter, const Plugin& plugin, const PluginDetails& details,
                        const std::vector<std::string>& host);
    static bool matches(Filter filter, const Plugin& plugin, const std::optional<PluginDetails>& details,
                        const std::vector<std::string>& host);

    static bool isMultichannel(std::string_view layout);
    static bool namedMultichannel(const Plugin& plugin);
    // Without duplicates, in stem-table order; other names after them in Finder order.
    static std::vector<std::string> sorted(const std::vector<std::string>& layouts);
    // The host layouts narrowed by the plug-in's channel variant.
    static std::vector<std::string> hostLayouts(const Plugin& plugin, const std::vector<std::string>& host);
};

} // namespace qel
