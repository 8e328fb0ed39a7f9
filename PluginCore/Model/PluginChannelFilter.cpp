#include "PluginCore/Model/PluginChannelFilter.h"

#include <array>
#include <cstddef>

namespace qel {

namespace {

struct FilterRow {
    PluginChannelFilter filter;
    std::string raw;
    std::string title;
    std::string shortTitle;
};

const std::array<FilterRow, 4>& filterRows() {
    static const std::array<FilterRow, 4> rows{{
        {PluginChannelFilter::all, "all", "Alle Kanäle", "Alle"},
        {PluginChannelFilter::mono, "mono", "Mono", "Mono"},
        {PluginChannelFilter::stereo, "stereo", "Stereo", "Stereo"},
        {PluginChannelFilter::multichannel, "multichannel", "Mehrkanal (5.1 und mehr)", "Mehrkanal"},
    }};
    return rows;
}

const FilterRow& rowOf(PluginChannelFilter filter) {
    return filterRows()[static_cast<std::size_t>(filter)];
}

} // namespace

const std::string& channelFilter::rawValue(PluginChannelFilter filter) {
    return rowOf(filter).raw;
}
const std::string& channelFilter::title(PluginChannelFilter filter) {
    return rowOf(filter).title;
}
const std::string& channelFilter::shortTitle(PluginChannelFilter filter) {
    return rowOf(filter).shortTitle;
}

std::optional<PluginChannelFilter> channelFilter::fromRaw(std::string_view raw) {
    for (const auto& row : filterRows())
        if (row.raw == raw)
            return row.filter;
    return std::nullopt;
}

} // namespace qel
