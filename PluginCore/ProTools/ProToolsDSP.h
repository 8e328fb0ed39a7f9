#pragma once
// Whether a plug-in has a Pro Tools DSP version: the user's own setting decides, otherwise what
// Pro Tools' plug-in cache lists for an AAX plug-in.

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginDetails.h"

namespace qel {

struct ProToolsDSP {
    // The browser's engine filter: every AAX plug-in, only those with a DSP version, only those without.
    enum class Filter { all, dsp, native };
    static constexpr std::array<Filter, 3> allFilters{Filter::all, Filter::dsp, Filter::native};
    // "all", "dsp", "native".
    static const std::string& rawValue(Filter filter);
    // Exactly the three raw values.
    static std::optional<Filter> filterFromRaw(std::string_view raw);
    // "AAX Native & DSP", "AAX mit DSP", "AAX ohne DSP".
    static const std::string& title(Filter filter);

    // `hostDSP`: the ids the host lists with a DSP variant.
    static bool supportsDSP(const Plugin& plugin, const PluginDetails& details, const std::set<std::string>& hostDSP);
};

}  // namespace qel
