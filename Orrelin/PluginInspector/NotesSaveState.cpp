/*
 * Chooses the save line's wording and save offer by comparing the draft's notes with the stored
 * ones.
 */
#include "Orrelin/PluginInspector/NotesSaveState.h"

namespace qel {

NotesSaveState NotesSaveState::of(const std::string& draftNotes, const std::string& storedNotes) {
    if (draftNotes == storedNotes)
        return {"Gespeichert", false};
    return {"Wird gespeichert …", true};
}

} // namespace qel
