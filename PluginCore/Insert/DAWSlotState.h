#pragma once
// The state of one insert slot as a bridge read it.

#include <string>

namespace qel {

struct DAWSlotState {
    enum class Kind { occupied, empty, unknown };

    Kind kind = Kind::unknown;
    // The text the DAW shows for the plug-in; only for `occupied`.
    std::string name;

    static DAWSlotState occupied(std::string name) { return {Kind::occupied, std::move(name)}; }
    static DAWSlotState empty() { return {Kind::empty, {}}; }
    static DAWSlotState unknown() { return {Kind::unknown, {}}; }

    bool isOccupied() const { return kind == Kind::occupied; }
    bool isEmpty() const { return kind == Kind::empty; }
    bool isUnknown() const { return kind == Kind::unknown; }

    bool operator==(const DAWSlotState&) const = default;
};

} // namespace qel
