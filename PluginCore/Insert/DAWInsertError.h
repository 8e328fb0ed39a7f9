#pragma once
// The one error of inserting plug-ins into DAWs, shared by planning, the bridges and the insert
// controller. Its German text (`what()`) is shown to the user as it stands.

#include "PluginCore/Insert/DAWTrackSnapshot.h"
#include "PluginCore/Insert/ProToolsInsertSlot.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

class DAWInsertError : public std::runtime_error {
public:
    // The words by which a message sends the user to the settings' setup guide.
    static constexpr const char* setupGuideHint = "Einstellungen \u2192 DAW & iLok";

    // In the fixed order of the insert errors.
    enum class Kind {
        unavailable,
        occupiedSlot,
        noRoom,
        confirmMonoToStereo,
        reaperSetup,
        cubaseSetup,
        permission,
        reasonScreenRecording,
        flSlotScreenRecording,
        fenderTabScreenRecording,
        incompatible,
        unsupportedKind,
        selection,
        noFreeSlot,
        unknownSlots,
        changed,
        pluginNotFound,
        ambiguous,
        unconfirmed,
    };

    // A case without a value; `unavailable` this way has the empty text.
    explicit DAWInsertError(Kind kind);
    // A failure that carries its own German text.
    static DAWInsertError unavailable(std::string text);
    // A chosen slot, or the first slot of a chain range, holds a plug-in.
    static DAWInsertError occupiedSlot(ProToolsInsertSlot slot);
    // The wanted Pro Tools position ("am Kettenende", "hinter Insert C") has no room; `free` are the
    // slots the user may click instead.
    static DAWInsertError noRoom(std::string position, std::vector<ProToolsInsertSlot> free);
    // Widening the mono track in `snapshot` needs the user's consent.
    static DAWInsertError confirmMonoToStereo(DAWTrackSnapshot snapshot);

    Kind kind() const { return kind_; }
    // The fixed text of a case without a value (empty for `unavailable`, `occupiedSlot` and `noRoom`).
    static const std::string& message(Kind kind);

    // The values of the cases that carry them; absent or empty for the others.
    std::optional<ProToolsInsertSlot> slot() const;
    const std::string& position() const;
    const std::vector<ProToolsInsertSlot>& freeSlots() const;
    const DAWTrackSnapshot* snapshot() const;

    bool operator==(const DAWInsertError& other) const;

private:
    struct Values {
        std::optional<ProToolsInsertSlot> slot;
        std::string position;
        std::vector<ProToolsInsertSlot> free;
        std::optional<DAWTrackSnapshot> snapshot;
        bool operator==(const Values&) const = default;
    };
    DAWInsertError(Kind kind, const std::string& text, std::shared_ptr<const Values> values = nullptr);
    Kind kind_;
    // Shared so that copying the error never throws.
    std::shared_ptr<const Values> values_;
};

} // namespace qel
