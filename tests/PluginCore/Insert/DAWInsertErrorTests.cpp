#include "InsertFixtures.h"
#include "PluginCore/Insert/DAWInsertError.h"

#include <gtest/gtest.h>

using namespace qel;
using Kind = DAWInsertError::Kind;
using S = ProToolsInsertSlot;

TEST(DAWInsertError, EveryCaseCarriesItsGermanText) {
    const std::pair<DAWInsertError, const char*> cases[] = {
        {DAWInsertError::unavailable("Öffne genau eine Instanz von REAPER und wähle eine Spur."),
         "Öffne genau eine Instanz von REAPER und wähle eine Spur."},
        {DAWInsertError::unavailable(""), ""},
        {DAWInsertError::occupiedSlot(S::c), "Insert C ist bereits belegt. Wähle einen anderen Slot."},
        {DAWInsertError::noRoom("hinter Insert C", {S::a, S::b}),
         "Kein freier Platz hinter Insert C. Frei sind noch A, B – klicke auf einen davon."},
        {DAWInsertError::noRoom("am Kettenende", {}),
         "Kein freier Platz am Kettenende. Frei sind noch  – klicke auf einen davon."},
        {DAWInsertError::confirmMonoToStereo(insertfixtures::track("x.", DAWChannel::mono())),
         "Dieses Plugin kann die Mono-Spur auf Stereo erweitern."},
        {DAWInsertError(Kind::reaperSetup), "Starte die REAPER-Verbindung unter Einstellungen → DAW & iLok. "
                                            "Das mitgelieferte ReaScript muss in REAPER "
                                            "laufen."},
        {DAWInsertError(Kind::cubaseSetup),
         "Verbinde Cubase unter Einstellungen → DAW & iLok und lade unter Einstellungen → Externe Geräte → "
         "MIDI "
         "Remote-Skripte die Skripte neu. Beide Ports heissen Orrelin Cubase."},
        {DAWInsertError(Kind::permission), "Erlaube Vellumo beziehungsweise dem Vellumo Schnellstarter den "
                                           "Zugriff unter «Datenschutz & Sicherheit → "
                                           "Bedienungshilfen». Versuche danach erneut einzusetzen."},
        {DAWInsertError(Kind::reasonScreenRecording),
         "Reason braucht die Freigabe für Bildschirmaufnahme. Der Assistent zeigt dir, wohin du das "
         "App-Symbol ziehen "
         "kannst."},
        {DAWInsertError(Kind::flSlotScreenRecording),
         "Zum Verschieben muss Vellumo die Slotnummern im FL-Mixer lesen können. Erlaube die "
         "Bildschirmaufnahme oder "
         "klicke im Mixer auf den Kanal, um den nächsten freien Platz zu nutzen."},
        {DAWInsertError(Kind::fenderTabScreenRecording),
         "Zum Einsetzen zwischen belegten Plätzen liest Vellumo die nummerierten Tabs im "
         "Fender-Effekteditor. Erlaube "
         "die Bildschirmaufnahme oder schliesse den Effekteditor, um am Ende einzusetzen."},
        {DAWInsertError(Kind::incompatible), "Für diese DAW ist kein passendes Plugin-Format installiert. "
                                             "Pro Tools benötigt AAX, Logic AU oder einen "
                                             "Logic-Effekt. Cubase, Nuendo, Reason und Bitwig Studio "
                                             "benötigen VST3. Ableton Live, Fender Studio Pro, "
                                             "REAPER und FL Studio unterstützen VST3, AU oder VST2."},
        {DAWInsertError(Kind::unsupportedKind),
         "Diese DAW-Anbindung unterstützt diesen Plugin-Typ noch nicht."},
        {DAWInsertError(Kind::selection),
         "Wähle in der DAW genau eine Spur aus und klicke erneut auf «Einsetzen»."},
        {DAWInsertError(Kind::noFreeSlot),
         "Auf der ausgewählten Spur ist kein freier Insert-Slot vorhanden."},
        {DAWInsertError(Kind::unknownSlots), "Die Insert-Belegung der ausgewählten Spur lässt sich nicht "
                                             "eindeutig lesen. Lass ihre Inserts in der DAW "
                                             "sichtbar und versuche es erneut."},
        {DAWInsertError(Kind::changed), "Spur, Projekt oder Insert-Belegung hat sich geändert. Es wurde kein "
                                        "weiterer Insert-Befehl gesendet. Bitte "
                                        "erneut versuchen."},
        {DAWInsertError(Kind::pluginNotFound),
         "Das Plugin wurde im Menü der DAW nicht eindeutig gefunden. Prüfe Namen, Hersteller und verfügbare "
         "Kanalformate."},
        {DAWInsertError(Kind::ambiguous),
         "Mehrere passende Plugin-Einträge gefunden. Es wurde keiner automatisch gewählt."},
        {DAWInsertError(Kind::unconfirmed), "Der Insert-Befehl wurde gesendet, aber die Belegung konnte "
                                            "nicht bestätigt werden. Bitte in der DAW prüfen, "
                                            "bevor du nochmals klickst."},
    };
    for (const auto& [error, text] : cases)
        EXPECT_STREQ(error.what(), text);
}

TEST(DAWInsertError, EqualByCaseAndValues) {
    EXPECT_EQ(DAWInsertError(Kind::changed), DAWInsertError(Kind::changed));
    EXPECT_NE(DAWInsertError(Kind::changed), DAWInsertError(Kind::ambiguous));
    EXPECT_EQ(DAWInsertError::unavailable("a"), DAWInsertError::unavailable("a"));
    EXPECT_NE(DAWInsertError::unavailable("a"), DAWInsertError::unavailable("b"));
    EXPECT_NE(DAWInsertError::occupiedSlot(S::j), DAWInsertError::occupiedSlot(S::a));
    EXPECT_EQ(DAWInsertError::occupiedSlot(S::j).slot(), S::j);
    EXPECT_NE(DAWInsertError::noRoom("am Kettenende", {S::a}),
              DAWInsertError::noRoom("am Kettenende", {S::b}));

    auto snapshot = insertfixtures::track("x.", DAWChannel::mono());
    auto renamedSlot = snapshot;
    renamedSlot.slots[0] = DAWSlotState::occupied("Comp");
    EXPECT_NE(DAWInsertError::confirmMonoToStereo(snapshot),
              DAWInsertError::confirmMonoToStereo(renamedSlot));
    EXPECT_EQ(DAWInsertError::confirmMonoToStereo(snapshot), DAWInsertError::confirmMonoToStereo(snapshot));

    // A copy keeps its values.
    const DAWInsertError original = DAWInsertError::noRoom("hinter Insert C", {S::a, S::b});
    const DAWInsertError copy = original;
    EXPECT_EQ(copy, original);
    EXPECT_EQ(copy.kind(), Kind::noRoom);
    EXPECT_EQ(copy.position(), "hinter Insert C");
    EXPECT_EQ(copy.freeSlots(), (std::vector<S>{S::a, S::b}));
}
