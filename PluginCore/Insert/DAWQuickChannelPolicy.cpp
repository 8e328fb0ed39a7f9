#include "PluginCore/Insert/DAWQuickChannelPolicy.h"

#include "PluginCore/Insert/DAWInsertError.h"

#include <algorithm>

namespace qel {

std::vector<DAWInsertVariant> DAWQuickChannelPolicy::variants(const DAWInsertPlan& plan) const {
    auto widened = [&] { return insertVariant::preferred(plan, DAWInsertVariant::monoToStereo); };
    auto plain = [&] { return insertVariant::preferred(plan, std::nullopt); };
    switch (kind) {
    case Kind::approvedWidening:
        return widened();
    case Kind::preferWidening:
        return plan.snapshot.channel == DAWChannel::mono() ? widened() : plain();
    case Kind::automatic: {
        auto list = plain();
        if (std::find(list.begin(), list.end(), DAWInsertVariant::monoToStereo) != list.end())
            return list;
        for (auto v : widened())
            list.push_back(v);
        return list;
    }
    }
    return {};
}

void DAWQuickChannelPolicy::verify(const DAWTrackSnapshot& current) const {
    // An approval without its track cannot be checked: treat it as changed.
    if (kind == Kind::approvedWidening && !(snapshot && *snapshot == current))
        throw DAWInsertError(DAWInsertError::Kind::changed);
}

void DAWQuickChannelPolicy::confirm(DAWInsertVariant variant, const DAWTrackSnapshot& current) const {
    if (kind == Kind::automatic && variant == DAWInsertVariant::monoToStereo)
        throw DAWInsertError::confirmMonoToStereo(current);
}

} // namespace qel
