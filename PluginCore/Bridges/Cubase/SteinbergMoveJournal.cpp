#include "PluginCore/Bridges/Cubase/SteinbergMoveJournal.h"

#include "PluginCore/Insert/DAWInsertError.h"

#include <set>

namespace qel {

namespace {

using K = DAWInsertError::Kind;

[[noreturn]] void fail(K kind) {
    throw DAWInsertError(kind);
}
void require(bool condition, K kind = K::unconfirmed) {
    if (!condition)
        fail(kind);
}

bool pairwiseDifferent(const std::vector<std::string>& ids) {
    return std::set<std::string>(ids.begin(), ids.end()).size() == ids.size();
}

// True when any of `ids` is a child of a slot of `snapshot` other than position `except`.
bool occursElsewhere(const std::vector<std::string>& ids, const CubaseSnapshot& snapshot, int except) {
    for (const auto& slot : snapshot.slots) {
        if (slot.index == except)
            continue;
        for (const auto& child : slot.children)
            for (const auto& id : ids)
                if (child == id)
                    return true;
    }
    return false;
}

} // namespace

void CubaseProtocol::validateAdjacentMove(const CubaseSnapshot& before, const CubaseSnapshot& after,
                                          int source) {
    before.validate();
    after.validate();
    const int count = static_cast<int>(before.slots.size());
    require(source >= 0 && source < count - 1);
    require(before.slots[source].occupied() && before.slots[source + 1].empty());
    require(before.showsSameChannel(after));
    require(after.slots.size() == before.slots.size());
    require(after.slots[source].empty() && after.slots[source + 1].occupied());
    for (int p = 0; p < count; ++p) {
        require(before.slots[p].uid == after.slots[p].uid &&
                before.slots[p].runtime_id == after.slots[p].runtime_id);
        if (p != source && p != source + 1)
            require(before.slots[p] == after.slots[p]);
    }
    const auto& from = before.slots[source];
    const auto& to = after.slots[source + 1];
    require(from.name == to.name && from.effect == to.effect && from.children.size() == to.children.size());
    require(pairwiseDifferent(to.children) && !occursElsewhere(to.children, after, source + 1));
}

void CubaseProtocol::validateLoadedSlot(const CubaseSnapshot& before, const CubaseSnapshot& after, int slot,
                                        const std::string& expectedName) {
    after.validate();
    require(before.showsSameChannel(after));
    require(slot >= 0 && slot < static_cast<int>(before.slots.size()));
    require(before.slots.size() == 16);
    const auto& was = before.slots[slot];
    const auto& now = after.slots[slot];
    require(was.empty() && now.occupied() && now.name == expectedName);
    require(was.uid == now.uid && was.runtime_id == now.runtime_id);
    for (int p = 0; p < 16; ++p)
        if (p != slot)
            require(before.slots[p] == after.slots[p]);
}

void CubaseProtocol::validateInsertion(const CubaseSnapshot& before, const CubaseSnapshot& after, int slot,
                                       const std::string& expectedName, bool confirmedEnd) {
    before.validate();
    require(slot == before.insertionIndex(confirmedEnd));
    validateLoadedSlot(before, after, slot, expectedName);
}

void CubaseProtocol::validateMoveToEmpty(const CubaseSnapshot& before, const CubaseSnapshot& after,
                                         int source) {
    const auto run = before.blockedSuccessors();
    require(run && run->count() == 1 && run->lower == source);
    validateAdjacentMove(before, after, source);
}

void CubaseProtocol::validateBetweenInsertion(const CubaseSnapshot& original, const CubaseSnapshot& moved,
                                              const CubaseSnapshot& after, int slot,
                                              const std::string& expectedName) {
    const auto run = original.blockedSuccessors();
    require(run && run->count() == 1 && run->lower == slot);
    validateAdjacentMove(original, moved, slot);
    validateLoadedSlot(moved, after, slot, expectedName);
    const auto& ids = after.slots[slot].children;
    require(pairwiseDifferent(ids) && !occursElsewhere(ids, moved, -1));
}

SteinbergMoveJournal::SteinbergMoveJournal(const CubaseSnapshot& before, int first, int gap)
    : original(before), sources{first, gap}, current(before) {
    before.validate();
    const auto run = before.blockedSuccessors();
    require(run && run->lower == first && run->upper == gap, K::changed);
    std::vector<std::string> all;
    for (const auto& slot : before.slots)
        all.insert(all.end(), slot.children.begin(), slot.children.end());
    require(pairwiseDifferent(all), K::unknownSlots);
    for (int p = first; p < gap; ++p)
        require(before.slots[p].children.size() == 1, K::unknownSlots);
}

std::optional<int> SteinbergMoveJournal::nextSource() const {
    if (static_cast<int>(confirmed.size()) >= sources.count())
        return std::nullopt;
    return sources.upper - static_cast<int>(confirmed.size()) - 1;
}

void SteinbergMoveJournal::validateNext(const CubaseSnapshot& after, int source) const {
    const auto next = nextSource();
    require(next && *next == source, K::changed);
    CubaseProtocol::validateAdjacentMove(current, after, source);
    require(!occursElsewhere(after.slots[source + 1].children, original, source));
}

void SteinbergMoveJournal::record(const CubaseSnapshot& after, int source) {
    validateNext(after, source);
    confirmed.push_back({source, current.slots[source].name, current.slots[source].children,
                         after.slots[source + 1].children});
    current = after;
}

void SteinbergMoveJournal::validateLoad(const CubaseSnapshot& before, const CubaseSnapshot& after, int slot,
                                        const std::string& expectedName) const {
    require(!nextSource() && slot == sources.lower);
    require(before.showsSameChannel(current) && before.slots == current.slots);
    CubaseProtocol::validateLoadedSlot(before, after, slot, expectedName);
    const auto& ids = after.slots[slot].children;
    require(pairwiseDifferent(ids) && !occursElsewhere(ids, original, -1) &&
            !occursElsewhere(ids, current, -1));
}

} // namespace qel
