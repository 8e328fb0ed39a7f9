// Product page parsing over hand-written pages: structured data, meta tags, catalogue prices,
// descriptions and the picture ranking.

#include "PluginCore/Web/ProductPage.h"

#include <gtest/gtest.h>

using namespace qel;

namespace {

const URL page = *URL::parse("https://maker.example/products/comp-3/");

// One line per record: name | price | picture | summary | free.
std::vector<std::string> lines(const std::vector<WebProduct>& products) {
    std::vector<std::string> out;
    for (const auto& p : products)
        out.push_back(p.name + " | " + (p.price ? p.price->amount.text() + " " + p.price->currency : "-") +
                      " | " + p.imageURL.value_or("-") + " | " + p.summary.value_or("-") + " | " +
                      (p.isFree ? "free" : "paid"));
    return out;
}

std::vector<std::string> parsed(const std::string& html, std::optional<std::string> expected = std::nullopt) {
    return lines(ProductPage::parse(html, page, expected));
}

std::string ld(const std::string& json) {
    return "<script type=\"application/ld+json\">" + json + "</script>";
}

} // namespace

TEST(ProductPageParse, StructuredOffers) {
    struct Case {
        const char* what;
        std::string html;
        std::optional<std::string> expected;
        std::vector<std::string> records;
    } cases[] = {
        {"two offers in two currencies",
         ld(R"({"@type":"Product","name":"Comp 3","image":"/i/c.png","offers":[
              {"price":"49.00","priceCurrency":"USD"},{"price":45,"priceCurrency":"eur"}]})"),
         "Comp 3",
         {"Comp 3 | 49.00 USD | https://maker.example/i/c.png | - | paid",
          "Comp 3 | 45 EUR | https://maker.example/i/c.png | - | paid"}},
        {"an aggregate offer alone gives an unpriced record",
         ld(R"({"@type":["Thing","Product"],"name":"Comp 3","offers":{"@type":"AggregateOffer","price":"10","priceCurrency":"USD"}})"),
         std::nullopt,
         {"Comp 3 | - | - | - | paid"}},
        {"a number price is read through its decimal text",
         ld(R"({"@type":"Product","name":"Comp 3","offers":{"price":19.5,"priceCurrency":"CHF"}})"),
         std::nullopt,
         {"Comp 3 | 19.5 CHF | - | - | paid"}},
        {"an offer's priceSpecification block stands in",
         ld(R"({"@type":"Product","name":"Comp 3","offers":{"priceSpecification":{"price":"29.90","priceCurrency":"GBP"}}})"),
         std::nullopt,
         {"Comp 3 | 29.90 GBP | - | - | paid"}},
        {"a currency sign is no currency code",
         ld(R"({"@type":"Product","name":"Comp 3","offers":{"price":"29","priceCurrency":"€"}})"),
         std::nullopt,
         {"Comp 3 | - | - | - | paid"}},
        {"@graph and mainEntity are walked, offers and item lists are not",
         ld(R"({"@graph":[{"@type":"WebPage","mainEntity":{"@type":"SoftwareApplication","name":"Comp 3"}},
               {"@type":"ItemList","itemListElement":[{"@type":"Product","name":"Hidden"}]}]})"),
         std::nullopt,
         {"Comp 3 | - | - | - | paid"}},
        {"another product on the page is left out",
         ld(R"({"@type":"Product","name":"Comp 30","offers":{"price":"9","priceCurrency":"USD"}})"),
         "Comp 3",
         {}},
        {"further pictures become suggestions, other versions left out",
         ld(R"({"@type":"Product","name":"Comp 3","image":["/a.png","/b.png",{"url":"/c.png"},"/comp-4-box.png",
               "/d.png","/e.png","/f.png","/g.png","/h.png","/i.png"]})"),
         std::nullopt,
         {"Comp 3 | - | https://maker.example/a.png | - | paid",
          "Comp 3 · Bildvorschlag | - | https://maker.example/b.png | - | paid",
          "Comp 3 · Bildvorschlag | - | https://maker.example/c.png | - | paid",
          "Comp 3 · Bildvorschlag | - | https://maker.example/d.png | - | paid",
          "Comp 3 · Bildvorschlag | - | https://maker.example/e.png | - | paid",
          "Comp 3 · Bildvorschlag | - | https://maker.example/f.png | - | paid",
          "Comp 3 · Bildvorschlag | - | https://maker.example/g.png | - | paid"}},
        {"a block that is not JSON is skipped",
         ld("{not json") + ld(R"({"@type":"Product","name":"Comp 3"})"),
         std::nullopt,
         {"Comp 3 | - | - | - | paid"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parsed(c.html, c.expected), c.records) << c.what;
}

TEST(ProductPageParse, MetaAndMicrodataPrices) {
    struct Case {
        const char* what;
        std::string html;
        std::vector<std::string> records;
    } cases[] = {
        {"a title alone gives nothing", "<title>Comp 3</title>", {}},
        {"a picture makes a meta record",
         R"(<title>Comp 3</title><meta property="og:image" content="/og.png">)",
         {"Comp 3 | - | https://maker.example/og.png | - | paid"}},
        {"price meta with its currency",
         R"(<meta property="og:title" content="Comp 3"><meta property="product:price:amount" content="59,00">
            <meta property="product:price:currency" content="usd">)",
         {"Comp 3 | 59.00 USD | - | - | paid"}},
        {"microdata once",
         R"(<div itemtype="https://schema.org/Product"><meta itemprop="name" content="Comp 3">
            <meta itemprop="price" content="12.50"><meta itemprop="priceCurrency" content="EUR"></div>)",
         {"Comp 3 | 12.50 EUR | - | - | paid"}},
        {"microdata twice gives no record",
         R"(<div itemtype="https://schema.org/Product"></div><div itemtype="https://schema.org/Product">
            <meta itemprop="name" content="Comp 3"><meta itemprop="price" content="12.50">
            <meta itemprop="priceCurrency" content="EUR"></div>)",
         {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parsed(c.html), c.records) << c.what;
}

TEST(ProductPageParse, CataloguePricesAndDescriptions) {
    const std::string catalogue = R"(
        <article><h2>Comp 3 <small>new</small></h2><span class="shop-price">€</span><span class="shop-price"> 39,90 </span></article>
        <article><h2>Comp 3 Bundle</h2><span class="shop-price">€</span><span class="shop-price">99</span></article>
        <article><h3>Comp 3</h3><span class="shop-price">¥</span><span class="shop-price">99</span></article>)";
    EXPECT_EQ(lines(ProductPage::cataloguePrices(catalogue, page, std::string("Comp 3"))),
              std::vector<std::string>{"Comp 3 new | 39.90 EUR | - | - | paid"});
    EXPECT_TRUE(ProductPage::cataloguePrices(catalogue, page, std::nullopt).empty());

    const std::string filler(60, 'x');
    const std::string named = "Vintage Comp is a free plugin with a warm tone " + filler;
    EXPECT_EQ(ProductPage::namedProductParagraph("<main><p>" + named + "</p></main>", "Vintage Comp"), named);
    EXPECT_EQ(ProductPage::namedProductParagraph("<p>Vintage Comp is short.</p>", "Vintage Comp"),
              std::nullopt);
    EXPECT_EQ(ProductPage::namedProductParagraph("<p>" + named + " newsletter</p>", "Vintage Comp"),
              std::nullopt);
    const std::string longText = "Vintage Comp " + std::string(1187, 'y');
    EXPECT_EQ(ProductPage::namedProductParagraph("<p>" + longText + "</p>", "Vintage Comp")->size(), 900u);
    EXPECT_EQ(ProductPage::namedProductParagraph("<p>" + longText + "z</p>", "Vintage Comp"), std::nullopt);

    // The paragraph names the product and says it is free.
    EXPECT_EQ(parsed("<title>Vintage Comp</title><p>" + named + "</p>", std::string("Vintage Comp")),
              std::vector<std::string>{"Vintage Comp | - | - | " + named + " | free"});
    // A meta description serves the expected product only under a title that names it.
    EXPECT_EQ(
        parsed(
            R"(<title>Comp</title><meta name="description" content="Fast &amp; warm. It is freeware, free trial.">)",
            std::string("Comp 3")),
        std::vector<std::string>{"Comp | - | - | Fast & warm. It is freeware, free trial. | paid"});
    EXPECT_TRUE(
        parsed(R"(<title>Comp 4</title><meta name="description" content="Fast.">)", std::string("Comp 3"))
            .empty());
}

TEST(ProductPageParse, RefusalsFiltersAndOrder) {
    // A title naming another edition or version refuses the whole page.
    const std::string structured = ld(R"({"@type":"Product","name":"Vox Elements"})");
    EXPECT_TRUE(parsed("<title>Vox Elements Free</title>" + structured, std::string("Vox Elements")).empty());
    EXPECT_TRUE(
        parsed("<title>Comp 4</title>" + ld(R"({"@type":"Product","name":"Comp 3"})"), std::string("Comp 3"))
            .empty());
    EXPECT_FALSE(parsed("<title>Vox Elements Free</title>" + structured).empty());

    // Records equal but for their page collapse; explicitly free phrases.
    EXPECT_TRUE(ProductPage::isExplicitlyFree("Comp IS A FREE PLUG\u2011IN"));
    EXPECT_FALSE(ProductPage::isExplicitlyFree("Comp is freeware after the free trial"));

    // Unpriced records follow the ranking: the hero picture first.
    const std::string html = R"(<title>Comp 3</title>
        <img src="/shots/comp-3-small.png" alt="Comp 3" width="400">
        <img src="/products/comp-3-hero.png" alt="Comp 3 hero" width="1600">)" +
                             ld(R"({"@type":"Product","name":"Comp 3","image":"/shots/comp-3-small.png"})");
    auto records = parsed(html, std::string("Comp 3"));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0],
              "Comp 3 · Bildvorschlag | - | https://maker.example/products/comp-3-hero.png | - | paid");
    EXPECT_EQ(records[1], "Comp 3 | - | https://maker.example/shots/comp-3-small.png | - | paid");
}

TEST(ProductPageRanking, ScoresGatesAndDuplicates) {
    const auto ranked = [](const std::string& html, const char* name) {
        return ProductPage::rankedImages(html, page, name);
    };
    // Logos, testimonials, SVG files, small and other-version pictures never come back.
    EXPECT_TRUE(ranked(R"(<img src="/a.png" alt="Comp 3 logo"><img src="/b.png" alt="Comp 3 testimonial">
                          <img src="/c.svg" alt="Comp 3"><img src="/d.png" alt="Comp 3" width="120">
                          <img src="/comp-4.png" alt="Comp 3">)",
                       "Comp 3")
                    .empty());
    // The free edition of a paid product is dropped; not when the name itself is free.
    EXPECT_TRUE(ranked(R"(<img src="/x.png" alt="Comp FREE">)", "Comp 3").empty());
    EXPECT_EQ(ranked(R"(<img src="/x.png" alt="Comp Free">)", "Comp Free").size(), 1u);
    // An interface picture that names nothing qualifies through the page's title.
    EXPECT_EQ(ranked(R"(<title>Tape Echo</title><img src="/x.png" alt="interface">)", "Tape Echo").size(),
              1u);
    EXPECT_TRUE(ranked(R"(<title>Other</title><img src="/x.png" alt="interface">)", "Tape Echo").empty());
    // Equal scores in address order; size variants once, the better one.
    EXPECT_EQ(ranked(R"(<img src="/b.png" alt="Comp 3"><img src="/a.png" alt="Comp 3">)", "Comp 3"),
              (std::vector<std::string>{"https://maker.example/a.png", "https://maker.example/b.png"}));
    EXPECT_EQ(
        ranked(R"(<img src="/p-min.png" alt="Comp 3"><img src="/p-xl-min.png" alt="Comp 3">)", "Comp 3"),
        std::vector<std::string>{"https://maker.example/p-xl-min.png"});
    // Widths: 1600 gains 4, 399 nothing.
    EXPECT_EQ(
        ranked(R"(<img src="/a.png" alt="Comp 3" width="399"><img src="/b.png" alt="Comp 3" width="1600">)",
               "Comp 3")
            .front(),
        "https://maker.example/b.png");
    EXPECT_TRUE(ranked("<p>no pictures</p>", "Comp 3").empty());
}

TEST(ProductPageParse, ALargeWellFormedPageIsReadToItsEnd) {
    // The engine's time limit counts steps, not seconds: a page at the size cap whose product data
    // comes last is still read whole, on any machine.
    std::string html = "<html><head><title>Comp 3</title></head><body>";
    const std::string filler = "<div class=\"row\"><p>Row text</p><a href=\"/x\">x</a></div>\n";
    while (html.size() < 2'900'000)
        html += filler;
    // A block of 2 MB: the lazy read up to its closing tag stays within the limit too.
    html += ld(R"({"@type":"Product","name":"Comp 3","description":")" + std::string(2'000'000, 'd') +
               R"(","offers":{"price":"49","priceCurrency":"USD"}})");
    EXPECT_EQ(parsed(html, std::string("Comp 3")).front(), "Comp 3 | 49 USD | - | - | paid");
}
