/*
 * Answers questions about a DAW from one constant table and composes the hint texts for effect
 * chains. The accessors turn the enum value into a row index through facts(), so the rows must
 * stand in the order in which DAWTarget declares its values. The lookup by raw name and the chain
 * hints walk allDAWTargets instead and read the same rows. The table and the chain hints are built
 * on first use and not changed afterwards, so the references handed out stay valid until the
 * program ends.
 */
#include "PluginCore/Model/DAWTarget.h"

namespace qel {

namespace {

// One row of the table, filled by position. The three flags stand side by side, so swapping two of
// them in a row still compiles; Pro Tools, for example, reads true, true, false for chains,
// appending and Steinberg, then 10 for the slot limit.
struct Facts {
    // Must be unique among the rows, because dawTargetFromRaw returns the first match.
    std::string raw;
    std::string title;
    std::string bundleID;
    std::vector<PluginFormat> libraryFormats;
    // Also decides whether the title is named in the fallback sentence of chainPlacementHint.
    bool supportsEffectChains;
    bool appendsToChain;
    bool isSteinberg;
    int slotLimit;
    std::string insertHint;
};

using F = PluginFormat;

// Shared by the Cubase and Nuendo rows. The table copies this string when it is first built, so
// table() must not be reached from a static initialiser elsewhere that may run before this
// constant exists.
const std::string steinbergHint = "Öffne auf dem ausgewählten MixConsole-Kanal den Effekt, hinter dem du "
                                  "einsetzen möchtest. Ein freier Folgeplatz "
                                  "wird direkt belegt. Ist er belegt, setzt «Dazwischen» dort ein und rückt "
                                  "die folgenden Effekte bis zum nächsten "
                                  "freien Platz nach hinten. Der Dialog zeigt dir die verfügbaren Ziele. "
                                  "Ohne offenen Effekteditor nimmt Vellumo den "
                                  "ersten freien Insert.";
// Shared by the Ableton Live and Bitwig Studio rows, which differ in appendsToChain all the same.
// The same rule about static initialisation applies.
const std::string deviceChainHint =
    "Markiere ein Gerät in der Hauptkette der Spur. Der neue Effekt kommt direkt dahinter. Die folgenden "
    "Geräte rücken "
    "in ihrer bisherigen Reihenfolge nach hinten. Ohne Geräteauswahl geht der Effekt ans Ende.";

// A new DAW needs a row here at the position of its enum value, an entry in allDAWTargets and a
// larger size both here and in chainPlacementHint. One row too many does not compile, but a
// missing one does: the last element would then hold empty strings, false flags and a limit of 0.
const std::array<Facts, 13>& table() {
    static const std::array<Facts, 13> facts{{
        {"proTools",
         "Pro Tools",
         "com.avid.ProTools",
         {F::aax},
         true,
         true,
         false,
         10,
         "Klicke auf der gewählten Spur den Insert an, hinter dem du einsetzen möchtest. Ist sein Folgeplatz "
         "belegt, "
         "rückt «Dazwischen» die vorhandenen Effekte bis zum nächsten freien Platz um einen Slot nach "
         "hinten. Ohne "
         "markierten Insert geht der Effekt ans Ende."},
        {"logic",
         "Logic Pro",
         "com.apple.logic10",
         {F::au, F::logic},
         true,
         false,
         false,
         15,
         "Öffne im Mixer den Effekt, hinter dem dein Audio Unit sitzen soll. Ist der Insert eindeutig "
         "erkennbar, rücken "
         "die folgenden Effekte nach hinten. Schliesse den Editor, um den ersten freien Audio-Insert zu "
         "verwenden."},
        {"reaper",
         "REAPER",
         "com.cockos.reaper",
         {F::au, F::vst3, F::vst, F::reaper},
         true,
         false,
         false,
         129,
         "Wähle einen Effekt in der normalen Spur-FX-Kette. Der neue Effekt kommt direkt dahinter, die "
         "bisherigen FX "
         "rücken nach hinten. Ohne Auswahl geht der Effekt ans Kettenende."},
        {"flStudio",
         "FL Studio",
         "com.image-line.flstudio",
         {F::au, F::vst3, F::vst},
         false,
         false,
         false,
         10,
         "Öffne im gewählten Mixerkanal den Effekt, hinter dem du einsetzen möchtest. Bei sichtbaren Slots "
         "kann Vellumo "
         "die folgenden Effekte einen Platz nach hinten schieben. Ohne fokussierten Effekt nutzt es den "
         "ersten freien "
         "Slot."},
        {"cubase",
         "Cubase",
         "com.steinberg.cubase16",
         {F::vst3, F::vst},
         false,
         false,
         true,
         16,
         steinbergHint},
        {"nuendo",
         "Nuendo",
         "com.steinberg.nuendo15",
         {F::vst3, F::vst},
         false,
         false,
         true,
         16,
         steinbergHint},
        {"studioPro",
         "Fender Studio Pro",
         "com.fender.studioapp",
         {F::au, F::vst3, F::vst},
         false,
         false,
         false,
         16,
         "Öffne auf dem gewählten Kanal den gewünschten Effekt und lass die nummerierten Insert-Tabs "
         "vollständig "
         "sichtbar. Der neue Effekt kommt direkt dahinter, die folgenden Inserts rücken nach hinten. Ohne "
         "geöffneten "
         "Effekteditor kommt er ans Kettenende."},
        {"ableton",
         "Ableton Live",
         "com.ableton.live",
         {F::au, F::vst3, F::vst},
         false,
         false,
         false,
         64,
         deviceChainHint},
        {"reason",
         "Reason",
         "se.propellerheads.reason",
         {F::vst3, F::vst},
         true,
         false,
         false,
         15,
         "Markiere im einspaltigen Rack eine VST3-Karte der gewählten Spur oder der Master Section. Der neue "
         "Effekt "
         "kommt direkt dahinter, die folgenden Karten rücken nach unten. Für einen Insert am Ende klicke auf "
         "den Kanal "
         "im Hauptmixer. Die ganze Insert-Kette muss sichtbar sein."},
        {"bitwig",
         "Bitwig Studio",
         "com.bitwig.studio",
         {F::vst3, F::vst},
         false,
         true,
         false,
         64,
         deviceChainHint},
        {"luna",
         "LUNA",
         "com.uaudio.luna",
         {F::au},
         true,
         false,
         false,
         15,
         "Wähle in LUNA die Spur. Klicke in das Fenster des Effekts, hinter dem du einsetzen möchtest: Der "
         "neue Effekt "
         "kommt direkt dahinter, die folgenden Inserts rücken nach unten. Für einen Insert am Ende klicke "
         "vorher in die "
         "Timeline. Vellumo nutzt dafür den Focus Channel."},
        {"digitalPerformer",
         "Digital Performer",
         "com.motu.DigitalPerformer",
         {F::au},
         true,
         false,
         false,
         15,
         "Wähle in Digital Performer genau eine Spur. Für «Dazwischen» öffne das Effektfenster des Inserts, "
         "hinter dem "
         "du einsetzen möchtest: Der neue Effekt kommt direkt dahinter, die folgenden Inserts rücken im "
         "Mixing Board "
         "nach unten. Ohne offenes Effektfenster kommt er ans Ende der Spur. Vellumo steuert DP über Open "
         "Sound "
         "Control."},
        {"mixbus",
         "Mixbus",
         "com.harrisonconsoles.Mixbus12",
         {F::au, F::vst3, F::vst},
         true,
         false,
         false,
         15,
         "Wähle in Mixbus genau eine Spur oder einen Bus. Für «Dazwischen» öffne das Fenster des Plugins, "
         "hinter dem du "
         "einsetzen möchtest: Der neue Effekt kommt direkt dahinter, die folgenden Plugins rücken nach "
         "unten. Ohne "
         "offenes Plugin-Fenster kommt er hinter das letzte Plugin, sonst direkt vor den Fader. Vellumo "
         "nutzt dafür die "
         "Lua-Brücke in Mixbus."},
    }};
    return facts;
}

// The enum value is the index: reaper is declared third, has the value 2 and reads the third row.
// The access is not range-checked, so the argument must be one of the declared values.
const Facts& facts(DAWTarget t) {
    return table()[static_cast<size_t>(t)];
}

} // namespace

const std::string& rawValue(DAWTarget target) {
    return facts(target).raw;
}

// Compares the whole string and its case: "flStudio" is found, while "flstudio" and the title "FL
// Studio" give nullopt.
std::optional<DAWTarget> dawTargetFromRaw(std::string_view raw) {
    for (auto t : allDAWTargets)
        if (facts(t).raw == raw)
            return t;
    return std::nullopt;
}

namespace daw {

const std::string& title(DAWTarget t) {
    return facts(t).title;
}
// Returned exactly as stored, with its mixed case and any trailing number, as in
// com.steinberg.cubase16.
const std::string& bundleID(DAWTarget t) {
    return facts(t).bundleID;
}
const std::vector<PluginFormat>& libraryFormats(DAWTarget t) {
    return facts(t).libraryFormats;
}
bool supportsEffectChains(DAWTarget t) {
    return facts(t).supportsEffectChains;
}
// Independent of supportsEffectChains: Pro Tools has both flags set, Bitwig Studio appends but
// takes no chains, and Logic Pro takes chains but does not append.
bool appendsToChain(DAWTarget t) {
    return facts(t).appendsToChain;
}
bool isSteinberg(DAWTarget t) {
    return facts(t).isSteinberg;
}
int insertSlotLimit(DAWTarget t) {
    return facts(t).slotLimit;
}
const std::string& insertPlacementHint(DAWTarget t) {
    return facts(t).insertHint;
}

// Each DAW first gets the fallback sentence, then those that take chains get a text of their own.
// Turning on supportsEffectChains in a row therefore also calls for a set() here; otherwise that
// DAW would show the sentence that tells the user to choose another target.
const std::string& chainPlacementHint(DAWTarget t) {
    // The lambda runs once, on the first call. It reads the table through title and
    // supportsEffectChains, which builds the table first if need be.
    static const std::array<std::string, 13> hints = [] {
        std::array<std::string, 13> h;
        // The fallback names, in table order, the DAWs that take chains.
        std::string chainTargets;
        // Collected before joining, because the last separator differs and the loop below must
        // know how many titles there are.
        std::vector<std::string> titles;
        for (auto target : allDAWTargets)
            if (supportsEffectChains(target))
                titles.push_back(title(target));
        // With the present rows this gives "Pro Tools, Logic Pro, REAPER, Reason, LUNA, Digital
        // Performer oder Mixbus": at i = 6, i + 1 equals the 7 titles and " oder " is chosen. A
        // single title would get no separator.
        for (size_t i = 0; i < titles.size(); ++i) {
            if (i > 0)
                chainTargets += i + 1 == titles.size() ? " oder " : ", ";
            chainTargets += titles[i];
        }
        std::string fallback = "Für Plugin-Ketten wähle " + chainTargets + " als Ziel.";
        // Has to come before the set() calls, which overwrite it. FL Studio, Cubase, Nuendo,
        // Fender Studio Pro, Ableton Live and Bitwig Studio keep this text.
        for (auto& s : h)
            s = fallback;
        // Writes to the same index that the final lookup uses, so the order of the calls below
        // does not matter.
        auto set = [&](DAWTarget target, std::string text) {
            h[static_cast<size_t>(target)] = std::move(text);
        };
        set(DAWTarget::proTools, "Markiere den Insert auf der gewählten Spur. Die Kette beginnt direkt "
                                 "dahinter. Sind Folgeplätze belegt, "
                                 "zeigt «Dazwischen» die Plätze, die dafür verschoben werden. Ohne "
                                 "Markierung wird die Kette am Ende "
                                 "eingesetzt.");
        set(DAWTarget::logic,
            "Öffne im Mixer den Effekt, hinter dem der Stapel beginnen soll. Die Audio Units werden in ihrer "
            "gespeicherten Reihenfolge eingesetzt. Schliesse den Effekteditor, um die Kette ans Ende zu "
            "setzen.");
        set(DAWTarget::reaper, "Wähle einen Effekt in der normalen Spur-FX-Kette. Der Stapel beginnt direkt "
                               "dahinter. Ohne ausgewählten "
                               "Effekt wird er am Ende eingesetzt.");
        set(DAWTarget::reason, "Klicke im separaten Rack auf die VST3-Karte, hinter der die Kette beginnen "
                               "soll. Die weiteren Karten "
                               "rücken nach unten. Für das Kettenende klicke vorher im Hauptmixer auf den "
                               "Kanal. Reason prüft bis zu fünf "
                               "Insert-Effekte pro Kanal.");
        set(DAWTarget::luna, "Klicke in LUNA in das Fenster des Effekts, hinter dem die Kette beginnen soll. "
                             "Die Effekte werden in ihrer "
                             "Reihenfolge dahinter eingesetzt, die folgenden Inserts rücken nach unten. Für "
                             "das Kettenende klicke vorher "
                             "in die Timeline.");
        set(DAWTarget::digitalPerformer, "Öffne in Digital Performer das Effektfenster des Inserts, hinter "
                                         "dem die Kette beginnen soll. Die Effekte "
                                         "kommen in ihrer Reihenfolge direkt dahinter, die folgenden Inserts "
                                         "rücken nach unten. Ohne offenes "
                                         "Effektfenster kommt die Kette ans Ende der ausgewählten Spur.");
        set(DAWTarget::mixbus, "Öffne in Mixbus das Fenster des Plugins, hinter dem die Kette beginnen soll. "
                               "Die Effekte kommen in ihrer "
                               "Reihenfolge direkt dahinter, die folgenden Plugins rücken nach unten. Ohne "
                               "offenes Plugin-Fenster kommt "
                               "die Kette hinter das letzte Plugin der ausgewählten Spur.");
        return h;
    }();
    return hints[static_cast<size_t>(t)];
}

// Gathers the formats first and orders them afterwards, so neither the order of the targets nor
// that within a row shows in the result. Logic Pro and Cubase together gather AU, Logic, VST3 and
// VST and yield AU, VST3, VST, Logic. An empty set of targets gives an empty list.
std::vector<PluginFormat> preferredFormats(const std::set<DAWTarget>& targets) {
    // Also acts as a filter: a format that a row lists but this array lacks would be dropped
    // silently, so a new format must be added here too.
    static constexpr std::array<PluginFormat, 6> priority{F::aax, F::au,    F::vst3,
                                                          F::vst, F::logic, F::reaper};
    // A set, because targets share formats; REAPER and Ableton Live both bring AU, which may
    // appear only once in the result.
    std::set<PluginFormat> present;
    for (auto t : targets)
        for (auto f : libraryFormats(t))
            present.insert(f);
    std::vector<PluginFormat> out;
    for (auto f : priority)
        if (present.count(f))
            out.push_back(f);
    return out;
}

} // namespace daw

} // namespace qel
