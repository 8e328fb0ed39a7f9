#include "PluginCore/ProTools/ProToolsDSP.h"

namespace qel {

namespace {

struct Row {
    ProToolsDSP::Filter filter;
    std::string raw;
    std::string title;
};

const std::array<Row, 3>& rows() {
    static const std::array<Row, 3> table{{
        {ProToolsDSP::Filter::all, "all", "AAX Native & DSP"},
        {ProToolsDSP::Filter::dsp, "dsp", "AAX mit DSP"},
        {ProToolsDSP::Filter::native, "native", "AAX ohne DSP"},
    }};
    return table;
}

} // namespace

const std::string& ProToolsDSP::rawValue(Filter filter) {
    return rows()[static_cast<std::size_t>(filter)].raw;
}

std::optional<ProToolsDSP::Filter> ProToolsDSP::filterFromRaw(std::string_view raw) {
    for (const auto& row : rows())
        if (row.raw == raw)
            return row.filter;
    return std::nullopt;
}

const std::string& ProToolsDSP::title(Filter filter) {
    return rows()[static_cast<std::size_t>(filter)].title;
}

} // namespace qel
