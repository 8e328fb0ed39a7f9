#pragma once
// Logic Pro's channel strip as a flat list of Accessibility controls, and the decisions the Logic
// bridge takes from it without Logic running: which controls are the audio-effect slots, which are
// protected, the channel format, and whether an insert, a menu item, an open editor, a dragged mixer
// plug-in or a move shows exactly the planned change. Pure functions; failures are DAWInsertError.

#include "PluginCore/Insert/DAWChannel.h"
#include "PluginCore/Insert/DAWInsertPlan.h"
#include "PluginCore/Insert/DAWInsertVariant.h"
#include "PluginCore/Insert/DAWSlotState.h"
#include "PluginCore/Insert/DAWTrackSnapshot.h"
#include "PluginCore/Model/Plugin.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct LogicChannelControl {
    // Position among the strip's Accessibility children.
    std::int64_t id = 0;
    std::string description;
    std::string help;
    // The title, or the description when the title is empty.
    std::string label;
    // Empty for a free slot.
    std::string value;
    // Vertical centre in screen points, growing downwards.
    double y = 0;
    // Has a bypass child and a list child.
    bool plugin = false;

    bool operator==(const LogicChannelControl&) const = default;
};

// The identity of one Audio Unit by its three four-character codes.
struct MixerAudioUnit {
    std::uint32_t type = 0;
    std::uint32_t subType = 0;
    std::uint32_t manufacturer = 0;
    bool operator==(const MixerAudioUnit&) const = default;
};

struct LogicChannelLayout {
    DAWChannel channel;
    // Audio-effect slots top to bottom, occupied and free alike.
    std::vector<std::int64_t> audio;
    // Every other plug-in control (instrument, input, MIDI effects), in strip order.
    std::vector<std::int64_t> protectedSlots;

    bool operator==(const LogicChannelLayout&) const = default;

    static LogicChannelLayout resolve(const std::vector<LogicChannelControl>& controls);
    // The name between „…“ or straight quotes in a track header's description.
    static std::optional<std::string> trackName(std::string_view text);
    static std::optional<MixerAudioUnit> installedAudioUnitIdentity(const Plugin& plugin);

    // The validations around an insert or a move.
    static bool insertedLabelMatches(std::string_view label, std::string_view expected,
                                     const std::optional<std::string>& confirmedEditor,
                                     const std::optional<std::string>& checkedSlotName);
    static bool menuProductMatches(std::string_view title, const DAWInsertPlan& plan,
                                   DAWInsertVariant variant);
    static bool editorLabelMatches(std::string_view label, std::string_view product, std::string_view target);
    static void validateFocusedEditor(std::string_view product, std::string_view channel, bool sameProject,
                                      std::string_view selected);
    static bool matchesDraggedAudioUnit(const std::vector<std::uint8_t>& data, const Plugin& plugin,
                                        int slot);
    static bool canVerifyDraggedAudioUnit(const Plugin& plugin);
    static std::optional<int> uniqueEditorSlot(std::string_view product,
                                               const std::vector<DAWSlotState>& slots);
    static bool validatesMovedEffect(const DAWTrackSnapshot& before, const DAWTrackSnapshot& after, int from,
                                     int to);
    static void validateAppend(const DAWInsertPlan& plan, const DAWTrackSnapshot& after,
                               const std::vector<std::string>& protectedBefore,
                               const std::vector<std::string>& protectedAfter,
                               const std::map<std::string, std::vector<std::string>>& otherBefore,
                               const std::map<std::string, std::vector<std::string>>& otherAfter,
                               const std::optional<std::string>& confirmedEditor,
                               const std::optional<std::string>& checkedSlotName);
    static std::optional<std::string> occupiedAfterLabelTruncation(const DAWInsertPlan& plan,
                                                                   const DAWTrackSnapshot& after);

    // The comparison key of editor and slot labels: folded, inner white space as single blanks.
    static std::string editorKey(std::string_view text);
};

} // namespace qel
