#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Support/Regex.h"

#include <gtest/gtest.h>
#include <set>

using namespace qel;

namespace {

// The product name is the same for every maker, so differing results come from the manufacturer
// alone.
Plugin pluginBy(std::string manufacturer) {
    Plugin p;
    p.name = "Something";
    p.manufacturer = std::move(manufacturer);
    return p;
}

// Matches only an https address with a slash after its host, and gives an empty string otherwise.
// The site table test relies on this: an address without that slash has no dot in its result and
// fails.
std::string hostOf(const std::string& address) {
    static const Regex host("^https://([^/]+)/");
    auto m = host.firstMatch(address);
    return m ? *m->group(1) : std::string();
}

} // namespace

// The name is first reduced to lower-case letters and digits without accents, and only then looked
// up as an alias. A company suffix is not stripped by rule: it disappears only where the alias
// table holds the longer key, which is why one LLC name below keeps its suffix. A name of nothing
// but punctuation ends up as the empty key.
TEST(ManufacturerSources, CanonicalKeyFollowsOneAliasHop) {
    struct Case {
        const char* name;
        const char* key;
    };
    const Case cases[] = {
        {"Universal Audio", "universalaudio"},
        {"UAD", "universalaudio"},
        {"uaudio", "universalaudio"},
        {"Native Instruments GmbH", "nativeinstruments"},
        {"Acon Digital AS", "acondigital"},
        {"ACON", "acondigital"},
        {"Wizoo", "airmusictech"},
        {"AIR Music Technology", "airmusictech"},
        {"Valhalla DSP, LLC", "valhalladspllc"}, // not an alias: the plain normalised name
        {"Valhalla DSP", "valhalla"},
        {"Waves Audio", "waves"},
        {"Antares", "antarestech"},
        // Rows the table does not hold: the plain normalised names.
        {"Antares Audio Technologies", "antaresaudiotechnologies"},
        {"Black Salt Audio", "blacksaltaudio"},
        {"FabFilter", "fabfilter"},
        {"Sonnox Oxford", "sonnoxoxford"},
        {"Crème Audio", "cremeaudio"},
        {"", ""},
        {" — ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ManufacturerSources::canonicalKey(c.name), c.key) << c.name;

    // No alias target is itself an alias, so one hop is all there is.
    for (const auto& [alias, target] : ManufacturerSources::aliases()) {
        // canonicalKey would stop halfway if a target were an alias too, and two spellings of one
        // maker could then get different keys.
        EXPECT_EQ(ManufacturerSources::aliases().count(target), 0u) << target;
        // Look-ups use normalised names, so an alias stored in any other form would not be found.
        EXPECT_EQ(Plugin::normalized(alias), alias) << alias;
    }
}

// The name goes through the canonical key to a display spelling, so case, hyphens and aliases all
// lead to the same text. Without such a spelling the argument comes back exactly as given, even
// with the trailing blank of one row below.
TEST(ManufacturerSources, CanonicalNameUsesTheDisplaySpellingOrKeepsTheArgument) {
    struct Case {
        const char* name;
        const char* display;
    };
    const Case cases[] = {
        {"acon digital", "Acon Digital"},
        {"ACON-DIGITAL", "Acon Digital"},
        {"Acon Digital AS", "Acon Digital"},
        {"UAD", "Universal Audio"},
        {"Wizoo", "AIR Music Technology"},
        {"Digidesign", "Avid"},
        {"mcdsp", "McDSP"},
        {"Melda Production AS", "MeldaProduction"},
        {"A1AUDIO.de", "A1Audio"},
        {"Bomb Factory", "Bomb Factory"},
        {"fabFilter ", "fabFilter "},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ManufacturerSources::canonicalName(c.name), c.display) << c.name;
}

// The name is taken to its canonical key first, and the aliases of that key are added. Asking by
// an alias therefore returns the whole group, the alias itself included. Sorting makes the result
// independent of the name used.
TEST(ManufacturerSources, EquivalentKeysAreTheKeyAndItsAliasesSorted) {
    EXPECT_EQ(ManufacturerSources::equivalentKeys("Acon"),
              (std::vector<std::string>{"acon", "acondigital", "acondigitalas"}));
    EXPECT_EQ(ManufacturerSources::equivalentKeys("UAD"),
              (std::vector<std::string>{"uad", "uaudio", "universalaudio"}));
    EXPECT_EQ(ManufacturerSources::equivalentKeys("FabFilter"), (std::vector<std::string>{"fabfilter"}));
    // A name without letters or digits gives an empty list, not a list holding an empty key.
    EXPECT_TRUE(ManufacturerSources::equivalentKeys("").empty());
    EXPECT_TRUE(ManufacturerSources::equivalentKeys("!!").empty());
}

TEST(ManufacturerSources, SiteTableKeepsItsPathsAndSharedHosts) {
    const auto& sites = ManufacturerSources::sites();
    // The exact count makes an added or lost row show up here, so it has to change together with
    // the table.
    EXPECT_EQ(sites.size(), 42u);
    for (const auto& [key, address] : sites) {
        EXPECT_TRUE(address.starts_with("https://")) << key;
        EXPECT_NE(hostOf(address).find('.'), std::string::npos) << key;
    }
    // Some makers share a page on purpose. explicitlyDifferentManufacturers depends on these equal
    // addresses to treat them as one.
    EXPECT_EQ(sites.at("avid"), sites.at("digidesign"));
    EXPECT_EQ(sites.at("avid"), sites.at("bombfactory"));
    EXPECT_TRUE(sites.at("avid").ends_with("/plugins"));
    EXPECT_EQ(sites.at("lindellaudio"), sites.at("pluginalliance"));
    EXPECT_EQ(hostOf(sites.at("apple")), hostOf(sites.at("applelogicpro")));
    EXPECT_TRUE(sites.at("applelogicpro").ends_with("/guide/logicpro/welcome/mac"));
    EXPECT_TRUE(sites.at("bluecataudio").ends_with("/Products/"));
    EXPECT_TRUE(sites.at("hofa").ends_with("/en/"));

    // Apart from the three groups, every row has a host of its own.
    const std::set<std::string> grouped{"digidesign", "bombfactory", "pluginalliance", "applelogicpro"};
    std::set<std::string> hosts;
    for (const auto& [key, address] : sites) {
        if (grouped.count(key))
            continue;
        EXPECT_TRUE(hosts.insert(ManufacturerSources::siteKey(hostOf(address))).second) << key;
    }

    EXPECT_EQ(ManufacturerSources::site("waves"), sites.at("waves"));
    EXPECT_EQ(ManufacturerSources::site("Waves"), std::nullopt); // keys are exact
}

// A yes needs a known site on both sides, so false means "not known to differ" and not "the same
// maker". The last two checks pair a maker in the table with one that has no row, in either order.
TEST(ManufacturerSources, ExplicitlyDifferentOnlyWhenBothSitesAreKnownAndDiffer) {
    EXPECT_FALSE(ManufacturerSources::explicitlyDifferentManufacturers("Avid", "Digidesign"));
    EXPECT_FALSE(ManufacturerSources::explicitlyDifferentManufacturers("Lindell Audio", "Plugin Alliance"));
    EXPECT_FALSE(ManufacturerSources::explicitlyDifferentManufacturers("Apple", "Apple Logic Pro"));
    EXPECT_TRUE(ManufacturerSources::explicitlyDifferentManufacturers("FabFilter", "Waves"));
    EXPECT_TRUE(ManufacturerSources::explicitlyDifferentManufacturers("UAD", "Softube AB"));
    EXPECT_FALSE(ManufacturerSources::explicitlyDifferentManufacturers("FabFilter", "Sonnox"));
    EXPECT_FALSE(ManufacturerSources::explicitlyDifferentManufacturers("Sonnox", "Waves"));
}

TEST(ManufacturerSources, SameSiteIgnoresCaseAndOneLeadingWww) {
    EXPECT_TRUE(ManufacturerSources::sameSiteHosts("WWW.FabFilter.com", "fabfilter.com"));
    EXPECT_TRUE(ManufacturerSources::sameSiteHosts("", ""));
    EXPECT_FALSE(ManufacturerSources::sameSiteHosts("shop.fabfilter.com", "www.fabfilter.com"));
    EXPECT_FALSE(ManufacturerSources::sameSiteHosts("www.www.example.com", "example.com"));
    EXPECT_EQ(ManufacturerSources::siteKey("www.www.Example.com"), "www.example.com");
}

// Scheme, path and query play no part in the comparison, so http and https addresses on one host
// match.
TEST(ManufacturerSources, SameSiteOfTwoAddresses) {
    auto url = [](const char* text) { return *URL::parse(text); };
    EXPECT_TRUE(
        ManufacturerSources::sameSite(url("https://WWW.FabFilter.com/a"), url("http://fabfilter.com/b?x")));
    EXPECT_FALSE(
        ManufacturerSources::sameSite(url("https://shop.fabfilter.com/"), url("https://fabfilter.com/")));
    // Two addresses without a host count as one site.
    EXPECT_TRUE(ManufacturerSources::sameSite(url("mailto:a@b.c"), url("urn:isbn:1")));
    // A missing host equals only another missing one; the b.c inside the mail address is not taken
    // for a host.
    EXPECT_FALSE(ManufacturerSources::sameSite(url("mailto:a@b.c"), url("https://b.c/")));
}

// homepage asks the table first and turns to metadataURL only for a maker without a row. The
// plug-in's own address is accepted only in a narrow form, and anything else gives no page at all.
TEST(ManufacturerSources, HomepageFromTheSiteTableElseTheMakersOwnAddress) {
    auto withSite = [](std::string manufacturer, std::optional<std::string> website) {
        Plugin p = pluginBy(std::move(manufacturer));
        p.manufacturerWebsite = std::move(website);
        return p;
    };
    // A missing address becomes "-", which no real address can equal, so one string comparison
    // covers both outcomes.
    auto text = [](const std::optional<URL>& url) { return url ? url->text : std::string("-"); };

    // A maker of the table gets its table page, whatever the plug-in says.
    EXPECT_EQ(text(ManufacturerSources::homepage(withSite("Digidesign", "https://digidesign.example/"))),
              ManufacturerSources::sites().at("avid"));
    EXPECT_EQ(text(ManufacturerSources::homepage(pluginBy("UAD"))),
              ManufacturerSources::sites().at("universalaudio"));
    EXPECT_TRUE(ManufacturerSources::homepage(pluginBy("Waves"))->text.ends_with("/plugins"));

    struct Case {
        std::optional<std::string> website;
        const char* expected;
    };
    // An http address is raised to https while the host keeps its spelling. Local names, numeric
    // hosts, embedded credentials, other schemes and surrounding blanks are refused, not repaired.
    const Case cases[] = {
        {"http://www.sonnox.com/plugins", "https://www.sonnox.com/plugins"},
        {"HTTP://Sonnox.com", "https://Sonnox.com"},
        {"https://www.sonnox.com/", "https://www.sonnox.com/"},
        {std::nullopt, "-"},
        {"www.sonnox.com", "-"},           // no scheme
        {"//www.sonnox.com/", "-"},        // no scheme either
        {" https://www.sonnox.com/", "-"}, // not an address as written
        {"ftp://www.sonnox.com/", "-"},
        {"http://localhost/", "-"},
        {"http://192.168.1.10/", "-"},
        {"https://user:pw@www.sonnox.com/", "-"},
        {"", "-"},
    };
    for (const auto& c : cases) {
        // This maker has no row in the table, so both functions have to give the same answer for
        // every address.
        Plugin p = withSite("Sonnox", c.website);
        EXPECT_EQ(text(ManufacturerSources::metadataURL(p)), c.expected) << c.website.value_or("(none)");
        EXPECT_EQ(text(ManufacturerSources::homepage(p)), c.expected) << c.website.value_or("(none)");
    }
}

// The choice is made by canonical key, so aliases get the pages too, while a name that merely
// begins with the same three letters gets none.
TEST(ManufacturerSources, ComponentSourcesOnlyForAIR) {
    for (const char* maker : {"AIR Music Technology", "AIR", "Wizoo", "airmusictech"}) {
        auto pages = ManufacturerSources::componentSources(pluginBy(maker));
        // This must stop the test on failure, because the next lines index both entries.
        ASSERT_EQ(pages.size(), 2u) << maker;
        EXPECT_TRUE(pages[0].ends_with("/effects/creative-fx-collection-plus/"));
        EXPECT_TRUE(pages[1].ends_with("/effects/air-creative-fx-collection-2/"));
        // The component pages have to stay on the host in the maker's table row.
        EXPECT_EQ(hostOf(pages[0]), hostOf(ManufacturerSources::sites().at("airmusictech")));
    }
    for (const char* maker : {"Akai Professional", "Waves", "", "Airwindows"})
        EXPECT_TRUE(ManufacturerSources::componentSources(pluginBy(maker)).empty()) << maker;
}

// The score measures how surely a link leads to the product, with 0 for no match. A path that
// names it gives 100, and 95 on a side page such as support. If only the label names it, the
// values are 95 and 90. A last path component equal to the name without its version gives 88, so a
// bare page for version 3.1 still counts, but below a label with the full name.
TEST(ManufacturerSources, ScoreOfLinksForAProduct) {
    struct Case {
        const char* path;
        const char* label;
        const char* product;
        int score;
    };
    // Versions are compared as whole numbers, so 3 does not match 30. Words such as upgrade,
    // bundle or free in the path reject the link unless the product's own name contains them. A
    // name without a version accepts a path that has one. The fallback needs more than two
    // characters once the version is gone: "AB 2" leaves "ab" and scores 0.
    const Case cases[] = {
        {"/products/pro-q-3/", "", "Pro-Q 3", 100},
        {"/products/pro-q-3/support", "", "Pro-Q 3", 95},
        {"/products/pro-q-30/", "", "Pro-Q 3", 0},               // 3 does not match 30
        {"/products/pro-q-30/", "Pro-Q 3", "Pro-Q 3", 95},       // but the label names it
        {"/products/pro-q-30/manual", "Pro Q 3", "Pro-Q 3", 90}, // label match on a side page
        {"/products/other/", "", "Pro-Q 3", 0},
        {"/support/other/", "", "Pro-Q 3", 0}, // no base, no fallback either
        {"/products/pro-q-3-upgrade/", "", "Pro-Q 3", 0},
        {"/products/pro-q-3-upgrade/", "", "Pro-Q 3 Upgrade", 100},
        {"/bundles/mixing-bundle/pro-q-3", "", "Pro-Q 3", 0},
        {"/products/ashfree/", "", "Ash", 0}, // the free edition of another product
        {"/products/freeze-free/", "", "Freeze Free", 100},
        {"/products/saturn-2/", "", "Saturn", 100},
        // Version fallback: the last path component names the product without its version.
        {"/products/timeless/", "Timeless", "Timeless 3", 88},
        {"/products/timeless/", "Timeless 3", "Timeless 3", 95},
        {"/products/timeless/", "", "Timeless 3.1", 88},
        {"/products/timeless/extra", "", "Timeless 3", 0},
        {"/products/ab/", "", "AB 2", 0}, // remainder too short
        // Percent escapes are decoded; a broken escape leaves the path as written.
        {"/products/pro%2Dq%203/", "", "Pro-Q 3", 100},
        {"/products/caf%C3%A9-delay/", "", "Café Delay", 100},
        {"/products/ozone%zz9/", "", "Ozone 9", 0},
        {"/products/ozone%zz/", "", "Ozone", 100},
        // Names of at most two characters need the label.
        {"/products/c4/", "", "C4", 0},
        {"/products/c4/", "C 4", "C4", 100},
        {"/products/x/", "", "", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ManufacturerSources::score(c.path, c.label, c.product), c.score)
            << c.path << " | " << c.label << " | " << c.product;
}

TEST(ManufacturerSources, CatalogueLinksOfAPage) {
    const qel::URL home = *qel::URL::parse("https://www.maker.example/en/");
    const std::string html = R"(<a href="/en/products/new">New</a><a href="/login?next=/plugins">Login</a>
        <a href="/cart/plugins">Cart</a><a href="/my-account/plugins">Mine</a><a href="https://other.example/plugins">x</a>
        <a href="/shop#top">Shop anchor</a><a href="/downloads/plugins">DL</a><a href="https://maker.example/plugins">All</a>
        <a href="/en/products/new">Again</a><a href="/en/software/more">More</a><a href="/en/effects/">Effects</a>)";
    std::vector<std::string> links;
    for (const auto& url : qel::ManufacturerSources::catalogueLinks(html, home))
        links.push_back(url.text);
    EXPECT_EQ(links, (std::vector<std::string>{"https://maker.example/plugins",
                                               "https://www.maker.example/en/effects/",
                                               "https://www.maker.example/en/products/new"}));
}

TEST(ManufacturerSources, ProductAndRelatedLinksOfAPage) {
    const qel::URL page = *qel::URL::parse("https://maker.example/plugins/comp-3");
    // The second link is kept for its label, which is read through the nested span, and the last
    // for the name without its version. The manual is dropped as a PDF, and the two language links
    // although their paths name the product. Comp 30 fails as another version.
    const std::string html = R"(
        <a href="/p/comp-3-guide">Guide</a>
        <a href="/p/other"><span>Comp 3</span></a>
        <a href="/p/comp-3.pdf">Manual</a>
        <a href="/de/p/comp-3" hreflang="de">Deutsch</a>
        <a href="/p/comp-3" class="nav language-link">EN</a>
        <a href="/p/comp-30">Comp 30</a>
        <a href="/p/comp">Comp</a>)";
    std::vector<std::string> links;
    for (const auto& url : qel::ManufacturerSources::productLinks(html, page, "Comp 3"))
        links.push_back(url.text);
    EXPECT_EQ(links,
              (std::vector<std::string>{"https://maker.example/p/comp-3-guide",
                                        "https://maker.example/p/other", "https://maker.example/p/comp"}));

    // Here the page looks for further pages about the same product. The page itself, a repeat, a
    // PDF, a cart query, the free edition and the online guide are dropped. Screenshots under the
    // name without its version are kept, and so is the general shop page, which does not name the
    // product.
    const std::string related = R"(
        <a href="/plugins/comp-3">Itself</a>
        <a href="/plugins/comp-3/gallery">Gallery</a>
        <a href="/plugins/comp-3/gallery">Again</a>
        <a href="/plugins/comp-3/pricing.pdf">Pricing</a>
        <a href="/plugins/comp-3/buy?cart=1">Buy</a>
        <a href="/plugins/comp-3-free/screenshots">Free</a>
        <a href="/plugins/comp/screenshots">Shots</a>
        <a href="/shop">Shop</a>
        <a href="/plugins/comp-3/online-guide">Guide</a>)";
    // The vector is used again, and without this the three product links from above would still
    // lead the result.
    links.clear();
    for (const auto& url : qel::ManufacturerSources::relatedProductLinks(related, page, "Comp 3"))
        links.push_back(url.text);
    EXPECT_EQ(links, (std::vector<std::string>{"https://maker.example/plugins/comp-3/gallery",
                                               "https://maker.example/plugins/comp/screenshots",
                                               "https://maker.example/shop"}));
}
