// Placing effects between existing inserts: the inserts behind the anchor move back by drags.

#include "Orrelin/Bridges/ProTools/ProToolsInsertBridge.h"

namespace qel {

DAWInsertPlan ProToolsInsertBridge::placeEffects(const std::vector<ChainEffect>&, Session&, Pid,
                                                 const ProToolsInsertPlacement&,
                                                 std::optional<ProToolsInsertSlot>,
                                                 std::optional<DAWInsertVariant>,
                                                 std::optional<ProToolsInsertSlot>, std::stop_token) {
    throw DAWInsertError::unavailable(
        "Das Verschieben von Inserts in Pro Tools ist in dieser Version noch nicht verfügbar.");
}

} // namespace qel
