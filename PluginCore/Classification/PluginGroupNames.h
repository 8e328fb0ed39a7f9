#pragma once
// The group editor's warning test on the names of the plug-ins a user groups by hand.

#include "PluginCore/Model/Plugin.h"

#include <vector>

namespace qel::PluginGroupNames {

// Whether the plug-ins' names look like one product (a shared four-character start or a shared
// word), each name without its channel suffix. True for fewer than two plug-ins.
bool namesBelongTogether(const std::vector<Plugin>& plugins);

} // namespace qel::PluginGroupNames
