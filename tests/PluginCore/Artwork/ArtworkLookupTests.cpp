#include "PluginCore/Artwork/ArtworkLookup.h"

#include <gtest/gtest.h>
#include <thread>

using namespace qel;

namespace {

Plugin plugin(std::string name, std::string manufacturer,
              std::vector<PluginFormat> formats = {PluginFormat::vst3}) {
    Plugin p;
    p.name = std::move(name);
    p.manufacturer = std::move(manufacturer);
    p.id = p.manufacturer + "/" + p.name;
    for (auto f : formats)
        p.installations.emplace_back("/Library/" + p.id + "." + rawValue(f), f, "1.0",
                                     "com.example." + rawValue(f), std::vector<std::string>{"arm64"});
    return p;
}

WebProduct product(std::string name, std::string image,
                   std::string source = "https://shop.example.com/item") {
    return WebProduct(std::move(name), std::nullopt, std::move(image), std::move(source), std::nullopt,
                      false);
}

std::vector<std::string> imagesOf(const std::vector<WebProduct>& products) {
    std::vector<std::string> out;
    for (const auto& p : products)
        out.push_back(p.imageURL.value_or("-"));
    return out;
}

using Images = std::vector<std::string>;

} // namespace

TEST(ArtworkLookup, ResearchNames) {
    struct Case {
        const char* manufacturer;
        const char* name;
        const char* research;
    };
    const Case cases[] = {
        // General rules: maker prefixes, channel suffixes, camel case, a trailing number.
        {"Acme", "Acme: Verb", "Verb"},
        {"Acme", "AcmeVerb", "Acme Verb"}, // no separator: the prefix stays
        {"Acme", "Acme", "Acme"},
        {"Acme", "Compressor2", "Compressor 2"},
        {"Acme", "DeEsser", "De Esser"},
        {"Acme", "Reverb (Mono)", "Reverb"},
        {"Acme", "Reverb (mono -> stereo)", "Reverb"},
        {"Acme", "Reverb m->s", "Reverb"},
        {"Acme", "  Pro-Q 3 (AU) ", "Pro-Q 3"},
        {"UAD", "Universal-Audio Neve 1073", "Neve 1073"}, // the display spelling, compared normalised
        {"Acme Labs", "acme-labs -- Chorus", "Chorus"},
        // Makers with their own rules.
        {"Waves", "Q6", "Q10 Equalizer"},
        {"Waves", "C1 comp (m)", "C1 Compressor"},
        {"Waves", "L2 (2->4)", "L2 Ultramaximizer"},
        {"Waves", "API 550A (s)", "API 550"},
        {"Waves", "GTR Stomp 2", "GTR3 Stomps"},
        {"Waves", "GTRAmp2Cab", "GTR3 Amps"},
        {"Waves", "Renaissance Compressor", "Renaissance Compressor"},
        {"Waves Audio", "Q6", "Q 6"}, // the fixed names need Waves' own name
        {"HOFA", "SYS Delay", "SYSTEM Delay"},
        {"HOFA", "SYSDelay", "SYSDelay"},
        {"AIR Music Technology", "AIR Chorus", "Chorus"},
        {"AIR Music Technology", "AIRFlanger", "Flanger"},
        {"AIR Music Technology", "Airwave", "Airwave"},
        {"Blue Cat Audio", "BC Freq Analyst 2", "FreqAnalyst"},
        {"Blue Cat Audio", "Blue Cat's Chorus 4 (Mono)", "Chorus 4"},
        {"Blue Cat Audio", "BC Chorus 4 Stereo", "Chorus 4"},
        // A product family of the product hints names all its members.
        {"Acustica Audio", "Celestial 2 Stereo", "Celestial"},
        {"Acustica Audio", "Celestial ZL", "Celestial"},
        {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArtworkLookup::researchName(plugin(c.name, c.manufacturer)), c.research)
            << c.manufacturer << " | " << c.name;
}

TEST(ArtworkLookup, ResearchNamesAreRememberedPerMakerNameFormatsAndBundles) {
    auto before = ArtworkLookup::researchNames().size();
    auto p = plugin("Memo Test Verb", "Acme");
    EXPECT_EQ(ArtworkLookup::researchName(p), "Memo Test Verb");
    EXPECT_EQ(ArtworkLookup::researchName(p), "Memo Test Verb");
    EXPECT_EQ(ArtworkLookup::researchNames().size(), before + 1);
    p.installations[0].bundleID = "com.other";
    EXPECT_EQ(ArtworkLookup::researchName(p), "Memo Test Verb");
    EXPECT_EQ(ArtworkLookup::researchNames().size(), before + 2);

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
                EXPECT_EQ(ArtworkLookup::researchName(
                              plugin("Comp" + std::to_string(i), "Thread" + std::to_string(t))),
                          "Comp " + std::to_string(i));
        });
    for (auto& t : threads)
        t.join();
}

TEST(ArtworkLookup, CandidatesNeedAPublicPictureThatNamesTheProduct) {
    const auto verb = plugin("Acme Verb", "Acme");
    const std::vector<WebProduct> products{
        product("Verb", "https://cdn.example.com/img/verb.png"),                // name in the address
        product("Verb", "http://cdn.example.com/img/verb-http.png"),            // not https
        product("Verb", "https://cdn.example.com/img/verb.png?x", "file:///x"), // page not public
        product("Verb", "https://cdn.example.com/img/verb-logo.png"),           // rejected word
        product("Verb", "https://cdn.example.com/banner-ad/verb-wide.png"),
        product("Verb", "https://cdn.example.com/img/verb-free.png"), // another edition
        product("Verb", "https://cdn.example.com/img/unrelated.png"), // nothing ties it to the product
        product("Verb", "https://cdn.example.com/img/a1.png",
                "https://acme.example.com/products/verb"), // page score
        product("Other", "https://cdn.example.com/img/a2.png",
                "https://acme.example.com/products/verb"), // title differs
        WebProduct("Verb", std::nullopt, std::nullopt, "https://shop.example.com/", std::nullopt, false),
    };
    EXPECT_EQ(imagesOf(ArtworkLookup::candidates(products, verb)),
              (Images{"https://cdn.example.com/img/verb.png", "https://cdn.example.com/img/a1.png"}));
}

TEST(ArtworkLookup, CandidatesAreRankedAndEachPictureCountsOnce) {
    const auto verb = plugin("Verb", "Acme");
    const std::vector<WebProduct> products{
        product("Verb Bundle", "https://cdn.example.com/verb/banner.png"),          // 0 - 80
        product("Acme Verb", "https://cdn.example.com/verb/plain.png"),             // 0
        product("Verb", "https://cdn.example.com/verb/hero/screenshot.png"),        // 25 + 80 - 80
        product("Verb", "https://cdn.example.com/verb/1200/gui.png"),               // 25 + 30
        product("Verb", "https://cdn.example.com/verb/photo-l-min.png"),            // 25
        product("Verb", "https://cdn.example.com/verb/photo-s-min.png?screenshot"), // same picture: dropped
        product("Verb", "https://cdn.example.com/verb/interface.png"),              // 25 + 80
    };
    EXPECT_EQ(
        imagesOf(ArtworkLookup::candidates(products, verb)),
        (Images{"https://cdn.example.com/verb/interface.png", "https://cdn.example.com/verb/1200/gui.png",
                "https://cdn.example.com/verb/hero/screenshot.png",
                "https://cdn.example.com/verb/photo-l-min.png", "https://cdn.example.com/verb/plain.png",
                "https://cdn.example.com/verb/banner.png"}));
}

TEST(ArtworkLookup, CandidatesOfShortNamesAndVersions) {
    EXPECT_TRUE(
        ArtworkLookup::candidates({product("EQ", "https://cdn.example.com/eq.png")}, plugin("EQ", "Acme"))
            .empty());
    // Without Logic the version goes from the wanted name; the picture may not name another version.
    const std::vector<WebProduct> products{
        product("Space Designer", "https://cdn.example.com/space-designer.png"),
        product("Space Designer", "https://cdn.example.com/space-designer-2/a.png"),
        product("Space Designer", "https://cdn.example.com/space-designer-3/b.png"),
    };
    EXPECT_EQ(imagesOf(ArtworkLookup::candidates(products, plugin("Space Designer 2", "Acme"))),
              (Images{"https://cdn.example.com/space-designer.png",
                      "https://cdn.example.com/space-designer-2/a.png"}));
    EXPECT_EQ(imagesOf(ArtworkLookup::candidates(products,
                                                 plugin("Space Designer 2", "Acme", {PluginFormat::logic}))),
              (Images{"https://cdn.example.com/space-designer-2/a.png"}));
}

TEST(ArtworkLookup, CandidatesByMakerProofs) {
    // The maker's own site vouches for a picture checked for this product.
    auto checked = product("Pro-Q 3", "https://cdn.other.com/a.png", "https://fabfilter.com/x");
    checked.verifiedImageProduct = "Pro-Q 3";
    auto unchecked = product("Pro-Q 3", "https://cdn.other.com/b.png", "https://fabfilter.com/x");
    auto foreign = checked;
    foreign.imageURL = "https://cdn.other.com/c.png";
    foreign.source = "https://shop.example.com/x";
    EXPECT_EQ(
        imagesOf(ArtworkLookup::candidates({checked, unchecked, foreign}, plugin("Pro-Q 3", "FabFilter"))),
        (Images{"https://cdn.other.com/a.png"}));

    // Logic's guide figures (a maker without a homepage, so that only the guide vouches).
    auto figure = product("Figure", "https://help.apple.com/assets/fig1.png",
                          "https://support.apple.com/en-us/guide/logicpro/abc/mac");
    figure.verifiedImageProduct = "ChromaVerb";
    auto elsewhere = figure;
    elsewhere.imageURL = "https://images.example.com/fig2.png";
    EXPECT_EQ(imagesOf(ArtworkLookup::candidates({figure, elsewhere},
                                                 plugin("ChromaVerb", "Logic Team", {PluginFormat::logic}))),
              (Images{"https://help.apple.com/assets/fig1.png"}));

    // Blue Cat's Chorus 4 takes only the interface shots on the maker's host.
    const auto chorus = plugin("BC Chorus 4", "Blue Cat Audio");
    EXPECT_EQ(
        imagesOf(ArtworkLookup::candidates(
            {product("Chorus 4",
                     "https://bluecataudio.com/Vault/Products/Product_Chorus/Screenshots/chorus4.png"),
             product("Chorus 4", "https://cdn.example.com/chorus4.png"),
             product("Chorus 4", "https://www.bluecataudio.com/Vault/Products/Product_Flanger/chorus4.png")},
            chorus)),
        (Images{"https://bluecataudio.com/Vault/Products/Product_Chorus/Screenshots/chorus4.png"}));
    EXPECT_EQ(imagesOf(ArtworkLookup::candidates(
                  {product("FreqAnalyst", "https://cdn.example.com/product_freqanalystpro/freqanalyst.png"),
                   product("FreqAnalyst", "https://cdn.example.com/product_freqanalyst/freqanalyst.png")},
                  plugin("BC Freq Analyst 2", "Blue Cat Audio"))),
              (Images{"https://cdn.example.com/product_freqanalyst/freqanalyst.png"}));
}

TEST(ArtworkLookup, DisplayCandidatesPutPredecessorPicturesLast) {
    auto old = product("Unrelated", "https://cdn.example.com/logo.png");
    old.isPreviousVersionArtwork = true;
    const std::vector<WebProduct> products{old, product("Verb", "https://cdn.example.com/verb/plain.png"),
                                           product("Verb", "https://cdn.example.com/verb/screenshot.png")};
    EXPECT_EQ(imagesOf(ArtworkLookup::displayCandidates(products, plugin("Verb", "Acme"))),
              (Images{"https://cdn.example.com/verb/screenshot.png", "https://cdn.example.com/verb/plain.png",
                      "https://cdn.example.com/logo.png"}));
}

TEST(ArtworkLookup, PreviousVersionName) {
    using Name = std::optional<std::string>;
    EXPECT_EQ(ArtworkLookup::previousVersionName(plugin("Pro-Q 3", "FabFilter")), Name("Pro-Q 2"));
    EXPECT_EQ(ArtworkLookup::previousVersionName(plugin("Verb 20", "Acme")), Name("Verb 19"));
    EXPECT_EQ(ArtworkLookup::previousVersionName(plugin("Verb2", "Acme")), Name("Verb 1"));
    for (const char* name : {"Verb 1", "Verb 21", "Verb", "Verb 2.1", "Verb 99999999999999999999"})
        EXPECT_EQ(ArtworkLookup::previousVersionName(plugin(name, "Acme")), std::nullopt) << name;
    EXPECT_EQ(ArtworkLookup::previousVersionName(plugin("Verb 3", "Acme", {PluginFormat::logic})),
              std::nullopt);
}

TEST(ArtworkLookup, PreviousVersionArtworkComesFromTheMakersSite) {
    const auto proQ = plugin("Pro-Q 3", "FabFilter");
    const std::string page = "https://www.fabfilter.com/products/pro-q-2-equalizer-plug-in";
    const std::vector<WebProduct> products{
        product("Pro-Q 2 · Bildvorschlag", "https://www.fabfilter.com/images/pro-q-2/screenshot.png", page),
        product("FabFilter Pro-Q 2", "https://fabfilter.com/images/pro-q-2/shot.png", page),
        product("Pro-Q 2", "https://cdn.example.com/pro-q-2/shot.png", page),          // other site
        product("Pro-Q 2", "https://www.fabfilter.com/images/pro-q-2/logo.png", page), // rejected word
        product("Pro-Q 2", "https://www.fabfilter.com/images/pro-q-3/shot.png", page), // the current version
        product("Pro-Q 2", "https://www.fabfilter.com/images/shot.png", page),         // no version named
        product("Pro-Q 2", "https://www.fabfilter.com/images/pro-q-2-lite/shot.png", page), // another edition
        product("Pro-Q 2", "https://www.fabfilter.com/images/pro-q-2/shot.png",
                "https://www.fabfilter.com/support/manual"), // page not about the product
        product("Saturn 2", "https://www.fabfilter.com/images/pro-q-2/shot.png", page),
    };
    const auto found = ArtworkLookup::previousVersionArtwork(products, proQ);
    EXPECT_EQ(imagesOf(found), (Images{"https://www.fabfilter.com/images/pro-q-2/screenshot.png",
                                       "https://fabfilter.com/images/pro-q-2/shot.png"}));
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].name, "Pro-Q 2 · Bildvorschlag");
    EXPECT_EQ(found[0].source, page);
    EXPECT_TRUE(found[0].isPreviousVersionArtwork);
    EXPECT_FALSE(found[0].price || found[0].summary || found[0].isFree || found[0].verifiedImageProduct);

    EXPECT_TRUE(ArtworkLookup::previousVersionArtwork(products, plugin("Pro-Q", "FabFilter")).empty());
    EXPECT_TRUE(ArtworkLookup::previousVersionArtwork(products, plugin("Pro-Q 3", "Nobody Known")).empty());
}
