#pragma once
// The insert plan for any DAW: it stands here because Pro Tools' menu names and layout checks
// decide part of it.

#include "PluginCore/Insert/DAWInsertPlan.h"
#include "PluginCore/Insert/DAWTrackSnapshot.h"
#include "PluginCore/Insert/ProToolsInsertSlot.h"
#include "PluginCore/Model/DAWTarget.h"
#include "PluginCore/Model/Plugin.h"

#include <optional>
#include <string>
#include <vector>

namespace qel::DAWInsertPlanning {

// Whether and where the plug-in goes on the read track, and under which menu name.
DAWInsertPlan plan(const Plugin& plugin, DAWTarget target, const DAWTrackSnapshot& snapshot,
                   const std::vector<std::string>& categories,
                   std::optional<ProToolsInsertSlot> proToolsSlot);

} // namespace qel::DAWInsertPlanning
