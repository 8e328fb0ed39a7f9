#pragma once
// The one error of inserting plug-ins into DAWs, shared by planning, the bridges and the insert
// controller. Its German text (`what()`) is shown to the user as it stands.

#include <stdexcept>
#include <string>
#include <string_view>

namespace qel {

class DAWInsertError : public std::runtime_error {
public:
    // In the fixed order of the insert errors; the cases that carry Pro Tools slots or a track
    // snapshot (occupiedSlot, noRoom, confirmMonoToStereo) come with those types.
    enum class Kind {
        unavailable,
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

    Kind kind() const { return kind_; }
    // The fixed text of a case without a value (empty for `unavailable`).
    static const std::string& message(Kind kind);

    bool operator==(const DAWInsertError& other) const {
        return kind_ == other.kind_ && std::string_view(what()) == other.what();
    }

private:
    DAWInsertError(Kind kind, const std::string& text) : std::runtime_error(text), kind_(kind) {}
    Kind kind_;
};

}  // namespace qel
