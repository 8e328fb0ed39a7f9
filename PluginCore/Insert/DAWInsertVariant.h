#pragma once
// The channel variant of an insert, and the rules that order the variants offered for a plan,
// recognise them in Logic's plug-in menu and say which format change each may cause.

#include "PluginCore/Insert/DAWChannel.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct DAWInsertPlan;

enum class DAWInsertVariant { native, monoToStereo, multiMono };

const std::string& rawValue(DAWInsertVariant variant);
std::optional<DAWInsertVariant> dawInsertVariantFromRaw(std::string_view raw);

namespace insertVariant {

inline constexpr std::array<DAWInsertVariant, 3> allCases{
    DAWInsertVariant::native, DAWInsertVariant::monoToStereo, DAWInsertVariant::multiMono};

// "Spurformat übernehmen", "Mono → Stereo", "Dual / Multi-Mono".
const std::string& title(DAWInsertVariant variant);

// A mono track whose slots after the planned one are all empty.
bool wideningPossible(const DAWInsertPlan& plan);
// The variants to try, the preferred first; empty when the asked-for variant cannot be had.
std::vector<DAWInsertVariant> preferred(const DAWInsertPlan& plan, std::optional<DAWInsertVariant> override);
// Whether an entry of Logic's plug-in menu is this variant on a track of `channel`.
bool matchesLogicMenu(DAWInsertVariant variant, std::string_view entry, const DAWChannel& channel);
// Whether a track going from `from` to `to` is what this variant is expected to cause.
bool preservesTarget(DAWInsertVariant variant, const DAWChannel& from, const DAWChannel& to);

} // namespace insertVariant

} // namespace qel
