#pragma once
// The German texts the Live bridge puts into DAWInsertError::unavailable.

#include <string>
#include <string_view>

namespace qel::ableton {

inline constexpr const char* connectMessage =
    "Verbinde Live unter Einstellungen → DAW & iLok. Wähle nach einem Live-Neustart unter Voreinstellungen → "
    "Tempo & MIDI bei Bedienoberflächen «QEL_Orrelin». Ein- und Ausgang bleiben auf «Kein».";
inline constexpr const char* unreadableLibraryMessage =
    "Der Speicherort von Lives User Library lässt sich nicht lesen. Prüfe ihn in Live unter Einstellungen → "
    "Library.";
inline std::string unreachableLibraryMessage(std::string_view folder) {
    return "Lives User Library „" + std::string(folder) +
           "“ ist nicht erreichbar. Verbinde das Laufwerk oder prüfe den Speicherort in Lives Einstellungen.";
}
inline constexpr const char* notAnsweringMessage = "Live antwortet gerade nicht. Schliesse offene Dialoge in "
                                                   "Live und warte, bis das Set geladen ist. Klicke "
                                                   "dann erneut auf «Einsetzen». Falls Live weiterhin nicht "
                                                   "antwortet, prüfe die Verbindung unter Einstellungen "
                                                   "→ DAW & iLok.";
inline constexpr const char* badTrackMessage = "Live: Wähle genau eine Audio-, Instrumenten-, Gruppen-, "
                                               "Return- oder Main-Spur. Beende Hot-Swap und wähle "
                                               "die Spur ausserhalb einer Rack-Kette. Eingefrorene Spuren "
                                               "und leere MIDI-Spuren werden nicht unterstützt.";
inline constexpr const char* pendingRequestMessage =
    "Live verarbeitet noch einen Auftrag. Bitte kurz warten.";
inline std::string abortedMessage(std::string_view reason) {
    return "Live hat den Auftrag abgebrochen: " + std::string(reason);
}

inline constexpr const char* busyMessage = "Live verarbeitet noch einen Insert.";
inline constexpr const char* wrongLiveMessage = "Diese Testfunktion benötigt genau eine Live-12.4-Instanz.";
inline constexpr const char* oldScriptMessage = "Die aktualisierte Bedienoberfläche ist installiert. "
                                                "Speichere dein Set und starte Live einmal neu, damit "
                                                "Vellumo den aktuellen Plug-in-Browser verwendet.";
inline constexpr const char* noIndexMessage = "Das aktualisierte Remote-Skript ist installiert. Starte "
                                              "Ableton Live neu, um hinter dem ausgewählten Gerät "
                                              "einzusetzen.";
inline std::string notAssignedMessage(std::string_view plugin) {
    return "Live hat «" + std::string(plugin) +
           "» keinem installierten Effekt eindeutig zugeordnet. Prüfe in Live unter «Voreinstellungen → "
           "Plug-Ins» "
           "die Schalter «Audio Units verwenden», «VST2-System-Ordner verwenden» und «Systemeigener "
           "VST3-Ordner». "
           "Suche den Effekt danach im Live-Browser.";
}
inline constexpr const char* formatsMissingMessage =
    "Die aktualisierte Bedienoberfläche ist installiert. Starte Live neu, damit Vellumo auch AU- und "
    "VST2-Effekte "
    "findet.";
inline constexpr const char* refusedVersionMessage =
    "Goyo 0.9.4 ist im Live-12.4-Test beim Initialisieren abgestürzt. Diese Version wird hier vorerst nicht "
    "geladen. Aktualisiere Goyo oder wähle einen anderen Audioeffekt.";
inline std::string placedAtEndMessage(std::string_view device, std::string_view track) {
    return "Live hat „" + std::string(device) + "“ auf „" + std::string(track) +
           "“ am Ende geladen. Ziehe den neuen Effekt hinter das gewünschte Gerät.";
}

} // namespace qel::ableton
