#pragma once
// The German refusals of the LUNA bridge, the insert-log line of an unconfirmed move, and the track
// snapshot the planner gets from a Focus Channel reading.

#include "PluginCore/Bridges/Luna/LunaFocusChannel.h"
#include "PluginCore/Insert/DAWTrackSnapshot.h"

#include <string>

namespace qel::luna {

namespace messages {
inline constexpr const char* dialogOpen =
    "LUNA zeigt ein Dialogfenster. Schliesse es zuerst und klicke dann erneut.";
inline constexpr const char* noProjectWindow =
    "Öffne in LUNA eine Session. Vellumo findet kein LUNA-Projektfenster.";
inline constexpr const char* browserStillOpen =
    "In LUNA ist noch eine Plugin-Auswahl offen. Schliesse sie und versuche es erneut.";
inline constexpr const char* covered =
    "Ein anderes Fenster verdeckt den Focus Channel in LUNA. Schiebe es zur Seite und versuche es erneut.";
inline constexpr const char* noFocusChannel =
    "Vellumo findet den Focus Channel nicht. Wähle in LUNA eine Spur und "
    "zeige «View → Section → Focus Channel».";
} // namespace messages

// The open editor's effect sits on another track than the selected one.
std::string editorOnOtherTrack(const std::string& editorTrack, const std::string& stripTrack);
// The marked effect's insert is the strip's last or lies beyond it.
std::string insertNotShown(int number, const std::string& track);
std::string noRoomBehindMarked(const std::string& track);
std::string noFreeSlot(const std::string& track);
std::string browserNotOpened(int number, const std::string& track);
std::string notInBrowser(const std::string& plugin);
std::string otherPluginLoaded(const std::string& plugin, const std::string& header);
std::string moveUnconfirmed(const std::string& plugin, const std::string& track, int anchorNumber);
// The insert-log message of a move whose slot showed something else.
std::string moveLogMessage(int number, const std::string& header);

// The planner's view of the strip: the actual slot empty, every other one taken.
DAWTrackSnapshot snapshot(int pid, const Strip& strip, int actualSlot);

} // namespace qel::luna
