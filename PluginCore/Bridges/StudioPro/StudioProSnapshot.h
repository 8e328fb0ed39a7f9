#pragma once
// The Console channel the probe device inside Fender Studio Pro reports: the channel, its format,
// its inserts and the project's instruments, with the limits every report must meet and its form
// as the insert core's track snapshot.

#include "PluginCore/Insert/DAWTrackSnapshot.h"
#include "PluginCore/Support/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qel {

struct StudioProSlot {
    std::int64_t index = 0;
    std::int64_t generation = 0;
    std::string label;
    bool operator==(const StudioProSlot&) const = default;
};

struct StudioProSnapshot {
    std::int64_t epoch = 0;
    std::int64_t bankCount = 0;
    std::int64_t index = 0;
    std::int64_t generation = 0;
    std::string label;
    std::string type;
    double stereo = 0;
    std::int64_t selectedCount = 0;
    // Qt defines `slots` as a keyword macro; the field keeps the probe's key as its name.
#pragma push_macro("slots")
#undef slots
    std::vector<StudioProSlot> slots;
#pragma pop_macro("slots")
    std::vector<StudioProSlot> instruments;

    static constexpr std::size_t maxSlots = 16;
    static constexpr std::size_t maxInstruments = 64;

    // Every key required with its JSON type; absent when one is missing or of another type.
    static std::optional<StudioProSnapshot> decode(const json::Value& value);
    json::Value encode() const;

    // Throws DAWInsertError: `selection` for the channel, `unknownSlots` for the lists.
    void validate() const;
    // The shared track snapshot under the probe's instance name.
    DAWTrackSnapshot track(const std::string& instance) const;

    // Channel identity and format, everything but the slots and the selection count.
    bool sameChannel(const StudioProSnapshot& other) const;

    bool operator==(const StudioProSnapshot& other) const;
};

} // namespace qel
