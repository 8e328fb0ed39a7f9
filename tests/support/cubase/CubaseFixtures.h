#pragma once
// Small MixConsole snapshots for the Cubase rules: a valid audio channel whose occupied slots and
// focused editor the test names.

#include "PluginCore/Bridges/Cubase/CubaseSnapshot.h"
#include "PluginCore/Insert/DAWInsertError.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

#pragma push_macro("slots")
#undef slots

namespace qel::test {

inline CubaseSnapshot mixConsole(std::initializer_list<int> occupied,
                                 std::optional<int> focused = std::nullopt) {
    CubaseSnapshot s;
    s.project_uid = "P1";
    s.track_uid = "T1";
    s.track_id = 7;
    s.track_name = "Bass DI";
    s.track_type = "AudioChannel";
    s.selected_count = 1;
    for (int i = 0; i < 4; ++i)
        s.configuration.push_back({static_cast<double>(i), "c" + std::to_string(i)});
    for (int p = 0; p < 16; ++p) {
        CubaseSlot slot;
        slot.index = p;
        slot.runtime_id = 100 + p;
        slot.uid = "S" + std::to_string(p);
        slot.state = "empty";
        s.slots.push_back(slot);
    }
    for (int p : occupied) {
        auto& slot = s.slots[static_cast<std::size_t>(p)];
        slot.state = "occupied";
        slot.name = "FX " + std::to_string(p);
        slot.effect = 1;
        slot.children = {"I" + std::to_string(p)};
    }
    if (focused)
        s.focused_slot_uid = "S" + std::to_string(*focused);
    return s;
}

// The kind of DAWInsertError the call throws; absent when it throws nothing.
inline std::optional<DAWInsertError::Kind> thrownKind(const std::function<void()>& call) {
    try {
        call();
    } catch (const DAWInsertError& error) {
        return error.kind();
    }
    return std::nullopt;
}

inline std::string thrownText(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

} // namespace qel::test

#pragma pop_macro("slots")
