#pragma once
// A Pro Tools variant and position question, prepared by the Pro Tools bridge, answered by the
// user and carried back to the bridge with the answer.

#include "PluginCore/Insert/DAWInsertVariant.h"
#include "PluginCore/Insert/DAWQuickChannelPolicy.h"
#include "PluginCore/Insert/DAWTrackSnapshot.h"
#include "PluginCore/Insert/ProToolsInsertPlacement.h"
#include "PluginCore/Insert/ProToolsInsertSlot.h"
#include "PluginCore/Model/Plugin.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qel {

struct ProToolsVariantChoice {
    std::int32_t pid = 0;
    std::string pluginID;
    DAWTrackSnapshot snapshot;
    std::vector<DAWInsertVariant> variants;
    std::vector<ProToolsInsertPlacement> placements;
    std::optional<ProToolsInsertSlot> fixedSlot;
    std::optional<ProToolsInsertSlot> anchor;
    std::vector<Plugin> anchorInventory;
    std::optional<DAWQuickChannelPolicy> channelPolicy;

    // "Mono → Stereo", "Dual / Multi-Mono", or the track's own format both sides ("5.1 → 5.1").
    std::string title(DAWInsertVariant variant) const;

    bool operator==(const ProToolsVariantChoice&) const = default;
};

} // namespace qel
