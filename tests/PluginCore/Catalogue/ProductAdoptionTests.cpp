// What each take-over of a researched product and each picture of the value section changes in
// a plug-in's details.

#include "PluginCore/Catalogue/ImageAdoption.h"
#include "PluginCore/Catalogue/ProductAdoption.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

const Date now = Date::fromSecondsSince1970(1790000000);
const std::string page = "https://www.acme-audio.example/comp-3";

WebProduct product(std::optional<Money> price, bool free) {
    return WebProduct("Comp 3", std::move(price), "https://cdn.acme-audio.example/comp.png", page,
                      "A warm compressor.", free);
}

TEST(ProductAdoption, TakingTheFreeOfferStoresAnOfferAndNoPrice) {
    PluginDetails draft;
    ProductAdoption::useFree(draft, product(std::nullopt, true), now);
    ASSERT_TRUE(draft.freeOffer);
    EXPECT_EQ(draft.freeOffer->source, page);
    EXPECT_EQ(draft.freeOffer->checkedAt, now);
    EXPECT_FALSE(draft.quote) << "not a quote of 0";
    EXPECT_EQ(draft.publicPriceLabel(), "Kostenlos");

    PluginDetails priced;
    priced.quote = MarketQuote(Money(Decimal(99), "EUR"), page, "Comp 3", now);
    ProductAdoption::useFree(priced, product(std::nullopt, true), now);
    EXPECT_TRUE(priced.freeOffer);
    EXPECT_EQ(priced.quote->money, Money(Decimal(99), "EUR")) << "a price there stays behind the offer";
}

TEST(ProductAdoption, SummaryAndPriceTakeThePageTheProductCameFrom) {
    PluginDetails draft;
    ProductAdoption::useSummary(draft, product(std::nullopt, false), now);
    EXPECT_EQ(draft.productSummary, "A warm compressor.");
    EXPECT_EQ(draft.summarySource, page);
    EXPECT_EQ(draft.summaryCheckedAt, now);

    WebProduct without = product(std::nullopt, false);
    without.summary.reset();
    ProductAdoption::useSummary(draft, without, now);
    EXPECT_FALSE(draft.productSummary) << "a product without description clears it";

    EXPECT_FALSE(ProductAdoption::usePrice(draft, product(std::nullopt, false), now));
    EXPECT_FALSE(draft.quote);
    ASSERT_TRUE(
        ProductAdoption::usePrice(draft, product(Money(Decimal::parse("149.5").value(), "USD"), false), now));
    EXPECT_EQ(draft.quote->money, Money(Decimal::parse("149.50").value(), "USD"));
    EXPECT_EQ(draft.quote->source, page);
    EXPECT_EQ(draft.quote->productName, "Comp 3");
}

TEST(ProductAdoption, TheOfficialPageKeepsAnUpdatePageThatIsSet) {
    const ProductHint hint{{"Comp 3"},
                           "Acme",
                           "https://www.acme-audio.example/comp-3",
                           "https://www.acme-audio.example/downloads",
                           "Dynamics",
                           std::nullopt};
    PluginDetails empty;
    ProductAdoption::suggestOfficialPage(empty, hint);
    EXPECT_EQ(empty.website, hint.website);
    EXPECT_EQ(empty.updateURL, hint.updates);

    PluginDetails own;
    own.updateURL = "https://own.example/updates";
    ProductAdoption::suggestOfficialPage(own, hint);
    EXPECT_EQ(own.website, hint.website);
    EXPECT_EQ(own.updateURL, "https://own.example/updates");
}

TEST(ImageAdoption, TheFirstPictureBecomesTheCoverAndAMissingWebSiteTakesItsPage) {
    PluginDetails draft;
    ImageAdoption::addDownloaded(draft, "a.png", " https://cdn.acme-audio.example/a.png", page);
    EXPECT_EQ(draft.imageFile, "a.png");
    EXPECT_EQ(draft.imageSource, " https://cdn.acme-audio.example/a.png") << "the address as typed";
    EXPECT_EQ(draft.imagePageSource, page);
    EXPECT_EQ(draft.website, page);

    draft.website = "https://own.example";
    ImageAdoption::addDownloaded(draft, "b.png", "https://cdn.acme-audio.example/b.png", page);
    ImageAdoption::addImported(draft, "c.png", "Cover Shot.PNG");
    EXPECT_EQ(draft.website, "https://own.example");
    EXPECT_EQ(draft.imageFile, "a.png") << "later pictures only join the gallery";
    const auto gallery = draft.gallery();
    ASSERT_EQ(gallery.size(), 3u);
    EXPECT_EQ(gallery[2].source, "Eigener Import: Cover Shot.PNG");
    EXPECT_FALSE(gallery[2].page);

    PluginDetails imported;
    ImageAdoption::addImported(imported, "d.png", "d.png");
    EXPECT_EQ(imported.imageFile, "d.png");
    EXPECT_TRUE(imported.website.empty());
}

TEST(ImageAdoption, TheAddressFieldTakesOnlyAPublicPictureAddress) {
    struct Case {
        std::optional<std::string> source;
        std::string field;
    };
    for (const auto& c : std::vector<Case>{
             {std::nullopt, ""},
             {"https://cdn.acme-audio.example/comp.png", "https://cdn.acme-audio.example/comp.png"},
             {" https://cdn.acme-audio.example/comp.png ", "https://cdn.acme-audio.example/comp.png"},
             {"https://www.acme-audio.example/manual.PDF", ""},
             {"https://www.acme-audio.example/manual.pdf", ""},
             {"http://cdn.acme-audio.example/comp.png", ""},
             {"Eigener Import: comp.png", ""},
         }) {
        PluginDetails draft;
        draft.imageSource = c.source;
        EXPECT_EQ(ImageAdoption::addressField(draft), c.field) << c.source.value_or("none");
    }
}

} // namespace
} // namespace qel
