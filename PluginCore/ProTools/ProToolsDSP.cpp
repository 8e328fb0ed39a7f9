#include "PluginCore/ProTools/ProToolsDSP.h"

#include <algorithm>

namespace qel {

namespace {

struct FilterRow {
    ProToolsDSP::Filter filter;
    std::string raw;
    std::string title;
};

const std::array<FilterRow, 3>& filterRows() {
    static const std::array<FilterRow, 3> rows{{
        {ProToolsDSP::Filter::all, "all", "AAX Native & DSP"},
        {ProToolsDSP::Filter::dsp, "dsp", "AAX mit DSP"},
        {ProToolsDSP::Filter::native, "native", "AAX ohne DSP"},
    }};
    return rows;
}

}  // namespace

const std::string& ProToolsDSP::rawValue(Filter filter) {
    return filterRows()[static_cast<std::size_t>(filter)].raw;
}

std::optional<ProToolsDSP::Filter> ProToolsDSP::filterFromRaw(std::string_view raw) {
    for (const auto& row : filterRows())
        if (row.raw == raw) return row.filter;
    return std::nullopt;
}

const std::string& ProToolsDSP::title(Filter filter) {
    return filterRows()[static_cast<std::size_t>(filter)].title;
}

bool ProToolsDSP::supportsDSP(const Plugin& plugin, const PluginDetails& details,
                              const std::set<std::string>& hostDSP) {
    if (details.manualDSP) return *details.manualDSP;
    const auto formats = plugin.formats();
    return std::find(formats.begin(), formats.end(), PluginFormat::aax) != formats.end() &&
           hostDSP.contains(plugin.id);
}

}  // namespace qel
