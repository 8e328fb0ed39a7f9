#include "PluginCore/Artwork/ArtworkSources.h"

#include "PluginCore/Artwork/ArtworkLookup.h"
#include "PluginCore/Artwork/ArtworkSourceHosts.h"
#include "PluginCore/Artwork/McDSPPressInventory.h"
#include "PluginCore/Classification/ProductHints.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Support/Text.h"
#include "PluginCore/Web/ProductPage.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <unordered_set>

namespace qel {

namespace hosts = artwork_hosts;

namespace {

constexpr std::string_view unknownMaker = "Unbekannter Hersteller";

// A fixed address of the catalogue; one that does not parse is a fault of the tables.
URL fixed(std::string_view host, std::string_view path) {
    auto url = URL::parse("https://" + std::string(host) + std::string(path));
    if (!url)
        throw std::logic_error("curated address does not parse: " + std::string(host) + std::string(path));
    return *url;
}

ArtworkSource checked(std::string title, URL url, ArtworkSourceKind kind, std::string note) {
    return {std::move(title), std::move(url), kind, std::move(note), std::string(ArtworkSources::checkedOn)};
}

ArtworkSource unchecked(std::string title, URL url, ArtworkSourceKind kind, std::string note) {
    return {std::move(title), std::move(url), kind, std::move(note), std::nullopt};
}

struct APBRow {
    std::string_view slug;
    std::string_view image;
};

// McDSP's Analog Processing Box plug-ins: research key without "apb" -> page slug and picture.
const std::map<std::string, APBRow, std::less<>>& apbArtwork() {
    static const std::map<std::string, APBRow, std::less<>> table = {
        {"bob", {"bob-bass-optimized-bias", "2024/01/BOB_front_transparent_BG.png"}},
        {"c18compressor", {"c-18-compressor", "2021/01/McDSP_C18_APB_PlugIn_cropped.png"}},
        {"c673acompressor",
         {"c673-a-dynamic-range-compressor",
          "2020/12/McDSP_Analog-Processing-Box_C673-A_Plugin_Flat_cropped.png"}},
        {"chickenhead",
         {"chickenhead-compressor",
          "2020/12/McDSP_Analog-Processing-Box_Chickenhead_Plugin_Flat_cropped.png"}},
        {"dc2dualcomp", {"dc-2-dual-compressor", "2026/05/DC2_Front-UI-Example.png"}},
        {"elmoo",
         {"el-moo-tube-limiter", "2020/12/McDSP_Analog-Processing-Box_ElMoo_Plugin_Flat_cropped.png"}},
        {"kd1kineticdrive", {"kd1-kinetic-drive", "2023/06/KD1_Front-High-Res_Black-BG.png"}},
        {"l18limiter", {"l-18-limiter", "2021/01/McDSP_L18_APB_PlugIn_cropped.png"}},
        {"l18surroundlimiter", {"l-18-surround-limiter", "2021/01/McDSP_L18_Surround_APB_PlugIn.png"}},
        {"mc3multicomp", {"mc-3-multi-band-compressor", "2020/12/MC3_cropped.png"}},
        {"mooxmixer", {"moo-x-mixer", "2020/12/MooXApril2020_cropped.png"}},
        {"mootube",
         {"mootube-compressor", "2020/12/McDSP_Analog-Processing-Box_MooTube_Plugin_Flat_cropped.png"}},
        {"royalmu", {"royal-mu-compressor-limiter", "2021/01/Royal_Mu_APB_PlugIn.png"}},
        {"royalmusurround", {"royal-mu-surround", "2024/12/Royal-Mu-Surround-Screen-Shot_.png"}},
        {"royalq", {"royal-q-equalizer", "2021/01/McDSP_Royal_Q_APB_PlugIn.png"}},
        {"tape", {"tape", "2024/06/TAPE_APB_Glamour_Front-Perspective-Transparent.png"}},
    };
    return table;
}

std::optional<URL> hintPage(const Plugin& plugin, std::optional<std::string>* note = nullptr) {
    const auto hint = ProductHints::hint(plugin);
    if (!hint)
        return std::nullopt;
    auto page = ProductPage::publicURL(hint->website);
    if (page && note)
        *note = hint->note;
    return page;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty())
            out += separator;
        out += part;
    }
    return out;
}

bool hasLogicFormat(const Plugin& plugin) {
    const auto formats = plugin.formats();
    return std::find(formats.begin(), formats.end(), PluginFormat::logic) != formats.end();
}

} // namespace

const std::string ArtworkSources::usageNote =
    "Fundstelle öffnen, Produkt und Version prüfen, Bild herunterladen und über «Eigenes Bild auswählen» "
    "importieren. Öffentlich sichtbar bedeutet keine pauschale Freigabe zur Weiterverwendung; Bedingungen "
    "der "
    "Quelle beachten.";

const std::vector<ArtworkSources::Publisher>& ArtworkSources::publishers() {
    using K = ArtworkSourceKind;
    static const std::vector<Publisher> table = [] {
        const auto row = [](std::string key, std::string name, std::string title, K kind,
                            std::string_view host, std::string_view path, std::string note) {
            return Publisher{std::move(key), std::move(name),
                             checked(std::move(title), fixed(host, path), kind, std::move(note))};
        };
        return std::vector<Publisher>{
            row("acondigital", "Acon Digital", "Acon Digital: Logos and Artwork", K::press,
                hosts::aconDigital, "/press",
                "Direkte Screenshot-/Artwork-Pakete für Extract:Dialogue 2, Remix, Mastering Suite 1.1, "
                "Restoration Suite 2, DeVerberate 3 und Verberate 2. Version prüfen."),
            row("ikmultimedia", "IK Multimedia", "IK Multimedia Press Resources", K::press,
                hosts::ikMultimedia, "/en-us/pages/press-resources",
                "Für hochauflösende Bilder dem Downloads-Link folgen und dort den Product-Filter setzen. "
                "Kein "
                "allgemeines Logo als Plugin-Interface verwenden."),
            row("nativeinstruments", "Native Instruments", "Native Instruments Newsroom / Press Kit",
                K::press, hosts::nativeInstrumentsNewsroom, "/",
                "Aktueller Newsroom mit Press Kit. Alte NI-Presseseiten leiten teilweise hierher um; einen "
                "früheren "
                "Produktpfad deshalb nicht als exakten Treffer behandeln."),
            row("fabfilter", "FabFilter", "FabFilter Press Area", K::press, hosts::fabFilter, "/press",
                "Produktbezogene ZIP-Pakete mit hochauflösenden Screenshots, etwa Pro-Q 4, Pro-C 3, Pro-R 2, "
                "Saturn 2. Ältere Versionen über das Presse-Archiv prüfen."),
            row("uhe", "u-he", "u-he Press Resources", K::press, hosts::uhe, "/press/",
                "Pressepakete für die aktuellen Plugins, unter anderem Diva, Hive 2, Repro, Satin und "
                "Presswerk. "
                "Legacy-Versionen getrennt prüfen."),
            row("arturia", "Arturia", "Arturia Press Sharing Platform", K::press, hosts::arturia,
                "/company/press",
                "«Access Press Sharing Platform» führt zur Sammlung mit hochauflösenden Produktbildern und "
                "Marketingmaterial. Im Ordner das genaue Produkt wählen."),
            row("bluecataudio", "Blue Cat Audio", "Blue Cat Audio Press Area", K::press, hosts::blueCatAudio,
                "/Company/Press/",
                "Das allgemeine Pressepaket enthält Firmenmaterial. Produkt-Screenshots stehen auch in "
                "einzelnen "
                "Pressemitteilungen, etwa Axiom 2.4 und Free Amp 2.0."),
            row("softube", "Softube", "Softube Press", K::contact, hosts::softube, "/support/press",
                "Presse-Kontaktformular, kein bestätigter frei herunterladbarer Bildkatalog. Produktseiten "
                "und "
                "Handbücher zuerst prüfen."),
            row("soundtoys", "Soundtoys", "Soundtoys Produktübersicht", K::product, hosts::soundtoys,
                "/product/",
                "Produktdarstellungen und Links zu einzelnen Plugins. Effect Rack und die Einzelplugins "
                "getrennt "
                "zuordnen."),
            row("mcdsp", "McDSP", "McDSP: offizielle Pressebilder", K::press, hosts::mcdsp,
                "/press-landing-page/#image-resources",
                "Unter Image Resources stehen ZIP-Pakete für v7-Plugin-Interfaces, Bundles, APB und Logos. "
                "Für "
                "einzelne Plugins das Plugin-Paket wählen; v5/v6 nicht ungeprüft durch v7 ersetzen."),
            row("valhalla", "Valhalla DSP", "Valhalla Plugin-Katalog", K::product, hosts::valhalla,
                "/plugins/",
                "Produktseiten bieten Interface-Ansichten; bei VintageVerb mehrere Farben und Modi. "
                "Installierte "
                "Version beachten."),
            row("waves", "Waves", "Waves Plugin-Katalog", K::product, hosts::waves, "/plugins",
                "Veröffentlichte Produktkarten enthalten Produktbilder. GTR3-Komponenten, Kanalvarianten und "
                "alte "
                "Versionen gezielt zuordnen."),
            row("vochlea", "Vochlea", "MIDI Capture: Hersteller-Anleitung", K::documentation, hosts::vochlea,
                "/blog/the-midi-capture-companion-plugin-reborn",
                "Enthält eine Aufnahme des Companion-Plugins im Abschnitt «Open Dubler 2». Kein Bild der "
                "Dubler-Hauptanwendung als Plugin-Interface übernehmen."),
        };
    }();
    return table;
}

std::optional<std::pair<URL, URL>> ArtworkSources::checkedProductArtwork(const Plugin& plugin) {
    const std::string maker = ManufacturerSources::canonicalKey(plugin.manufacturer);
    const std::string research = Plugin::normalized(ArtworkLookup::researchName(plugin));
    if (maker == "bluecataudio" && research == "chorus4")
        if (auto page = hintPage(plugin))
            return std::pair{
                *page, fixed(hosts::blueCatAudio, "/Vault/Products/Product_Chorus/Screenshots/main.png")};
    if (maker == "mcdsp" && research.starts_with("apb")) {
        const auto& table = apbArtwork();
        const auto row = table.find(std::string_view(research).substr(3));
        if (row == table.end())
            return std::nullopt;
        auto page =
            ProductPage::publicURL(fixed(hosts::mcdsp, "/apb/" + std::string(row->second.slug) + "/").text);
        auto image = ProductPage::publicURL(
            fixed(hosts::mcdsp, "/wp-content/uploads/" + std::string(row->second.image)).text);
        if (page && image)
            return std::pair{*page, *image};
    }
    return std::nullopt;
}

std::vector<ArtworkSource> ArtworkSources::references(const Plugin& plugin, std::string_view website) {
    using K = ArtworkSourceKind;
    const std::string maker = ManufacturerSources::canonicalKey(plugin.manufacturer);
    const std::string researchName = ArtworkLookup::researchName(plugin);
    const std::string research = Plugin::normalized(researchName);
    std::vector<ArtworkSource> list;
    const auto front = [&](ArtworkSource source) { list.insert(list.begin(), std::move(source)); };

    for (const Publisher& publisher : publishers())
        if (publisher.key == maker) {
            list.push_back(publisher.source);
            break;
        }

    if (maker == "bluecataudio" && research == "chorus4")
        if (auto pair = checkedProductArtwork(plugin))
            front(checked("Blue Cat’s Chorus 4: offizieller Interface-Screenshot", pair->second, K::product,
                          "Interface-Abbildung von Blue Cat Audio für Chorus 4."));

    if (maker == "mcdsp") {
        if (auto pair = checkedProductArtwork(plugin)) {
            front(checked(
                "McDSP APB: geprüftes Produktbild", pair->second, K::product,
                "Offizielle Abbildung dieses APB-Plugins, direkt von der zugehörigen Herstellerseite."));
            list.insert(list.begin() + 1,
                        checked("McDSP APB: Produktseite", pair->first, K::product,
                                "Herstellerseite zum konkreten APB-Plugin mit weiteren Ansichten."));
        }
        const URL archive = fixed(hosts::mcdspDownloads, "/media/presskit/McDSP_Plug_ins_v7.zip");
        if (const auto name = McDSPPressInventory::folder(researchName))
            if (const auto* folder = McDSPPressInventory::find(*name))
                list.push_back(checked("McDSP v7: konkreter Ordner im Pressepaket", archive, K::press,
                                       "Im entpackten ZIP: McDSP Plug-ins/" + folder->name +
                                           ". Dateien: " + joined(folder->files, ", ") +
                                           ". Das ist eine geprüfte Dateiliste, keine Zusage für andere "
                                           "Plugin-Versionen."));
        list.push_back(
            checked("McDSP v7: Plugin-Bildpaket herunterladen", archive, K::press,
                    "Offizielles ZIP mit v7-Pluginbildern. Herunterladen, entpacken und die passende "
                    "Interface-Datei lokal importieren. Keine automatische Übernahme aller Bilder."));
        list.push_back(checked("McDSP: Produktseiten mit Interface-Ansichten",
                               fixed(hosts::mcdsp, "/plugin-index/"), K::product,
                               "Einzelne Produkte und Ansichten prüfen. APB-Hardware, Bundle-Collagen und "
                               "Firmenlogos sind keine Bilder jedes Einzelplugins."));
    }

    if (maker == "supertone" && research == "goyo") {
        list.push_back(
            checked("GOYO: archivierte Produktvorstellung",
                    fixed(hosts::pluginNews, "/effects/reverb/goyo-voice-separator/"), K::editorial,
                    "Enthält ein GOYO-Bild. Historischer Beta-Artikel; Download-/Preisangaben sind keine "
                    "aktuelle Herstellerbestätigung. Bildrechte beim Herausgeber prüfen."));
        list.push_back(checked("GOYO: aktueller Herstellerhinweis", fixed(hosts::goyo, "/"), K::documentation,
                               "Nur ein Transferhinweis: GOYO Beta ist beendet; Antinode Clear ist ein "
                               "Nachfolgeprodukt. Dessen Bild nicht als GOYO-Bild verwenden."));
    }

    if (research == "texttosample" && (maker == "samplab" || plugin.manufacturer == unknownMaker))
        list.push_back(
            checked("TextToSample: ursprüngliche Vorstellung",
                    fixed(hosts::productionBlog, "/2023/07/26/texttosample/"), K::editorial,
                    "Historische Produktvorstellung mit Abbildungen/Video. Quelle und Motiv prüfen; kein "
                    "nachgewiesenes Pressepaket. Der alte Herstellerpfad /text-to-sample lieferte bei der "
                    "Prüfung 404."));

    if (maker == "soundtoys" && research == "decapitator") {
        front(checked("Decapitator: Herstellerbilder", fixed(hosts::soundtoys, "/product/decapitator/"),
                      K::product, "Konkrete Produktseite mit Interface-Abbildung."));
        list.push_back(checked("Decapitator: Plugin Boutique",
                               fixed(hosts::pluginShop, "/products/1801-Decapitator"), K::shop,
                               "Konkrete Shop-Seite mit Produktgalerie. Shop-Bilder sind keine pauschal "
                               "freigegebenen Pressebilder."));
    }

    if (maker == "valhalla" && research == "valhallavintageverb")
        front(checked("VintageVerb: Plugin UI", fixed(hosts::valhalla, "/shop/reverb/valhalla-vintage-verb/"),
                      K::product, "Mehrere Interface-Bilder im Abschnitt «Plugin UI»."));

    if (maker == "mcdsp" && (research == "ec300" || research == "ec300echocollection"))
        front(checked("EC-300: Interface-Ansichten",
                      fixed(hosts::mcdsp, "/plugin-index/ec300-echo-collection/"), K::product,
                      "Magnetic, Digital und Analog sind Ansichten desselben Plugins."));

    if (auto page = ProductPage::publicURL(website))
        list.push_back(
            unchecked("Deine zugeordnete Produktseite", *page, K::product,
                      "Persönlich zugeordnet; diese konkrete Adresse wurde vom Quellenkatalog nicht "
                      "geprüft."));

    std::optional<std::string> hintNote;
    if (auto page = hintPage(plugin, &hintNote))
        list.push_back(unchecked(
            "Bekannte Produkt-Fundstelle", *page, hasLogicFormat(plugin) ? K::documentation : K::product,
            hintNote.value_or("Seitentipp aus dem Produktkatalog. Das passende Interface und "
                              "die Edition auf der Seite prüfen.")));

    if (auto homepage = ManufacturerSources::homepage(plugin))
        list.push_back(
            unchecked("Hersteller-Katalog öffnen", *homepage, K::product,
                      "Einstieg zur weiteren Suche; kein zugesicherter Bildtreffer für dieses Plugin."));

    std::unordered_set<std::string> seen;
    std::vector<ArtworkSource> unique;
    for (ArtworkSource& source : list)
        if (seen.insert(source.url.text).second)
            unique.push_back(std::move(source));
    return unique;
}

std::vector<ArtworkSource> ArtworkSources::searches(const Plugin& plugin) {
    const std::string stem = (plugin.manufacturer == unknownMaker ? std::string() : plugin.manufacturer) +
                             " \"" + ArtworkLookup::researchName(plugin) + "\"";
    const auto restricted = [&](const auto& domains) {
        std::string query = stem + " screenshot (site:" + std::string(domains[0]);
        for (std::size_t i = 1; i < std::size(domains); ++i)
            query += " OR site:" + std::string(domains[i]);
        return query + ")";
    };
    const auto search = [](std::string title, const std::string& query) {
        return unchecked(
            std::move(title), fixed(hosts::searchEngine, "/search?q=" + text::percentEncoded(query)),
            ArtworkSourceKind::search,
            "Suchauftrag, noch keine geprüfte Fundstelle. Der Suchbegriff wird erst beim Öffnen an "
            "Google übermittelt.");
    };
    return {search("Pressebilder suchen", stem + " press kit screenshot"),
            search("In Shops suchen", restricted(hosts::shopDomains)),
            search("In Blogs & Datenbanken suchen", restricted(hosts::editorialDomains))};
}

} // namespace qel
