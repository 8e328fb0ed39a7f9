#pragma once
// The rules every bridge shares before and after an insert: which plug-ins a DAW accepts, effect or
// instrument, the check that nothing changed between planning and inserting, and the start slot of
// a chain appended after the last used slot (the plan itself: DAWInsertPlanning). Pure functions;
// failures are thrown as DAWInsertError.

#include "PluginCore/Insert/DAWInsertPlan.h"
#include "PluginCore/Insert/DAWTrackSnapshot.h"
#include "PluginCore/Insert/ProToolsInsertSlot.h"
#include "PluginCore/Model/DAWTarget.h"
#include "PluginCore/Model/Plugin.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct DAWInsertion {
    // The plug-in has an installation format this DAW's bridge can insert.
    static bool supports(const Plugin& plugin, DAWTarget target);
    // The upper-cased 32-digit VST3 class ids of its VST3 installations; Bitwig needs exactly one.
    static std::set<std::string> bitwigProcessorIDs(const Plugin& plugin);
    // The one plug-in an automatic insert takes among those that fit: the only one, or for Pro Tools
    // and Logic the first of a product's channel variants; none when the user must choose.
    static std::optional<Plugin> automaticPlugin(const std::vector<Plugin>& candidates, DAWTarget target);

    static bool supportsAudioEffect(const Plugin& plugin, const std::vector<std::string>& categories);
    // Instruments go into REAPER only.
    static bool supportsInstrument(const Plugin& plugin, const std::vector<std::string>& categories,
                                   DAWTarget target);
    static bool supportsInsertion(const Plugin& plugin, const std::vector<std::string>& categories,
                                  DAWTarget target);

    // Equal in the library's normalised form.
    static bool menuMatches(std::string_view a, std::string_view b);

    // Throws `changed` unless the track is exactly as planned and the planned slot is still empty.
    static void validate(const DAWInsertPlan& plan, const DAWTrackSnapshot& current);
    // The first slot of a chain of `count` effects after the last used slot, within `limit`.
    static int chainStart(const DAWTrackSnapshot& snapshot, int count, int limit);
};

} // namespace qel
