// The two makers' listing parsers: AIR's collection cards and Waves' embedded catalogue.

#include "PluginCore/Web/AIRProductCards.h"
#include "PluginCore/Web/WavesPublishedProducts.h"

#include <gtest/gtest.h>

using namespace qel;

namespace {

const URL airPage = *URL::parse("https://www.airmusictech.com/effects/creative-fx-collection-plus/");

std::string airImage(int n) {
    return "<img src=\"https://cdn.builder.io/api/v1/image/assets/card-" + std::to_string(n) + ".png\">";
}

std::string card(const std::string& title, const std::string& description, int pictures) {
    std::string images;
    for (int i = 0; i < pictures; ++i)
        images += airImage(i);
    return "<div class=\"card\"><div><p>" + title + "</p></div><div><p>" + description + "</p>" + images +
           "<button><img src=\"https://cdn.builder.io/api/v1/image/assets/button.png\"></button></div></div>";
}

const std::string description40(40, 'd');

std::string wavesPage(const std::string& json, const std::string& meta = "") {
    return meta + "<div id=\"list-data\" class=\"x\">" + json + "</div>";
}

} // namespace

TEST(AIRProductCards, TheCardTitledWithTheProduct) {
    struct Case {
        const char* what;
        std::string html;
        URL source;
        std::string expected;
        std::optional<std::string> image;
        std::optional<std::string> summary;
    } cases[] = {
        {"one card", card("AIR Chorus", description40, 2), airPage, "Chorus",
         "https://cdn.builder.io/api/v1/image/assets/card-0.png", description40},
        {"the maker's name is dropped on both sides", card("Chorus", description40, 1), airPage, "AIR Chorus",
         "https://cdn.builder.io/api/v1/image/assets/card-0.png", description40},
        {"a description of 39 is passed over", card("Chorus", std::string(39, 'd'), 1), airPage, "Chorus",
         std::nullopt, std::nullopt},
        {"1,000 characters are taken", card("Chorus", std::string(1000, 'd'), 1), airPage, "Chorus",
         "https://cdn.builder.io/api/v1/image/assets/card-0.png", std::string(1000, 'd')},
        {"1,001 are not", card("Chorus", std::string(1001, 'd'), 1), airPage, "Chorus", std::nullopt,
         std::nullopt},
        {"eight pictures are accepted", card("Chorus", description40, 8), airPage, "Chorus",
         "https://cdn.builder.io/api/v1/image/assets/card-0.png", description40},
        {"nine are not, and no larger block qualifies", card("Chorus", description40, 9), airPage, "Chorus",
         std::nullopt, std::nullopt},
        {"another collection page", card("Chorus", description40, 1),
         *URL::parse("https://www.airmusictech.com/effects/other-collection/"), "Chorus", std::nullopt,
         std::nullopt},
        {"another host", card("Chorus", description40, 1),
         *URL::parse("https://air.example.com/effects/creative-fx-collection-plus/"), "Chorus", std::nullopt,
         std::nullopt},
        {"an unmatched closing tag first is ignored", "</div>" + card("Chorus", description40, 1), airPage,
         "Chorus", "https://cdn.builder.io/api/v1/image/assets/card-0.png", description40},
        {"a block over 30,000 code units is never considered",
         "<div><p>Chorus</p><p>" + description40 + "</p>" + airImage(0) + std::string(30'000, ' ') + "</div>",
         airPage, "Chorus", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        auto products = AIRProductCards::products(c.html, c.source, c.expected);
        if (!c.image) {
            EXPECT_TRUE(products.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(products.size(), 1u) << c.what;
        EXPECT_EQ(products[0].name, c.expected) << c.what;
        EXPECT_EQ(products[0].imageURL, c.image) << c.what;
        EXPECT_EQ(products[0].summary, c.summary) << c.what;
        EXPECT_EQ(products[0].source, c.source.text) << c.what;
    }
}

TEST(WavesPublishedProducts, CatalogueEntriesOfTheProduct) {
    const URL source = *URL::parse("https://waves.com/plugins/compressors");
    const std::string json = R"([
        {"documentName":"CLA-76 Compressor","documentUrlPath":"/plugins/cla-76-compressor","skuEnabled":true,
         "skuPrice":29.99,"priceCurrency":"usd","thumb":"/thumbs/cla76.png",
         "documentPageDescription":"Classic &amp; fast."},
        {"documentName":"CLA-76 Compressor","documentUrlPath":"/plugins/cla-76-compressor","skuEnabled":true,"skuPrice":1},
        {"documentName":"CLA-76 Compressor","documentUrlPath":"https://www.waves.com/plugins/cla-76-compressor-upgrade",
         "skuName":"Upgrade","skuEnabled":true,"skuPrice":9},
        {"documentName":"Other","documentUrlPath":"https://www.waves.com/plugins/cla-76-compressor",
         "skuEnabled":true,"skuPrice":0},
        {"documentName":"CLA-76 Compressor","documentUrlPath":"https://other.example/plugins/cla-76-compressor"},
        {"documentName":"CLA-76 Compressor","documentUrlPath":"/bundles/cla-76-compressor"},
        {"documentUrlPath":"/plugins/x"}
    ])";
    auto products = WavesPublishedProducts::products(wavesPage(json), source, "CLA-76 Compressor");
    ASSERT_EQ(products.size(), 2u);
    EXPECT_EQ(products[0].source, "https://waves.com/plugins/cla-76-compressor");
    ASSERT_TRUE(products[0].price);
    EXPECT_EQ(products[0].price->amount.text(), "29.99");
    EXPECT_EQ(products[0].price->currency, "USD");
    EXPECT_EQ(products[0].imageURL, "https://waves.com/thumbs/cla76.png");
    EXPECT_EQ(products[0].summary, "Classic & fast.");
    // Same page on "www." with the page's last component naming the product, price 0: no price.
    EXPECT_EQ(products[1].source, "https://www.waves.com/plugins/cla-76-compressor");
    EXPECT_FALSE(products[1].price);

    // Prices that are not plain single prices.
    const auto priceOf = [&](const std::string& fields) {
        auto found = WavesPublishedProducts::products(
            wavesPage(R"([{"documentName":"Comp","documentUrlPath":"/plugins/comp")" + fields + "}]"), source,
            "Comp");
        EXPECT_EQ(found.size(), 1u) << fields;
        return found.empty() || !found[0].price
                   ? std::string("none")
                   : found[0].price->amount.text() + " " + found[0].price->currency;
    };
    EXPECT_EQ(priceOf(R"(,"skuEnabled":true,"skuPrice":10)"), "10 USD");
    EXPECT_EQ(priceOf(R"(,"skuEnabled":false,"skuPrice":10)"), "none");
    EXPECT_EQ(priceOf(R"(,"skuPrice":10)"), "none");
    EXPECT_EQ(priceOf(R"(,"skuEnabled":true,"skuPrice":-1)"), "none");
    EXPECT_EQ(priceOf(R"(,"skuEnabled":true,"skuPrice":10,"skuParentSKUID":7)"), "none");
    EXPECT_EQ(priceOf(R"(,"skuEnabled":true,"skuPrice":10,"skuParentSKUID":0)"), "10 USD");
    EXPECT_EQ(priceOf(R"(,"skuEnabled":true,"skuPrice":10,"skuName":"Monthly Plan")"), "none");
    EXPECT_EQ(priceOf(R"(,"skuEnabled":true,"skuPrice":10,"isProductOptions":true)"), "none");
    EXPECT_EQ(priceOf(R"(,"skuEnabled":true,"skuPrice":10,"priceCurrency":"XYZ")"), "none");
    EXPECT_EQ(priceOf(R"(,"skuEnabled":true,"skuPrice":10.50,"priceCurrency":"eur")"), "10.50 EUR");

    // The media host named by the page resolves thumbnails; a foreign one does not.
    const std::string entry =
        R"([{"documentName":"Comp","documentUrlPath":"/plugins/comp","thumb":"/t.png"}])";
    EXPECT_EQ(
        WavesPublishedProducts::products(
            wavesPage(entry, R"(<meta property="ix:host" content="waves.imgix.net">)"), source, "Comp")[0]
            .imageURL,
        "https://waves.imgix.net/t.png");
    EXPECT_EQ(WavesPublishedProducts::products(
                  wavesPage(entry, R"(<meta property="ix:host" content="evil.example">)"), source, "Comp")[0]
                  .imageURL,
              "https://waves.com/t.png");

    EXPECT_TRUE(WavesPublishedProducts::products(wavesPage(json), source, "CL").empty());
    EXPECT_TRUE(WavesPublishedProducts::products(wavesPage(json), *URL::parse("https://example.com/plugins/"),
                                                 "CLA-76 Compressor")
                    .empty());
    EXPECT_TRUE(WavesPublishedProducts::links(wavesPage(json), *URL::parse("https://example.com/plugins/"),
                                              "CLA-76 Compressor")
                    .empty());
    EXPECT_EQ(WavesPublishedProducts::links(wavesPage(json), source, "CLA-76 Compressor").size(), 2u);
    // A broken block is skipped, the next one still read.
    EXPECT_EQ(
        WavesPublishedProducts::products("<div id='efs-data'>[{]</div>" + wavesPage(entry), source, "Comp")
            .size(),
        1u);
}
