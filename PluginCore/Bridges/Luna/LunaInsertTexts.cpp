/*
 * Turns values the bridge has read into German sentences and into a track snapshot. The text
 * functions only join strings: track and plug-in names go in unchanged between guillemets, and
 * insert numbers are printed as given, so callers pass LUNA's one-based number, not a slot index.
 * snapshot differs here, since its actualSlot is a zero-based index into the strip's slots.
 */
#include "PluginCore/Bridges/Luna/LunaInsertTexts.h"

namespace qel::luna {

std::string editorOnOtherTrack(const std::string& editorTrack, const std::string& stripTrack) {
    return "Das offene Effektfenster gehört zu «" + editorTrack + "», ausgewählt ist aber «" + stripTrack +
           "». Wähle die Spur des Effekts oder klicke in die Timeline, um am Ende einzusetzen.";
}

std::string insertNotShown(int number, const std::string& track) {
    return "LUNA zeigt Insert " + std::to_string(number) + " nicht im Focus Channel von «" + track +
           "». Schliesse alte Effektfenster und versuche es erneut.";
}

std::string noRoomBehindMarked(const std::string& track) {
    return "Hinter dem markierten Effekt ist kein Platz frei, und am Ende von «" + track +
           "» auch nicht. Entferne einen Insert und versuche es erneut.";
}

std::string noFreeSlot(const std::string& track) {
    return "«" + track + "» hat keinen freien Insert-Platz mehr. LUNA bietet bis zu acht Inserts pro Spur.";
}

std::string browserNotOpened(int number, const std::string& track) {
    return "LUNA hat die Plugin-Auswahl für Insert " + std::to_string(number) + " von «" + track +
           "» nicht geöffnet.";
}

std::string notInBrowser(const std::string& plugin) {
    return "LUNA findet «" + plugin +
           "» in seiner Plugin-Auswahl nicht. Prüfe in LUNA unter «Plug-Ins», ob das Audio Unit aktiviert "
           "ist.";
}

std::string otherPluginLoaded(const std::string& plugin, const std::string& header) {
    return "LUNA hat für «" + plugin + "» zuerst «" + header +
           "» gefunden. Vellumo hat diesen Effekt wieder entfernt.";
}

std::string moveUnconfirmed(const std::string& plugin, const std::string& track, int anchorNumber) {
    return "«" + plugin + "» ist am Ende von «" + track +
           "» eingesetzt, LUNA hat das Verschieben hinter Insert " + std::to_string(anchorNumber) +
           " aber nicht bestätigt. Prüfe die Reihenfolge.";
}

std::string moveLogMessage(int number, const std::string& header) {
    return "Verschieben: Platz " + std::to_string(number) + " zeigt «" + header + "»";
}

// Adds one entry per slot in the strip's top-to-bottom order, so an index means the same slot in
// both. With three slots and actualSlot 1 the result is occupied, empty, occupied; an index
// outside the strip, such as -1, leaves no slot marked empty.
DAWTrackSnapshot snapshot(int pid, const Strip& strip, int actualSlot) {
    DAWTrackSnapshot snapshot;
    snapshot.sessionID = std::to_string(pid);
    // A strip knows its track only by name, so the name also serves as the ID.
    snapshot.trackID = strip.track;
    snapshot.trackName = strip.track;
    snapshot.selectedTrackCount = 1;
    snapshot.channel = DAWChannel::hostManaged();
    // The strip holds only rectangles, so there is no plug-in name to pass on for an occupied
    // slot.
    for (std::size_t i = 0; i < strip.slots.size(); ++i)
        snapshot.slots.push_back(int(i) == actualSlot ? DAWSlotState::empty() : DAWSlotState::occupied(""));
    return snapshot;
}

} // namespace qel::luna
