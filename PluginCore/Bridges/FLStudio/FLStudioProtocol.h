#pragma once
// The status the FL Studio controller script reports of the selected mixer track, and the pure
// decisions the FL insert takes on it: did the track change, which slot does FL's plug-in picker
// fill, did the insert really happen, does a slot show one of some names.

#include "PluginCore/Insert/DAWSlotState.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct FLStudioEffectLocation {
    std::int64_t track = 0;
    std::int64_t slot = 0;
    bool operator==(const FLStudioEffectLocation&) const = default;
};

struct FLStudioSnapshot {
    std::string instance;
    std::int64_t pid = 0;
    std::int64_t projectGeneration = 0;
    std::int64_t trackIndex = 0;
    std::string trackName;
    // Ten entries, slot 0 first. Qt defines `slots` as a keyword macro; the field keeps its name.
#pragma push_macro("slots")
#undef slots
    std::vector<DAWSlotState> slots;
#pragma pop_macro("slots")
    std::optional<FLStudioEffectLocation> focusedEffect;
    bool operator==(const FLStudioSnapshot&) const = default;
};

struct FLStudioProtocol {
    static constexpr std::size_t maxStatusBytes = 65'536;
    static constexpr int slotCount = 10;
    static const std::string& connectionMessage();

    // Throws DAWInsertError.
    static FLStudioSnapshot snapshot(std::string_view body, std::int64_t expectedPID,
                                     std::chrono::system_clock::time_point now);
    static void validateUnchanged(const FLStudioSnapshot& expected, const FLStudioSnapshot& current);
    static int firstFreeSlot(const FLStudioSnapshot& snapshot);
    static int pickerDestination(const FLStudioSnapshot& snapshot, bool allowingVerifiedShift);
    static void validateInsertion(const FLStudioSnapshot& before, const FLStudioSnapshot& after, int slot,
                                  const std::vector<std::string>& expectedNames);
    static bool matches(const DAWSlotState& state, const std::vector<std::string>& names);
    // Case-insensitive equality of whole names.
    static bool sameName(std::string_view a, std::string_view b);
};

} // namespace qel
