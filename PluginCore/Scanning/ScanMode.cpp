#include "PluginCore/Scanning/ScanMode.h"

#include <cstddef>

namespace qel {

namespace {

struct ModeRow {
    std::string raw;
    std::string title;
    std::string startTitle;
    std::string explanation;
    bool loadsPlugins;
    bool metadataOnly;
    bool usesWeb;
};

const std::array<ModeRow, 8>& rows() {
    static const std::array<ModeRow, 8> table{{
        {"hybrid", "Bildschirmfotos & Web-Bilder", "Aufnehmen & suchen",
         "AU- oder VST3-Plugins öffnen und ihre Oberfläche fotografieren. Fehlende Bilder und Infos beim "
         "Hersteller "
         "suchen.",
         true, false, true},
        {"web", "Bilder & Infos im Web suchen", "Recherche starten",
         "Öffentliche Herstellerbilder und Informationen suchen. Plugin-Fenster und Lizenzdialoge bleiben "
         "geschlossen.",
         false, false, true},
        {"plugins", "Plugins öffnen & Bildschirmfotos aufnehmen", "Aufnahme starten",
         "AU- oder VST3-Plugins öffnen und ein Bildschirmfoto ihrer Bedienoberfläche speichern.", true, false,
         false},
        {"aax", "AAX in Pro Tools öffnen & fotografieren", "Aufnahme starten",
         "Pro Tools bei Bedarf starten und AAX-Oberflächen über AudioSuite fotografieren. Falls nötig, "
         "verwendet "
         "Vellumo einen freien Insert in der geöffneten Session und entfernt den temporären Effekt danach.",
         true, false, false},
        {"inventory", "Installierte Plugins erfassen", "Inventar aktualisieren",
         "Nur Dateien, Logic-Inhalte und registrierte Apple-AUs erfassen. Öffnet keine Plugins.", false,
         false, false},
        {"prices", "Nur Preise recherchieren", "Recherche starten",
         "Nur öffentliche Preise ergänzen. Bilder, Texte und Links bleiben unverändert.", false, true, true},
        {"texts", "Nur Beschreibungstexte recherchieren", "Recherche starten",
         "Nur Herstellerbeschreibungen ergänzen. Keine Bilder oder Preise.", false, true, true},
        {"info", "Nur Herstellerinfos & Links recherchieren", "Recherche starten",
         "Nur Produktseiten und Update-Links ergänzen. Keine Bilder, Beschreibungstexte oder Preise.", false,
         true, true},
    }};
    return table;
}

const ModeRow& row(ScanMode mode) {
    return rows()[static_cast<std::size_t>(mode)];
}

} // namespace

const std::string& rawValue(ScanMode mode) {
    return row(mode).raw;
}

std::optional<ScanMode> scanModeFromRaw(std::string_view raw) {
    for (ScanMode mode : allScanModes)
        if (rawValue(mode) == raw)
            return mode;
    return std::nullopt;
}

const std::string& title(ScanMode mode) {
    return row(mode).title;
}
const std::string& explanation(ScanMode mode) {
    return row(mode).explanation;
}
const std::string& startTitle(ScanMode mode) {
    return row(mode).startTitle;
}
bool loadsPlugins(ScanMode mode) {
    return row(mode).loadsPlugins;
}
bool metadataOnly(ScanMode mode) {
    return row(mode).metadataOnly;
}
bool usesWeb(ScanMode mode) {
    return row(mode).usesWeb;
}

} // namespace qel
