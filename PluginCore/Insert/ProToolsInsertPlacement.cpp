#include "PluginCore/Insert/ProToolsInsertPlacement.h"

#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <string>

namespace qel {

namespace {

using Placement = ProToolsInsertPlacement;
using Slot = ProToolsInsertSlot;
using Error = DAWInsertError;

constexpr int slotCount = 10;

Slot at(int index) {
    return static_cast<Slot>(index);
}
int indexOf(Slot slot) {
    return static_cast<int>(slot);
}

bool isReadable(const DAWTrackSnapshot& snapshot) {
    return snapshot.slots.size() == slotCount &&
           std::none_of(snapshot.slots.begin(), snapshot.slots.end(),
                        [](const DAWSlotState& s) { return s.isUnknown(); });
}

// The slot after the last occupied one, A when none is; absent when J is occupied.
std::optional<int> endSlot(const std::vector<DAWSlotState>& slots) {
    int end = 0;
    for (int i = 0; i < slotCount; ++i)
        if (slots[static_cast<size_t>(i)].isOccupied())
            end = i + 1;
    if (end >= slotCount)
        return std::nullopt;
    return end;
}

std::string positionText(std::optional<Slot> anchor) {
    return anchor ? "hinter Insert " + proToolsInsertSlot::title(*anchor) : "am Kettenende";
}

Error noRoom(const std::vector<DAWSlotState>& slots, std::optional<Slot> anchor) {
    std::vector<Slot> free;
    for (int i = 0; i < slotCount; ++i)
        if (slots[static_cast<size_t>(i)].isEmpty())
            free.push_back(at(i));
    if (free.empty())
        return Error(Error::Kind::noFreeSlot);
    return Error::noRoom(positionText(anchor), std::move(free));
}

Placement endAt(int index) {
    return {Placement::Kind::end, at(index), {}};
}

void validateChain(const DAWTrackSnapshot& snapshot, int count) {
    if (snapshot.selectedTrackCount != 1 || count < 2 || count > slotCount)
        throw Error(Error::Kind::selection);
    if (!isReadable(snapshot))
        throw Error(Error::Kind::unknownSlots);
}

Placement chainPlacement(const std::vector<DAWSlotState>& slots, int start, int count,
                         bool confirmDisplacement) {
    std::vector<int> empties;
    for (int i = start; i < slotCount; ++i)
        if (slots[static_cast<size_t>(i)].isEmpty())
            empties.push_back(i);
    if (count <= 0 || static_cast<int>(empties.size()) < count)
        throw Error(Error::Kind::noFreeSlot);
    const int last = empties[static_cast<size_t>(count) - 1];
    std::vector<int> inTheWay;
    for (int i = start; i <= last; ++i)
        if (!slots[static_cast<size_t>(i)].isEmpty())
            inTheWay.push_back(i);
    if (inTheWay.empty())
        return {Placement::Kind::direct, at(start), {}};
    if (!confirmDisplacement)
        throw Error::occupiedSlot(at(inTheWay.front()));
    // The k-th effect in the way lands behind the chain; the last one moves first.
    std::vector<Placement::Move> moves;
    for (int k = static_cast<int>(inTheWay.size()) - 1; k >= 0; --k)
        moves.push_back({at(inTheWay[static_cast<size_t>(k)]), at(start + count + k)});
    return {Placement::Kind::between, at(start), std::move(moves)};
}

} // namespace

std::optional<Slot>
ProToolsInsertPlacement::gapBeforeTrailingEffects(const std::vector<DAWSlotState>& slots) {
    int last = -1;
    for (int i = 0; i < static_cast<int>(slots.size()); ++i)
        if (slots[static_cast<size_t>(i)].isEmpty())
            last = i;
    if (last < 0)
        return std::nullopt;
    int first = last;
    while (first > 0 && slots[static_cast<size_t>(first) - 1].isEmpty())
        --first;
    return proToolsInsertSlot::fromRaw(first);
}

std::vector<Placement> ProToolsInsertPlacement::options(const DAWTrackSnapshot& snapshot,
                                                        std::optional<Slot> anchor) {
    if (!isReadable(snapshot))
        throw Error(Error::Kind::unknownSlots);
    const auto& slots = snapshot.slots;
    auto state = [&](int i) -> const DAWSlotState& { return slots[static_cast<size_t>(i)]; };
    const auto end = endSlot(slots);
    const bool jFree = !state(slotCount - 1).isOccupied();

    if (!anchor) {
        if (jFree)
            return {endAt(*end)};
        if (auto gap = gapBeforeTrailingEffects(slots))
            return {{Kind::direct, *gap, {}}};
        throw noRoom(slots, anchor);
    }
    const int a = indexOf(*anchor);
    if (state(a).isOccupied() && *anchor != Slot::j) {
        const int next = a + 1;
        if (state(next).isEmpty())
            return {{Kind::direct, at(next), {}}};
        std::vector<Placement> list;
        if (jFree)
            list.push_back(endAt(*end));
        int freeAfter = -1;
        for (int i = next + 1; i < slotCount && freeAfter < 0; ++i)
            if (state(i).isEmpty())
                freeAfter = i;
        if (freeAfter >= 0) {
            // The effect nearest to the free slot moves first, so no move lands on an occupied slot.
            std::vector<Move> moves;
            for (int i = freeAfter - 1; i >= next; --i)
                moves.push_back({at(i), at(i + 1)});
            list.push_back({Kind::between, at(next), std::move(moves)});
        }
        if (list.empty())
            throw noRoom(slots, anchor);
        return list;
    }
    if (jFree)
        return {endAt(*end)};
    throw noRoom(slots, anchor);
}

std::vector<Placement> ProToolsInsertPlacement::chainOptions(const DAWTrackSnapshot& snapshot,
                                                             std::optional<Slot> anchor, int count) {
    validateChain(snapshot, count);
    const auto& slots = snapshot.slots;
    std::optional<Placement> endOption;
    // The chain fills E to E + count - 1, which must not pass J.
    if (auto end = endSlot(slots); end && *end + count <= slotCount)
        endOption = endAt(*end);
    if (!anchor) {
        if (!endOption)
            throw Error(Error::Kind::noFreeSlot);
        return {*endOption};
    }
    const DAWSlotState& marked = slots[static_cast<size_t>(indexOf(*anchor))];
    if (!marked.isOccupied() || text::trimmed(marked.name).empty())
        throw Error(Error::Kind::changed);
    if (*anchor == Slot::j)
        throw Error(Error::Kind::noFreeSlot);
    Placement placement = chainPlacement(slots, indexOf(*anchor) + 1, count, true);
    if (placement.kind == Kind::direct)
        return {placement};
    std::vector<Placement> list;
    if (endOption)
        list.push_back(*endOption);
    list.push_back(std::move(placement));
    return list;
}

Placement ProToolsInsertPlacement::fixedChainPlacement(const DAWTrackSnapshot& snapshot, Slot start,
                                                       int count, bool confirmDisplacement) {
    validateChain(snapshot, count);
    return chainPlacement(snapshot.slots, indexOf(start), count, confirmDisplacement);
}

} // namespace qel
