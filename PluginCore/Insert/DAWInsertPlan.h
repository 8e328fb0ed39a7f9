#pragma once
// The planned insert that a bridge carries out and verifies, with the German destination texts of
// the insert feedback.

#include "PluginCore/Insert/DAWInsertVariant.h"
#include "PluginCore/Insert/DAWTrackSnapshot.h"
#include "PluginCore/Model/DAWTarget.h"

#include <string>
#include <vector>

namespace qel {

struct DAWInsertPlan {
    DAWTarget target = DAWTarget::proTools;
    std::string pluginID;
    std::string pluginName;
    // The name under which the bridge looks for the plug-in in the DAW's menu or browser.
    std::string menuName;
    std::string manufacturer;
    // The track as read before the insert.
    DAWTrackSnapshot snapshot;
    // 0-based; for a chain the slot of its last effect.
    int slotIndex = 0;
    DAWInsertVariant variant = DAWInsertVariant::native;
    // Extra names Pro Tools shows for the slot's assignment; empty for other DAWs.
    std::vector<std::string> proToolsAssignmentNames;
    int shiftedEffectCount = 0;

    // Letters for Pro Tools and Digital Performer (up to Z), numbers from 1 elsewhere.
    std::string slotLabel() const;
    // "Vocals · Insert C · Mono", "Bass · Gerät 2".
    std::string destination() const;
    // The destination, the effect it went behind and how many effects moved back.
    std::string confirmedDestination() const;
    // The range a chain of `count` effects ending in `slotIndex` occupies: "Lead Vox · Inserts C–E".
    std::string confirmedChainDestination(int count) const;

    bool operator==(const DAWInsertPlan&) const = default;
};

} // namespace qel
