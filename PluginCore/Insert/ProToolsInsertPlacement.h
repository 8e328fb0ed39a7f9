#pragma once
// Where a new effect or an effect chain goes on a Pro Tools track: directly where wanted, at the
// end of the chain, or between occupied slots after moving effects back, with the moves in the
// order the bridge must perform them.

#include "PluginCore/Insert/DAWSlotState.h"
#include "PluginCore/Insert/DAWTrackSnapshot.h"
#include "PluginCore/Insert/ProToolsInsertSlot.h"

#include <optional>
#include <vector>

namespace qel {

struct ProToolsInsertPlacement {
    enum class Kind { direct, end, between };

    struct Move {
        ProToolsInsertSlot from;
        ProToolsInsertSlot to;
        bool operator==(const Move&) const = default;
    };

    Kind kind = Kind::direct;
    // Where the (first) new effect goes.
    ProToolsInsertSlot slot = ProToolsInsertSlot::a;
    std::vector<Move> moves;

    // A placement that moves the user's effects is offered, never taken silently.
    bool requiresChoice() const { return kind == Kind::between; }

    // The options for one effect behind `anchor` (the marked insert), or at the end without one.
    static std::vector<ProToolsInsertPlacement> options(const DAWTrackSnapshot& snapshot,
                                                        std::optional<ProToolsInsertSlot> anchor);
    static std::vector<ProToolsInsertPlacement>
    chainOptions(const DAWTrackSnapshot& snapshot, std::optional<ProToolsInsertSlot> anchor, int count);
    // A chain that must start at `start`; effects in the way move only with `confirmDisplacement`.
    static ProToolsInsertPlacement fixedChainPlacement(const DAWTrackSnapshot& snapshot,
                                                       ProToolsInsertSlot start, int count,
                                                       bool confirmDisplacement);
    // The first slot of the last run of empty slots; absent when no slot A to J is empty.
    static std::optional<ProToolsInsertSlot> gapBeforeTrailingEffects(const std::vector<DAWSlotState>& slots);

    bool operator==(const ProToolsInsertPlacement&) const = default;
};

} // namespace qel
