#pragma once
// The line under the notes editor that tells whether the store already holds the notes as typed.

#include <string>

namespace qel {

struct NotesSaveState {
    std::string text;
    // "Jetzt speichern" is offered while the notes wait for their save.
    bool offersSave = false;

    static constexpr const char* saveButtonTitle = "Jetzt speichern";
    static constexpr const char* symbol = "internaldrive";

    // Only the notes count; other unsaved fields leave the line as it is.
    static NotesSaveState of(const std::string& draftNotes, const std::string& storedNotes);

    bool operator==(const NotesSaveState&) const = default;
};

} // namespace qel
