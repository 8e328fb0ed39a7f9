#pragma once
// How a quick insert (Quick Deck, hot key, Stream Deck) may change a track's channel format.

#include "PluginCore/Insert/DAWInsertPlan.h"
#include "PluginCore/Insert/DAWInsertVariant.h"
#include "PluginCore/Insert/DAWTrackSnapshot.h"

#include <optional>
#include <vector>

namespace qel {

struct DAWQuickChannelPolicy {
    enum class Kind {
        // The user already agreed to widen the mono track in `snapshot`.
        approvedWidening,
        // Variants chosen automatically; widening asks first.
        automatic,
        // Widen a mono track to stereo.
        preferWidening,
    };

    Kind kind = Kind::automatic;
    std::optional<DAWTrackSnapshot> snapshot; // only for approvedWidening

    static DAWQuickChannelPolicy approvedWidening(DAWTrackSnapshot snapshot) {
        return {Kind::approvedWidening, std::move(snapshot)};
    }
    static DAWQuickChannelPolicy automatic() { return {Kind::automatic, std::nullopt}; }
    static DAWQuickChannelPolicy preferWidening() { return {Kind::preferWidening, std::nullopt}; }

    std::vector<DAWInsertVariant> variants(const DAWInsertPlan& plan) const;
    // Throws `changed` when the approved track is no longer the one read now.
    void verify(const DAWTrackSnapshot& current) const;
    // Throws `confirmMonoToStereo` with `current` when this variant needs the user's consent first.
    void confirm(DAWInsertVariant variant, const DAWTrackSnapshot& current) const;

    bool operator==(const DAWQuickChannelPolicy&) const = default;
};

} // namespace qel
