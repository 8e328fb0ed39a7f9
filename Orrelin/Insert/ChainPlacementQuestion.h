#pragma once
// The question the Pro Tools bridge asks when a chain would push effects already on the track
// further back: at the end (when there is room) or in between, or cancel.

#include "Orrelin/InsertFeedback/AlertAboveDAW.h"
#include "PluginCore/Insert/ProToolsInsertPlacement.h"

#include <optional>
#include <string>
#include <vector>

namespace qel {

struct ChainPlacementQuestion {
    ProToolsInsertPlacement placement;
    std::optional<ProToolsInsertPlacement> end;
    std::optional<ProToolsInsertSlot> anchor;
    std::string track;
    std::vector<std::string> effects;

    // "C–E": the placement's first slot to the slot of the chain's last effect.
    std::string range(const ProToolsInsertPlacement& where) const;
    AboveDAWAlert alert() const;
    // The placement a response chooses; none for a cancel.
    std::optional<ProToolsInsertPlacement> answer(int response) const;
};

} // namespace qel
