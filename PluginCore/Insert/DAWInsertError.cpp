#include "PluginCore/Insert/DAWInsertError.h"

#include <array>
#include <utility>

namespace qel {

DAWInsertError::DAWInsertError(Kind kind) : DAWInsertError(kind, message(kind)) {}

DAWInsertError DAWInsertError::unavailable(std::string text) { return DAWInsertError(Kind::unavailable, text); }

const std::string& DAWInsertError::message(Kind kind) {
    static const std::array<std::pair<Kind, std::string>, 16> texts{{
        {Kind::unavailable, ""},
        {Kind::reaperSetup,
         "Starte die REAPER-Verbindung unter Einstellungen → DAW & iLok. Das mitgelieferte ReaScript muss in REAPER "
         "laufen."},
        {Kind::cubaseSetup,
         "Verbinde Cubase unter Einstellungen → DAW & iLok und lade unter Einstellungen → Externe Geräte → MIDI "
         "Remote-Skripte die Skripte neu. Beide Ports heissen Orrelin Cubase."},
        {Kind::permission,
         "Erlaube Vellumo beziehungsweise dem Vellumo Schnellstarter den Zugriff unter «Datenschutz & Sicherheit → "
         "Bedienungshilfen». Versuche danach erneut einzusetzen."},
        {Kind::reasonScreenRecording,
         "Reason braucht die Freigabe für Bildschirmaufnahme. Der Assistent zeigt dir, wohin du das App-Symbol ziehen "
         "kannst."},
        {Kind::flSlotScreenRecording,
         "Zum Verschieben muss Vellumo die Slotnummern im FL-Mixer lesen können. Erlaube die Bildschirmaufnahme oder "
         "klicke im Mixer auf den Kanal, um den nächsten freien Platz zu nutzen."},
        {Kind::fenderTabScreenRecording,
         "Zum Einsetzen zwischen belegten Plätzen liest Vellumo die nummerierten Tabs im Fender-Effekteditor. Erlaube "
         "die Bildschirmaufnahme oder schliesse den Effekteditor, um am Ende einzusetzen."},
        {Kind::incompatible,
         "Für diese DAW ist kein passendes Plugin-Format installiert. Pro Tools benötigt AAX, Logic AU oder einen "
         "Logic-Effekt. Cubase, Nuendo, Reason und Bitwig Studio benötigen VST3. Ableton Live, Fender Studio Pro, "
         "REAPER und FL Studio unterstützen VST3, AU oder VST2."},
        {Kind::unsupportedKind, "Diese DAW-Anbindung unterstützt diesen Plugin-Typ noch nicht."},
        {Kind::selection, "Wähle in der DAW genau eine Spur aus und klicke erneut auf «Einsetzen»."},
        {Kind::noFreeSlot, "Auf der ausgewählten Spur ist kein freier Insert-Slot vorhanden."},
        {Kind::unknownSlots,
         "Die Insert-Belegung der ausgewählten Spur lässt sich nicht eindeutig lesen. Lass ihre Inserts in der DAW "
         "sichtbar und versuche es erneut."},
        {Kind::changed,
         "Spur, Projekt oder Insert-Belegung hat sich geändert. Es wurde kein weiterer Insert-Befehl gesendet. Bitte "
         "erneut versuchen."},
        {Kind::pluginNotFound,
         "Das Plugin wurde im Menü der DAW nicht eindeutig gefunden. Prüfe Namen, Hersteller und verfügbare "
         "Kanalformate."},
        {Kind::ambiguous, "Mehrere passende Plugin-Einträge gefunden. Es wurde keiner automatisch gewählt."},
        {Kind::unconfirmed,
         "Der Insert-Befehl wurde gesendet, aber die Belegung konnte nicht bestätigt werden. Bitte in der DAW prüfen, "
         "bevor du nochmals klickst."},
    }};
    for (const auto& [k, text] : texts)
        if (k == kind) return text;
    return texts.front().second;
}

}  // namespace qel
