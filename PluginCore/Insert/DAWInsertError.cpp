#include "PluginCore/Insert/DAWInsertError.h"

#include <array>
#include <utility>

namespace qel {

DAWInsertError::DAWInsertError(Kind kind, const std::string& text, std::shared_ptr<const Values> values)
    : std::runtime_error(text), kind_(kind), values_(std::move(values)) {}

DAWInsertError::DAWInsertError(Kind kind) : DAWInsertError(kind, message(kind)) {}

DAWInsertError DAWInsertError::unavailable(std::string text) {
    return DAWInsertError(Kind::unavailable, text);
}

DAWInsertError DAWInsertError::occupiedSlot(ProToolsInsertSlot slot) {
    auto values = std::make_shared<Values>();
    values->slot = slot;
    return DAWInsertError(Kind::occupiedSlot,
                          "Insert " + proToolsInsertSlot::title(slot) +
                              " ist bereits belegt. Wähle einen anderen Slot.",
                          std::move(values));
}

DAWInsertError DAWInsertError::noRoom(std::string position, std::vector<ProToolsInsertSlot> free) {
    std::string titles;
    for (size_t i = 0; i < free.size(); ++i)
        titles += (i ? ", " : "") + proToolsInsertSlot::title(free[i]);
    std::string text =
        "Kein freier Platz " + position + ". Frei sind noch " + titles + " – klicke auf einen davon.";
    auto values = std::make_shared<Values>();
    values->position = std::move(position);
    values->free = std::move(free);
    return DAWInsertError(Kind::noRoom, text, std::move(values));
}

DAWInsertError DAWInsertError::confirmMonoToStereo(DAWTrackSnapshot snapshot) {
    auto values = std::make_shared<Values>();
    values->snapshot = std::move(snapshot);
    return DAWInsertError(Kind::confirmMonoToStereo, message(Kind::confirmMonoToStereo), std::move(values));
}

std::optional<ProToolsInsertSlot> DAWInsertError::slot() const {
    return values_ ? values_->slot : std::nullopt;
}

const std::string& DAWInsertError::position() const {
    static const std::string none;
    return values_ ? values_->position : none;
}

const std::vector<ProToolsInsertSlot>& DAWInsertError::freeSlots() const {
    static const std::vector<ProToolsInsertSlot> none;
    return values_ ? values_->free : none;
}

const DAWTrackSnapshot* DAWInsertError::snapshot() const {
    return values_ && values_->snapshot ? &*values_->snapshot : nullptr;
}

bool DAWInsertError::operator==(const DAWInsertError& other) const {
    if (kind_ != other.kind_ || std::string_view(what()) != other.what())
        return false;
    static const Values none;
    return (values_ ? *values_ : none) == (other.values_ ? *other.values_ : none);
}

const std::string& DAWInsertError::message(Kind kind) {
    static const std::array<std::pair<Kind, std::string>, 19> texts{{
        {Kind::unavailable, ""},
        {Kind::occupiedSlot, ""},
        {Kind::noRoom, ""},
        {Kind::confirmMonoToStereo, "Dieses Plugin kann die Mono-Spur auf Stereo erweitern."},
        {Kind::reaperSetup, "Starte die REAPER-Verbindung unter Einstellungen → DAW & iLok. Das "
                            "mitgelieferte ReaScript muss in REAPER "
                            "laufen."},
        {Kind::cubaseSetup, "Verbinde Cubase unter Einstellungen → DAW & iLok und lade unter Einstellungen → "
                            "Externe Geräte → MIDI "
                            "Remote-Skripte die Skripte neu. Beide Ports heissen Orrelin Cubase."},
        {Kind::permission, "Erlaube Vellumo beziehungsweise dem Vellumo Schnellstarter den Zugriff unter "
                           "«Datenschutz & Sicherheit → "
                           "Bedienungshilfen». Versuche danach erneut einzusetzen."},
        {Kind::reasonScreenRecording, "Reason braucht die Freigabe für Bildschirmaufnahme. Der Assistent "
                                      "zeigt dir, wohin du das App-Symbol ziehen "
                                      "kannst."},
        {Kind::flSlotScreenRecording,
         "Zum Verschieben muss Vellumo die Slotnummern im FL-Mixer lesen können. Erlaube die "
         "Bildschirmaufnahme oder "
         "klicke im Mixer auf den Kanal, um den nächsten freien Platz zu nutzen."},
        {Kind::fenderTabScreenRecording,
         "Zum Einsetzen zwischen belegten Plätzen liest Vellumo die nummerierten Tabs im "
         "Fender-Effekteditor. Erlaube "
         "die Bildschirmaufnahme oder schliesse den Effekteditor, um am Ende einzusetzen."},
        {Kind::incompatible, "Für diese DAW ist kein passendes Plugin-Format installiert. Pro Tools benötigt "
                             "AAX, Logic AU oder einen "
                             "Logic-Effekt. Cubase, Nuendo, Reason und Bitwig Studio benötigen VST3. Ableton "
                             "Live, Fender Studio Pro, "
                             "REAPER und FL Studio unterstützen VST3, AU oder VST2."},
        {Kind::unsupportedKind, "Diese DAW-Anbindung unterstützt diesen Plugin-Typ noch nicht."},
        {Kind::selection, "Wähle in der DAW genau eine Spur aus und klicke erneut auf «Einsetzen»."},
        {Kind::noFreeSlot, "Auf der ausgewählten Spur ist kein freier Insert-Slot vorhanden."},
        {Kind::unknownSlots, "Die Insert-Belegung der ausgewählten Spur lässt sich nicht eindeutig lesen. "
                             "Lass ihre Inserts in der DAW "
                             "sichtbar und versuche es erneut."},
        {Kind::changed, "Spur, Projekt oder Insert-Belegung hat sich geändert. Es wurde kein weiterer "
                        "Insert-Befehl gesendet. Bitte "
                        "erneut versuchen."},
        {Kind::pluginNotFound,
         "Das Plugin wurde im Menü der DAW nicht eindeutig gefunden. Prüfe Namen, Hersteller und verfügbare "
         "Kanalformate."},
        {Kind::ambiguous, "Mehrere passende Plugin-Einträge gefunden. Es wurde keiner automatisch gewählt."},
        {Kind::unconfirmed, "Der Insert-Befehl wurde gesendet, aber die Belegung konnte nicht bestätigt "
                            "werden. Bitte in der DAW prüfen, "
                            "bevor du nochmals klickst."},
    }};
    for (const auto& [k, text] : texts)
        if (k == kind)
            return text;
    return texts.front().second;
}

} // namespace qel
