#include "PluginCore/ProTools/DAWInsertPlanning.h"

#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/Classification/PluginGrouping.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/DAWInsertion.h"
#include "PluginCore/Insert/ProToolsInsertPlacement.h"
#include "PluginCore/ProTools/ProToolsMenuIdentity.h"

#include <algorithm>

namespace qel {

namespace {

using Error = DAWInsertError;

// The slot that receives the plug-in, among the first `limit` slots.
int chooseSlot(DAWTarget target, const std::vector<DAWSlotState>& slots, int limit,
               std::optional<ProToolsInsertSlot> chosen) {
    auto state = [&](int i) -> const DAWSlotState& { return slots[static_cast<size_t>(i)]; };
    if (chosen) {
        if (target != DAWTarget::proTools)
            throw Error(Error::Kind::unsupportedKind);
        if (limit != 10 ||
            std::any_of(slots.begin(), slots.begin() + 10, [](const auto& s) { return s.isUnknown(); }))
            throw Error(Error::Kind::unknownSlots);
        const int index = proToolsInsertSlot::rawValue(*chosen);
        if (!state(index).isEmpty())
            throw Error::occupiedSlot(*chosen);
        return index;
    }
    int start = 0;
    if (daw::appendsToChain(target)) {
        for (int i = 0; i < limit; ++i) {
            if (state(i).isUnknown())
                throw Error(Error::Kind::unknownSlots);
            if (state(i).isOccupied())
                start = i + 1;
        }
    }
    for (int i = start; i < limit; ++i) {
        if (state(i).isOccupied())
            continue;
        if (state(i).isUnknown())
            throw Error(Error::Kind::unknownSlots);
        return i;
    }
    if (target == DAWTarget::proTools && limit == 10) {
        const std::vector<DAWSlotState> ten(slots.begin(), slots.begin() + 10);
        if (auto gap = ProToolsInsertPlacement::gapBeforeTrailingEffects(ten))
            return proToolsInsertSlot::rawValue(*gap);
    }
    throw Error(Error::Kind::noFreeSlot);
}

} // namespace

DAWInsertPlan DAWInsertPlanning::plan(const Plugin& plugin, DAWTarget target,
                                      const DAWTrackSnapshot& snapshot,
                                      const std::vector<std::string>& categories,
                                      std::optional<ProToolsInsertSlot> proToolsSlot) {
    if (!DAWInsertion::supports(plugin, target))
        throw Error(Error::Kind::incompatible);
    if (target == DAWTarget::proTools)
        ProToolsMenuIdentity::validateCaptureLayout(plugin, snapshot.channel);
    if (!DAWInsertion::supportsAudioEffect(plugin, categories) &&
        !DAWInsertion::supportsInstrument(plugin, categories, target))
        throw Error(Error::Kind::unsupportedKind);
    if (snapshot.selectedTrackCount != 1 || snapshot.trackID.empty() || snapshot.sessionID.empty())
        throw Error(Error::Kind::selection);
    if (snapshot.slots.empty())
        throw Error(Error::Kind::unknownSlots);

    const int limit = std::min(static_cast<int>(snapshot.slots.size()), daw::insertSlotLimit(target));
    const auto variant = ChannelVariants::parse(plugin);
    const std::string defaultName = variant ? variant->product : PluginGrouping::productName(plugin);
    const int slot = chooseSlot(target, snapshot.slots, limit, proToolsSlot);

    DAWInsertPlan plan;
    plan.target = target;
    plan.pluginID = plugin.id;
    plan.pluginName = plugin.name;
    plan.manufacturer = plugin.manufacturer;
    plan.snapshot = snapshot;
    plan.slotIndex = slot;
    plan.variant = DAWInsertVariant::native;
    plan.shiftedEffectCount = 0;
    if (target == DAWTarget::proTools) {
        plan.menuName = ProToolsMenuIdentity::menuName(plugin, defaultName, snapshot.channel);
        plan.proToolsAssignmentNames = ProToolsMenuIdentity::assignmentNames(plugin);
    } else {
        plan.menuName = defaultName;
    }
    return plan;
}

} // namespace qel
