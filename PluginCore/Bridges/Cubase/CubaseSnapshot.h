#pragma once
// The MixConsole channel the MIDI Remote script reports: identity, configuration, instrument slot,
// the focused insert editor and sixteen insert slots, with the rules applied to one snapshot.
// Texts are kept in composed form, so canonically equivalent spellings compare equal.

#include "PluginCore/Insert/DAWSlotState.h"
#include "PluginCore/Insert/DAWTrackSnapshot.h"
#include "PluginCore/Support/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qel {

struct CubaseSlot {
    std::int64_t index = 0;
    std::int64_t runtime_id = 0;
    std::string uid;
    std::string state;
    std::string name;
    double effect = 0;
    std::vector<std::string> children;

    DAWSlotState slotState() const;
    bool occupied() const { return state == "occupied"; }
    bool empty() const { return state == "empty"; }
    bool operator==(const CubaseSlot&) const = default;
};

struct CubaseConfiguration {
    double value = 0;
    std::string display;
    bool operator==(const CubaseConfiguration&) const = default;
};

struct CubaseInstrumentPlugin {
    std::string uid;
    std::string type;
    std::string name;
    bool operator==(const CubaseInstrumentPlugin&) const = default;
};

struct CubaseInstrumentSlot {
    std::string type;
    std::string name;
    std::int64_t runtime_id = 0;
    std::string uid;
    std::vector<CubaseInstrumentPlugin> children;
    bool operator==(const CubaseInstrumentSlot&) const = default;
};

// Slot positions from `lower` up to, not including, `upper`.
struct SlotRange {
    int lower = 0;
    int upper = 0;
    int count() const { return upper - lower; }
    bool operator==(const SlotRange&) const = default;
};

struct CubaseFocusedEditor {
    std::string track;
    int insert = 0;
    bool operator==(const CubaseFocusedEditor&) const = default;
};

struct CubaseSnapshot {
    std::string project_uid;
    std::string track_uid;
    std::int64_t track_id = 0;
    std::string track_name;
    std::string track_type;
    // Unknown where the host's API cannot tell (the script sends null).
    std::optional<std::int64_t> selected_count;
    std::vector<CubaseConfiguration> configuration;
    std::optional<CubaseInstrumentSlot> instrument;
    std::optional<bool> focus_requires_confirmation;
    std::optional<std::string> focused_slot_uid;
#pragma push_macro("slots")
#undef slots
    std::vector<CubaseSlot> slots;
#pragma pop_macro("slots")

    // Strict: a missing required key or a wrong type throws json::JsonError; unknown keys are ignored.
    static CubaseSnapshot fromJSON(const json::Value& value);
    json::Value toJSON() const;

    // Throws DAWInsertError: `selection` for the identity rules, `unknownSlots` for the rest.
    void validate() const;
    DAWTrackSnapshot track(const std::string& instance) const;

    static std::optional<CubaseFocusedEditor> focusedEditor(const std::optional<std::string>& windowTitle);
    void validateFocusedEditor(const std::optional<std::string>& windowTitle) const;

    std::optional<SlotRange> blockedSuccessors() const;
    std::optional<int> movableSuccessor() const;
    // Throws DAWInsertError.
    int insertionIndex(bool confirmedEnd) const;

    // Same project, channel, type, name, selection count, instrument and configuration.
    bool showsSameChannel(const CubaseSnapshot& other) const;
    bool hasSameMix(const CubaseSnapshot& other) const;

    static std::string occupiedSuccessorMessage(int after);
    static const std::string uncertainEditorMessage;

    bool operator==(const CubaseSnapshot&) const = default;
};

} // namespace qel
