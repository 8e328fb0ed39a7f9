#pragma once
// The thirteen DAWs the system inserts into, with their fixed per-DAW facts.

#include "PluginCore/Model/PluginFormat.h"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

enum class DAWTarget {
    proTools,
    logic,
    reaper,
    flStudio,
    cubase,
    nuendo,
    studioPro,
    ableton,
    reason,
    bitwig,
    luna,
    digitalPerformer,
    mixbus,
};

inline constexpr std::array<DAWTarget, 13> allDAWTargets{
    DAWTarget::proTools, DAWTarget::logic,  DAWTarget::reaper,    DAWTarget::flStudio,
    DAWTarget::cubase,   DAWTarget::nuendo, DAWTarget::studioPro, DAWTarget::ableton,
    DAWTarget::reason,   DAWTarget::bitwig, DAWTarget::luna,      DAWTarget::digitalPerformer,
    DAWTarget::mixbus};

const std::string& rawValue(DAWTarget target);
std::optional<DAWTarget> dawTargetFromRaw(std::string_view raw);

namespace daw {
const std::string& title(DAWTarget target);
const std::string& bundleID(DAWTarget target);
const std::vector<PluginFormat>& libraryFormats(DAWTarget target);
bool supportsEffectChains(DAWTarget target);
bool appendsToChain(DAWTarget target);
bool isSteinberg(DAWTarget target);
// Insert positions that planning considers (before capping by what the bridge read).
int insertSlotLimit(DAWTarget target);
const std::string& insertPlacementHint(DAWTarget target);
const std::string& chainPlacementHint(DAWTarget target);
// Union of the targets' library formats in the priority order AAX, AU, VST3, VST, Logic, REAPER.
std::vector<PluginFormat> preferredFormats(const std::set<DAWTarget>& targets);
} // namespace daw

} // namespace qel
