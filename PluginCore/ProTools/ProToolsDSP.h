#pragma once
// Whether a plug-in has a Pro Tools DSP version: the user's own setting decides, otherwise what
// Pro Tools' plug-in cache lists for an AAX plug-in.

#include <set>
#include <string>

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginDetails.h"

namespace qel {

struct ProToolsDSP {
    // `hostDSP`: the ids the host lists with a DSP variant.
    static bool supportsDSP(const Plugin& plugin, const PluginDetails& details, const std::set<std::string>& hostDSP);
};

}  // namespace qel
