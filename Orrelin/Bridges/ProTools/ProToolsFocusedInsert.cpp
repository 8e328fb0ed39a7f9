// The anchor: the insert the user marked in Pro Tools or whose plug-in editor is in front.

#include "Orrelin/Bridges/ProTools/ProToolsInsertBridge.h"

namespace qel {

// Until the focus and editor readings exist no insert counts as marked, so a new insert goes to
// the end of the chain as before.
std::optional<ProToolsInsertSlot> ProToolsInsertBridge::focusedInsert(Session&, const std::vector<Plugin>&,
                                                                      bool&, bool, std::stop_token) {
    return std::nullopt;
}

std::optional<ProToolsInsertSlot> ProToolsInsertBridge::markedInsert(Session&, const std::vector<Plugin>&,
                                                                     bool&, std::stop_token) {
    return std::nullopt;
}

std::optional<ProToolsInsertBridge::PreActivationReading>
ProToolsInsertBridge::readFocusedInsertBeforeActivation(Pid, const std::vector<Plugin>&, bool&, bool,
                                                        std::stop_token) {
    return std::nullopt;
}

std::optional<ProToolsInsertSlot>
ProToolsInsertBridge::anchorAfterActivation(const std::optional<PreActivationReading>&,
                                            std::optional<ProToolsInsertSlot> current,
                                            const DAWTrackSnapshot&) {
    return current;
}

} // namespace qel
