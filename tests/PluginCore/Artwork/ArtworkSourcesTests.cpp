/*
 * Checks which web addresses are offered for finding pictures of a plug-in. The tests build small
 * plug-ins in memory and pass them to static lookups, so nothing is downloaded and no order of
 * calls matters. References are curated entries combined with the user's own page, searches are
 * built from maker and name, and a verified picture needs both to match. Most expectations compare
 * complete lists of titles, so adding, renaming or moving a catalogue entry shows up here as a
 * failure.
 */
#include "PluginCore/Artwork/ArtworkSources.h"
#include "PluginCore/Artwork/McDSPPressInventory.h"
#include "PluginCore/Research/ManufacturerSources.h"

#include <gtest/gtest.h>
#include <set>

using namespace qel;

namespace {

// The id is just maker and name joined by a slash. One installation is added because its format
// can change the outcome: a reference may count as a manual for one format and not for another.
Plugin plugin(std::string name, std::string manufacturer, PluginFormat format = PluginFormat::vst3) {
    Plugin p;
    p.name = std::move(name);
    p.manufacturer = std::move(manufacturer);
    p.id = p.manufacturer + "/" + p.name;
    p.installations.emplace_back("/Library/Audio/Plug-Ins/" + p.name, format, "1.0", "com.example.x",
                                 std::vector<std::string>{"arm64"});
    return p;
}

// Keeps the order of the sources, so comparing the result with an expected list checks order and
// number along with the wording.
std::vector<std::string> titles(const std::vector<ArtworkSource>& sources) {
    std::vector<std::string> out;
    for (const auto& s : sources)
        out.push_back(s.title);
    return out;
}

using Titles = std::vector<std::string>;

} // namespace

TEST(ArtworkSources, TheCatalogueIsCompleteAndEveryAddressPublic) {
    const auto& publishers = ArtworkSources::publishers();
    ASSERT_EQ(publishers.size(), 13u);
    std::set<std::string> keys;
    for (const auto& p : publishers) {
        // Inserting reports false for a key that is already in the set, which catches two
        // publishers sharing one. The next check ties the key to the name: it must be what
        // canonicalKey makes of the publisher's name, or the two would drift apart.
        EXPECT_TRUE(keys.insert(p.key).second) << p.key;
        EXPECT_EQ(ManufacturerSources::canonicalKey(p.name), p.key) << p.name;
        EXPECT_TRUE(URL::publicHTTPS(p.source.url.text)) << p.source.url.text;
        EXPECT_EQ(p.source.checkedOn, std::optional<std::string>("2026-11-20")) << p.key;
    }
    // These positions are fixed expectations, so inserting a publisher in front of them breaks the
    // test even if the new entry is correct.
    EXPECT_EQ(publishers.front().source.title, "Acon Digital: Logos and Artwork");
    EXPECT_EQ(publishers[7].source.kind, ArtworkSourceKind::contact);
    EXPECT_EQ(publishers.back().source.kind, ArtworkSourceKind::documentation);
    EXPECT_EQ(McDSPPressInventory::folders().size(), 28u);
}

TEST(ArtworkSources, KindsHaveTheirGermanTitles) {
    const std::pair<ArtworkSourceKind, const char*> rows[] = {
        {ArtworkSourceKind::press, "Pressebilder"},      {ArtworkSourceKind::product, "Herstellerseite"},
        {ArtworkSourceKind::shop, "Shop-Galerie"},       {ArtworkSourceKind::documentation, "Handbuch"},
        {ArtworkSourceKind::editorial, "Blog / Archiv"}, {ArtworkSourceKind::contact, "Pressekontakt"},
        {ArtworkSourceKind::search, "Gezielte Suche"}};
    for (const auto& [kind, expected] : rows)
        EXPECT_EQ(title(kind), expected) << rawValue(kind);
}

// A maker outside the catalogue yields nothing curated, and a user page with plain http is dropped
// instead of being upgraded. The searches do not depend on the catalogue and are still built.
TEST(ArtworkSources, AnUnknownMakerGetsNoReferencesButThreeSearches) {
    const Plugin unknown = plugin("Quiet Verb", "Nobody Audio Works");
    EXPECT_TRUE(ArtworkSources::references(unknown, "").empty());
    EXPECT_TRUE(ArtworkSources::references(unknown, "http://nobody.example/verb").empty()) << "not https";

    const auto searches = ArtworkSources::searches(unknown);
    ASSERT_EQ(searches.size(), 3u);
    EXPECT_EQ(titles(searches),
              (Titles{"Pressebilder suchen", "In Shops suchen", "In Blogs & Datenbanken suchen"}));
    // The query is the maker, a space and the name in quotes, followed by words for the kind of
    // search. The quotes keep a name of several words together.
    EXPECT_EQ(searches[0].url.queryItem("q"), "Nobody Audio Works \"Quiet Verb\" press kit screenshot");
    EXPECT_EQ(
        searches[1].url.queryItem("q"),
        "Nobody Audio Works \"Quiet Verb\" screenshot (site:pluginboutique.com OR site:sweetwater.com OR "
        "site:thomann.de)");
    // Searches carry no check date, since they are generated and not looked up in advance.
    for (const auto& s : searches) {
        EXPECT_EQ(s.kind, ArtworkSourceKind::search);
        EXPECT_FALSE(s.checkedOn);
    }

    // The placeholder maker is left out of the query, but the space after it stays. The text
    // therefore starts with a blank, and the comparison includes it.
    const auto anonymous = ArtworkSources::searches(plugin("Quiet Verb", "Unbekannter Hersteller"));
    EXPECT_EQ(anonymous[0].url.queryItem("q"), " \"Quiet Verb\" press kit screenshot");
}

// Each case lists the full expected result, so an entry too many fails just like a missing one.
TEST(ArtworkSources, ReferencesFollowTheCatalogueOrderAndKeepEachAddressOnce) {
    struct Case {
        const char* name;
        Plugin plugin;
        // The product page assigned by the user, empty when there is none. Blanks around it are
        // ignored, as the case with spaces on both sides shows.
        std::string website;
        Titles expected;
    };
    // Two entries with the same address collapse into one, and the more specific title wins. In
    // the homepage case the user's page has the address of the maker's catalogue, so the general
    // catalogue title is missing from that list.
    const Case cases[] = {
        {"APB: picture, page, press, folder-less archive, index, catalogue",
         plugin("APB MooTube", "McDSP"),
         "",
         {"McDSP APB: geprüftes Produktbild", "McDSP APB: Produktseite", "McDSP: offizielle Pressebilder",
          "McDSP v7: Plugin-Bildpaket herunterladen", "McDSP: Produktseiten mit Interface-Ansichten",
          "Hersteller-Katalog öffnen"}},
        {"a press-kit folder hides the generic archive entry with the same address",
         plugin("FilterBank", "McDSP"),
         "",
         {"McDSP: offizielle Pressebilder", "McDSP v7: konkreter Ordner im Pressepaket",
          "McDSP: Produktseiten mit Interface-Ansichten", "Hersteller-Katalog öffnen"}},
        {"EC-300 comes first by its alias",
         plugin("EC-300", "McDSP"),
         "",
         {"EC-300: Interface-Ansichten", "McDSP: offizielle Pressebilder",
          "McDSP v7: konkreter Ordner im Pressepaket", "McDSP: Produktseiten mit Interface-Ansichten",
          "Hersteller-Katalog öffnen"}},
        {"Decapitator: maker page first, shop last of the curated",
         plugin("Decapitator", "Soundtoys"),
         "",
         {"Decapitator: Herstellerbilder", "Soundtoys Produktübersicht", "Decapitator: Plugin Boutique",
          "Hersteller-Katalog öffnen"}},
        {"the user's page equal to the homepage stays once, as the user's",
         plugin("Pro-Q 3", "FabFilter"),
         "  https://www.fabfilter.com/ ",
         {"FabFilter Press Area", "Deine zugeordnete Produktseite"}},
        {"Chorus 4: the verified screenshot, press, hint, catalogue",
         plugin("Chorus 4", "Blue Cat Audio"),
         "",
         {"Blue Cat’s Chorus 4: offizieller Interface-Screenshot", "Blue Cat Audio Press Area",
          "Bekannte Produkt-Fundstelle", "Hersteller-Katalog öffnen"}},
        {"TextToSample without a maker",
         plugin("TextToSample", "Unbekannter Hersteller"),
         "",
         {"TextToSample: ursprüngliche Vorstellung"}},
    };
    for (const Case& c : cases) {
        const auto sources = ArtworkSources::references(c.plugin, c.website);
        EXPECT_EQ(titles(sources), c.expected) << c.name;
        // The set starts afresh for each case, because an address may well appear in several cases
        // and must be unique only within one result.
        std::set<std::string> seen;
        for (const auto& s : sources)
            EXPECT_TRUE(seen.insert(s.url.text).second) << c.name << ": " << s.url.text;
    }
}

TEST(ArtworkSources, EntriesCarryTheirAddressesNotesAndCheckDates) {
    const auto apb = ArtworkSources::references(plugin("APB MooTube", "McDSP"), "");
    EXPECT_EQ(apb[0].url.text, "https://www.mcdsp.com/wp-content/uploads/2020/12/"
                               "McDSP_Analog-Processing-Box_MooTube_Plugin_Flat_cropped.png");
    EXPECT_EQ(apb[1].url.text, "https://www.mcdsp.com/apb/mootube-compressor/");
    EXPECT_EQ(apb[0].checkedOn, std::optional<std::string>("2026-11-20"));
    // A check date belongs to the curated entries. The general catalogue link at the end has none,
    // and neither has the page assigned by the user further down.
    EXPECT_FALSE(apb.back().checkedOn) << "the maker's catalogue is no checked entry";

    const auto folder = ArtworkSources::references(plugin("NF575", "McDSP"), "");
    // Stops the test before index 1 is used on a list that is too short.
    ASSERT_GE(folder.size(), 2u);
    // The note names the folder inside the downloaded archive and the files in it. The link itself
    // leads to the whole archive, so the note is what guides the user to the right pictures.
    EXPECT_EQ(folder[1].note,
              "Im entpackten ZIP: McDSP Plug-ins/NF575. Dateien: NF575_Front-High-Res.png, "
              "NF575_Right Perspective+BG.png. Das ist eine geprüfte Dateiliste, keine Zusage für "
              "andere Plugin-Versionen.");
    EXPECT_EQ(folder[1].url.path, "/media/presskit/McDSP_Plug_ins_v7.zip");

    const auto own = ArtworkSources::references(plugin("Quiet Verb", "Nobody"), "https://example.org/verb");
    ASSERT_EQ(own.size(), 1u);
    EXPECT_FALSE(own[0].checkedOn);

    // A Logic plug-in's product hint points at a manual.
    const auto logic =
        ArtworkSources::references(plugin("Chorus 4", "Blue Cat Audio", PluginFormat::logic), "");
    // Searched by title because the position in the list is not the point here. The assertion
    // after it is needed before the iterator is dereferenced.
    const auto hint = std::find_if(logic.begin(), logic.end(), [](const ArtworkSource& s) {
        return s.title == "Bekannte Produkt-Fundstelle";
    });
    ASSERT_NE(hint, logic.end());
    EXPECT_EQ(hint->kind, ArtworkSourceKind::documentation);
    EXPECT_EQ(hint->note,
              "Seitentipp aus dem Produktkatalog. Das passende Interface und die Edition auf der Seite "
              "prüfen.");
}

// The result is an optional pair with the product page first and the picture second. The two last
// lookups fail for opposite reasons: a known maker with an unlisted product, and a listed product
// name under a different maker.
TEST(ArtworkSources, VerifiedPicturesExistOnlyForTheirProducts) {
    const auto chorus = ArtworkSources::checkedProductArtwork(plugin("Chorus 4", "Blue Cat Audio"));
    ASSERT_TRUE(chorus);
    EXPECT_EQ(chorus->second.text,
              "https://www.bluecataudio.com/Vault/Products/Product_Chorus/Screenshots/main.png");
    EXPECT_EQ(chorus->first.text, "https://www.bluecataudio.com/Products/Product_Chorus/");
    EXPECT_TRUE(ArtworkSources::checkedProductArtwork(plugin("APB Tape", "McDSP")));
    EXPECT_FALSE(ArtworkSources::checkedProductArtwork(plugin("APB Unknown", "McDSP")));
    EXPECT_FALSE(ArtworkSources::checkedProductArtwork(plugin("Chorus 4", "Someone Else")));
}

// Spacing in the asked name does not prevent a match, and part of a folder name can be enough. An
// alias may lead to a folder that does not contain the asked name at all, as in the second lookup,
// so callers cannot expect the two texts to resemble each other.
TEST(McDSPPressInventory, FoldersByUniqueNameElseByAlias) {
    EXPECT_EQ(McDSPPressInventory::folder("Filter Bank"), std::optional<std::string>("FilterBank"));
    EXPECT_EQ(McDSPPressInventory::folder("ML1"), std::optional<std::string>("ML4000"));
    EXPECT_EQ(McDSPPressInventory::folder("6030"), std::optional<std::string>("6030 Ultimate Compressor"));
    EXPECT_EQ(McDSPPressInventory::folder("EC300 Echo Collection"), std::optional<std::string>("EC-300"));
    EXPECT_FALSE(McDSPPressInventory::folder("Nothing Like It"));
}
