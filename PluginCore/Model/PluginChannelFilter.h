#pragma once
// The browser's channel filter: its stored raw values and titles. What each filter lets through
// is PluginChannels' rule.

#include <optional>
#include <string>
#include <string_view>

namespace qel {

enum class PluginChannelFilter { all, mono, stereo, multichannel };

namespace channelFilter {

const std::string& rawValue(PluginChannelFilter filter);
std::optional<PluginChannelFilter> fromRaw(std::string_view raw);
const std::string& title(PluginChannelFilter filter);
const std::string& shortTitle(PluginChannelFilter filter);

} // namespace channelFilter
} // namespace qel
