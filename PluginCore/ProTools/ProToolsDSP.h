#pragma once
// The browser's AAX engine filter: every AAX plug-in, those that run on Pro Tools DSP hardware, or
// those that run natively only.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qel {

struct ProToolsDSP {
    enum class Filter { all, dsp, native };
    static constexpr std::array<Filter, 3> allFilters{Filter::all, Filter::dsp, Filter::native};

    // "all", "dsp", "native".
    static const std::string& rawValue(Filter filter);
    static std::optional<Filter> filterFromRaw(std::string_view raw);
    // "AAX Native & DSP", "AAX mit DSP", "AAX ohne DSP".
    static const std::string& title(Filter filter);
};

} // namespace qel
