#include "PluginCore/Insert/DAWInsertPlan.h"

namespace qel {

namespace {

std::string letter(int index) {
    return std::string(1, static_cast<char>('A' + index));
}

} // namespace

std::string DAWInsertPlan::slotLabel() const {
    const bool letters = target == DAWTarget::proTools || target == DAWTarget::digitalPerformer;
    if (letters && slotIndex >= 0 && slotIndex <= 25)
        return letter(slotIndex);
    return std::to_string(slotIndex + 1);
}

std::string DAWInsertPlan::destination() const {
    if (target == DAWTarget::ableton || target == DAWTarget::bitwig)
        return snapshot.trackName + " · Gerät " + slotLabel();
    std::string text = snapshot.trackName + " · Insert " + slotLabel();
    switch (target) {
    case DAWTarget::proTools:
    case DAWTarget::logic:
    case DAWTarget::reaper:
    case DAWTarget::flStudio:
        text += " · " + snapshot.channel.rawValue;
        break;
    default:
        break;
    }
    return text;
}

std::string DAWInsertPlan::confirmedDestination() const {
    std::string text = destination();
    if (slotIndex > 0 && static_cast<size_t>(slotIndex) <= snapshot.slots.size()) {
        const DAWSlotState& before = snapshot.slots[static_cast<size_t>(slotIndex) - 1];
        if (before.isOccupied() && !before.name.empty())
            text += " · hinter «" + before.name + "»";
    }
    if (shiftedEffectCount == 1)
        text += " · 1 Effekt nach hinten verschoben";
    else if (shiftedEffectCount > 1)
        text += " · " + std::to_string(shiftedEffectCount) + " Effekte nach hinten verschoben";
    return text;
}

std::string DAWInsertPlan::confirmedChainDestination(int count) const {
    const int first = slotIndex - count + 1;
    if (count < 2 || first < 0)
        return destination();
    std::string firstLabel;
    if (target == DAWTarget::proTools && first <= 9)
        firstLabel = letter(first);
    else if (target == DAWTarget::digitalPerformer && first <= 25)
        firstLabel = letter(first);
    else
        firstLabel = std::to_string(first + 1);
    const std::string range = target == DAWTarget::reaper ? "FX " : "Inserts ";
    return snapshot.trackName + " · " + range + firstLabel + "–" + slotLabel();
}

} // namespace qel
