/*
 * Judges from a new reading of the track whether a pressed insert took effect, and keeps a log of
 * timing lines. judge compares the reading with the snapshot held in the plan; pending means that
 * a later reading may still confirm. ProToolsInsertTiming is independent of it and guards its log
 * and counter with one mutex.
 */
#include "PluginCore/Bridges/ProTools/ProToolsInsertConfirmation.h"

#include "PluginCore/ProTools/ProToolsMenuIdentity.h"

namespace qel {

namespace ProToolsConfirmation {

// Checks 0 and 1 are followed by the short pause, later ones by the long one; 66 pauses add up to
// 2 × 0.05 + 64 × 0.15 = 9.7.
double pauseAfter(int check) {
    return check <= 1 ? 0.05 : 0.15;
}

Verdict judge(const DAWInsertPlan& plan, DAWInsertVariant pressed, const DAWTrackSnapshot& a) {
    const DAWTrackSnapshot& before = plan.snapshot;
    // A different session, track, channel or slot count makes the slot comparison below
    // meaningless, so these fail at once instead of waiting.
    if (a.sessionID != before.sessionID || a.trackID != before.trackID ||
        !insertVariant::preservesTarget(pressed, before.channel, a.channel) || a.selectedTrackCount != 1 ||
        a.slots.size() != before.slots.size())
        return Verdict::failed;
    // A negative index becomes a huge unsigned number and fails the range check.
    const auto index = std::size_t(plan.slotIndex);
    if (index >= a.slots.size())
        return Verdict::failed;
    const DAWSlotState& slot = a.slots[index];
    if (!slot.isOccupied() || !ProToolsMenuIdentity::matchesAssignment(slot.name, plan))
        return Verdict::pending;
    // Reached only once the target slot matches. With target 1, a change in slot 0 or 2 then fails
    // the insert.
    for (std::size_t i = 0; i < a.slots.size(); ++i)
        if (i != index && a.slots[i] != before.slots[i])
            return Verdict::failed;
    return Verdict::confirmed;
}

std::string describe(const DAWSlotState& state) {
    if (state.isEmpty())
        return "empty";
    if (state.isUnknown())
        return "unknown";
    return "occupied(\"" + state.name + "\")";
}

std::string slotDescription(const std::optional<DAWTrackSnapshot>& reading) {
    if (!reading)
        return "Belegung noch nicht lesbar";
    std::string text = "Belegung: ";
    for (std::size_t i = 0; i < reading->slots.size(); ++i)
        text += (i ? ", " : "") + describe(reading->slots[i]);
    return text;
}

} // namespace ProToolsConfirmation

ProToolsInsertTiming::Interval ProToolsInsertTiming::begin(const std::string& name) {
    std::lock_guard lock(mutex_);
    Interval interval{name, next_++};
    lines_.push_back("begin " + name);
    return interval;
}

void ProToolsInsertTiming::event(const std::string& name) {
    std::lock_guard lock(mutex_);
    lines_.push_back("event " + name);
}

void ProToolsInsertTiming::end(const Interval& interval) {
    std::lock_guard lock(mutex_);
    // Copies of an Interval share this flag, so a second end is noticed even through another copy.
    if (*interval.ended) {
        lines_.push_back("end " + interval.name + " [Error] Interval already ended");
        return;
    }
    *interval.ended = true;
    lines_.push_back("end " + interval.name);
}

std::vector<std::string> ProToolsInsertTiming::lines() const {
    // Returns a copy made under the lock, so the caller can read it while other threads go on
    // logging.
    std::lock_guard lock(mutex_);
    return lines_;
}

} // namespace qel
