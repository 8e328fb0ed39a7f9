#pragma once
// The Digital Performer bridge's rules over plain values: a track's insert slots as DP's OSC surface
// lists them, where a new effect goes, the slot letters of the messages, DP's effect selection-list
// entries, and the insert named in an effects window's header. Failures are DAWInsertError.

#include "PluginCore/Model/Plugin.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel::dp {

// The insert behind which the new effect goes.
struct Anchor {
    std::string track;
    int slot = 0;
    bool operator==(const Anchor&) const = default;
};

// One name per insert slot, in slot order; the empty text for an empty slot.
struct Slots {
    std::vector<std::string> names;
    std::optional<int> lastOccupied() const;
    int count() const { return int(names.size()); }
    bool operator==(const Slots&) const = default;
};

struct Placement {
    enum class Kind { direct, shift };
    Kind kind = Kind::direct;
    // direct: the empty slot; shift: the occupied slot the effect goes into.
    int from = 0;
    // shift: the first empty slot after `from`.
    int through = 0;

    static Placement direct(int slot) { return {Kind::direct, slot, slot}; }
    static Placement shift(int from, int through) { return {Kind::shift, from, through}; }
    bool operator==(const Placement&) const = default;
};

struct Entry {
    std::string category;
    std::string name;
    std::string format;
    bool operator==(const Entry&) const = default;
};

// The most insert slots accepted in one track's list.
inline constexpr int maximumSlots = 64;

// "A" … "Z", then 27, 28, …
std::string letter(int index);
Placement placement(const Slots& slots, std::optional<int> anchorSlot, const std::string& trackName);
// "AU: Echo (stereo)" → AU, Echo, stereo.
std::optional<Entry> parseEntry(std::string_view entry);
// The index of the plug-in's Audio Unit entry.
int choose(const Plugin& plugin, const std::vector<std::string>& entries);
// The slot index of the one line that reads "Insert X".
std::optional<int> parseHeader(const std::vector<std::string>& lines);

// The effects-window title of a chunk's track.
std::string effectsWindowTitle(const std::string& chunk, const std::string& track);

} // namespace qel::dp
