#include "PluginCore/Model/LibraryVisibility.h"
#include "PluginCore/Model/PluginDetails.h"

#include <gtest/gtest.h>
#include <string>
#include <unordered_set>
#include <vector>

using namespace qel;

namespace {

PluginImage picture(std::string file, std::string source = "", std::string page = "") {
    return PluginImage(std::move(file), source.empty() ? std::nullopt : std::optional(source),
                       page.empty() ? std::nullopt : std::optional(page));
}

std::vector<std::string> files(const std::vector<PluginImage>& images) {
    std::vector<std::string> out;
    for (const auto& i : images)
        out.push_back(i.file);
    return out;
}

using Files = std::vector<std::string>;

MarketQuote quote(const char* amount, const char* currency) {
    return MarketQuote(Money(*Decimal::parse(amount), currency), "https://shop.example.com", "Product",
                       Date{1});
}

} // namespace

TEST(LibraryVisibility, RawValuesAndTheMoreRestrictiveWins) {
    using V = LibraryVisibility;
    for (auto v : {V::active, V::hidden, V::archived})
        EXPECT_EQ(libraryVisibilityFromRaw(rawValue(v)), v);
    EXPECT_EQ(rawValue(V::archived), "archived");
    for (const char* bad : {"Active", "visible", "", "archived "})
        EXPECT_FALSE(libraryVisibilityFromRaw(bad)) << bad;

    EXPECT_EQ(combined(V::active, V::active), V::active);
    EXPECT_EQ(combined(V::active, V::hidden), V::hidden);
    EXPECT_EQ(combined(V::hidden, V::active), V::hidden);
    EXPECT_EQ(combined(V::hidden, V::archived), V::archived);
    EXPECT_EQ(combined(V::archived, V::active), V::archived);
}

TEST(PluginImage, JsonWritesOnlyPresentKeysAndRequiresFile) {
    auto image = picture("a.png", "https://x.com/a.png");
    image.reviewWarning = "Bitte prüfen";
    EXPECT_EQ(json::write(image.toJson(), json::Style::compact),
              R"({"file":"a.png","reviewWarning":"Bitte prüfen","source":"https:\/\/x.com\/a.png"})");
    EXPECT_EQ(PluginImage::fromJson(image.toJson()), image);
    EXPECT_EQ(PluginImage::fromJson(json::parse(R"({"file":"b.png","page":null})")), picture("b.png"));
    EXPECT_THROW(PluginImage::fromJson(json::parse(R"({"source":"x"})")), json::JsonError);
    EXPECT_THROW(PluginImage::fromJson(json::parse(R"({"file":"b.png","page":3})")), json::JsonError);
}

TEST(PluginDetails, EmptyRecord) {
    PluginDetails empty;
    EXPECT_TRUE(empty.gallery().empty());
    EXPECT_FALSE(empty.publicPriceLabel());
    EXPECT_FALSE(empty.manufacturerCollection());
    EXPECT_FALSE(empty.publicOfferLabel());
    EXPECT_FALSE(empty.hasPublicOffer());
    EXPECT_EQ(json::write(empty.toJson(), json::Style::compact),
              R"({"favorite":false,"licenseReference":"","notes":"","updateURL":"","website":""})");
    EXPECT_EQ(PluginDetails::fromJson(empty.toJson()), empty);
}

TEST(PluginDetails, JsonRoundTripOfEveryField) {
    PluginDetails d;
    d.visibility = LibraryVisibility::hidden;
    d.favorite = true;
    d.rating = 4;
    d.website = "https://maker.example.com/p";
    d.updateURL = "https://maker.example.com/dl";
    d.notes = "Gut für Vocals";
    d.productSummary = "Ein Equalizer.";
    d.summarySource = "https://maker.example.com/p";
    d.summaryCheckedAt = Date{730000000.75};
    d.quote = quote("129.00", "CHF");
    d.freeOffer = FreeOffer{"https://maker.example.com/free", Date{730000001}};
    d.images = std::vector{picture("a.png", "s"), picture("b.png", "", "p")};
    d.imageFile = "a.png";
    d.imageSource = "s";
    d.imagePageSource = "pg";
    d.licenseReference = "iLok";
    d.category = "EQ";
    d.categories = std::vector<std::string>{"EQ", "Dynamics"};
    d.proToolsCategories = std::vector<std::string>{};
    d.trackFormats = std::vector<std::string>{"Mono", "5.1"};
    d.manualMultichannel = false;
    d.manualDSP = true;
    d.tags = std::vector<std::string>{"mix"};

    auto v = d.toJson();
    EXPECT_EQ(v.asObject().size(), 23u);
    EXPECT_EQ(json::write(v.at("proToolsCategories"), json::Style::compact), "[]");
    EXPECT_EQ(json::write(v.at("quote").at("money"), json::Style::compact),
              R"({"amount":129.00,"currency":"CHF"})");
    auto back = PluginDetails::fromJson(json::parse(json::write(v)));
    EXPECT_EQ(back, d);
    EXPECT_EQ(std::hash<PluginDetails>{}(back), std::hash<PluginDetails>{}(d));
    EXPECT_EQ(back.quote->money.amount.text(), "129.00");

    // An empty list is not an absent one.
    auto absent = d;
    absent.proToolsCategories.reset();
    EXPECT_NE(absent, d);
    EXPECT_FALSE(absent.toJson().contains("proToolsCategories"));
    std::unordered_set<PluginDetails> set{d, back, absent};
    EXPECT_EQ(set.size(), 2u);
}

TEST(PluginDetails, JsonReading) {
    auto minimal =
        json::parse(R"({"favorite":false,"website":"","updateURL":"","notes":"","licenseReference":"",
                                   "rating":null,"quote":null,"images":null,"visibility":null,"unknown":[1]})");
    EXPECT_EQ(PluginDetails::fromJson(minimal), PluginDetails());

    for (const char* key : {"favorite", "website", "updateURL", "notes", "licenseReference"}) {
        auto v = minimal;
        v.asObject().erase(key);
        EXPECT_THROW(PluginDetails::fromJson(v), json::JsonError) << key;
    }

    for (auto rating : {0, 9, -3}) {
        auto v = minimal;
        v.set("rating", rating);
        EXPECT_EQ(PluginDetails::fromJson(v).rating, rating);
    }

    struct Bad {
        const char* key;
        const char* value;
    };
    for (auto [key, value] :
         {Bad{"visibility", R"("gone")"}, Bad{"visibility", "1"}, Bad{"favorite", "0"},
          Bad{"favorite", R"("true")"}, Bad{"rating", "4.5"}, Bad{"rating", R"("4")"}, Bad{"website", "[]"},
          Bad{"summaryCheckedAt", R"("today")"},
          Bad{"quote", R"({"money":{"amount":1,"currency":"CHF"},"source":"s","checkedAt":1})"},
          Bad{"freeOffer", R"({"source":"s"})"}, Bad{"images", R"([{"file":"a.png"},{"source":"x"}])"},
          Bad{"images", R"({"file":"a.png"})"}, Bad{"tags", R"(["a",2])"}, Bad{"manualDSP", R"("yes")"}}) {
        auto v = minimal;
        v.set(key, json::parse(value));
        try {
            PluginDetails::fromJson(v);
            ADD_FAILURE() << key << " = " << value << " was accepted";
        } catch (const json::JsonError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + key + "\""), std::string::npos)
                << e.what();
        }
    }
}

TEST(PluginDetails, GalleryPutsTheCoverFirstAndDropsLaterDuplicates) {
    PluginDetails coverOnly;
    coverOnly.imageFile = "c.png";
    coverOnly.imageSource = "src";
    coverOnly.imagePageSource = "page";
    ASSERT_EQ(coverOnly.gallery().size(), 1u);
    EXPECT_EQ(coverOnly.gallery()[0], picture("c.png", "src", "page"));

    PluginDetails d;
    d.imageFile = "c.png";
    d.imageSource = "cover-fields";
    auto storedC = picture("c.png", "stored-c");
    storedC.reviewWarning = "prüfen";
    d.images = std::vector{picture("a.png"), picture("b.png", "first-b"), storedC, picture("b.png", "b2")};
    auto g = d.gallery();
    EXPECT_EQ(files(g), (Files{"c.png", "a.png", "b.png"}));
    EXPECT_EQ(g[0], storedC);
    EXPECT_EQ(g[2].source, "first-b");

    PluginDetails noCover;
    noCover.images = std::vector{picture("a.png"), picture("a.png", "x"), picture("b.png")};
    EXPECT_EQ(files(noCover.gallery()), (Files{"a.png", "b.png"}));
}

TEST(PluginDetails, AddImage) {
    PluginDetails d;
    d.addImage(picture("a.png", "s", "p"));
    EXPECT_EQ(files(*d.images), (Files{"a.png"}));
    EXPECT_EQ(d.imageFile, "a.png");
    EXPECT_EQ(d.imageSource, "s");
    EXPECT_EQ(d.imagePageSource, "p");

    d.addImage(picture("b.png"));
    EXPECT_EQ(files(*d.images), (Files{"a.png", "b.png"}));
    EXPECT_EQ(d.imageFile, "a.png");

    // A file already in the gallery adds nothing, but the list is rewritten in gallery order and
    // a missing cover is taken from the added picture.
    PluginDetails noCover;
    noCover.images = std::vector{picture("x.png"), picture("y.png", "old"), picture("x.png", "dup")};
    noCover.addImage(picture("y.png", "new", "pg"));
    EXPECT_EQ(files(*noCover.images), (Files{"x.png", "y.png"}));
    EXPECT_EQ((*noCover.images)[1].source, "old");
    EXPECT_EQ(noCover.imageFile, "y.png");
    EXPECT_EQ(noCover.imageSource, "new");
    EXPECT_EQ(noCover.imagePageSource, "pg");

    // A cover kept only in the single-picture fields is folded into the list, at the front.
    PluginDetails legacy;
    legacy.imageFile = "old.png";
    legacy.imageSource = "s";
    legacy.addImage(picture("new.png"));
    EXPECT_EQ(files(*legacy.images), (Files{"old.png", "new.png"}));
    EXPECT_EQ((*legacy.images)[0].source, "s");
    EXPECT_EQ(legacy.imageFile, "old.png");
}

TEST(PluginDetails, SetCover) {
    PluginDetails d;
    d.images = std::vector{picture("a.png"), picture("b.png", "sb", "pb")};
    d.imageFile = "a.png";

    d.setCover(picture("n.png", "sn"));
    EXPECT_EQ(files(*d.images), (Files{"n.png", "a.png", "b.png"}));
    EXPECT_EQ(d.imageFile, "n.png");
    EXPECT_EQ(d.imageSource, "sn");
    EXPECT_FALSE(d.imagePageSource);

    auto withWarning = picture("b.png", "other", "otherpage");
    withWarning.reviewWarning = "prüfen";
    d.setCover(withWarning);
    EXPECT_EQ(files(*d.images), (Files{"n.png", "a.png", "b.png"})); // earlier gallery, previous cover first
    EXPECT_EQ((*d.images)[2], picture("b.png", "sb", "pb"));         // the stored entry is kept
    EXPECT_EQ(d.imageFile, "b.png");
    EXPECT_EQ(d.imageSource, "other");
    EXPECT_EQ(d.imagePageSource, "otherpage");
    EXPECT_EQ(files(d.gallery()), (Files{"b.png", "n.png", "a.png"}));
    EXPECT_EQ(d.gallery()[0].source, "sb");
}

TEST(PluginDetails, RemoveImage) {
    PluginDetails only;
    only.addImage(picture("a.png", "s", "p"));
    only.removeImage("a.png");
    ASSERT_TRUE(only.images.has_value());
    EXPECT_TRUE(only.images->empty());
    EXPECT_FALSE(only.imageFile || only.imageSource || only.imagePageSource);
    EXPECT_EQ(json::write(only.toJson().at("images")), "[]");

    PluginDetails d;
    d.images = std::vector{picture("a.png"), picture("b.png", "sb", "pb"), picture("c.png")};
    d.imageFile = "a.png";
    d.removeImage("a.png");
    EXPECT_EQ(files(*d.images), (Files{"b.png", "c.png"}));
    EXPECT_EQ(d.imageFile, "b.png");
    EXPECT_EQ(d.imageSource, "sb");
    EXPECT_EQ(d.imagePageSource, "pb");

    d.removeImage("c.png");
    EXPECT_EQ(files(*d.images), (Files{"b.png"}));
    EXPECT_EQ(d.imageFile, "b.png");

    PluginDetails legacy;
    legacy.imageFile = "cover.png";
    legacy.removeImage("missing.png");
    EXPECT_EQ(files(*legacy.images), (Files{"cover.png"}));
    EXPECT_EQ(legacy.imageFile, "cover.png");
}

TEST(PluginDetails, PriceAndOfferLabels) {
    PluginDetails both;
    both.quote = quote("49", "CHF");
    both.freeOffer = FreeOffer{"https://x.com/free", Date{1}};
    EXPECT_EQ(both.publicPriceLabel(), "Kostenlos");
    EXPECT_EQ(both.publicOfferLabel(), "Kostenlos");
    EXPECT_TRUE(both.hasPublicOffer());

    PluginDetails priced;
    priced.quote = quote("1234.5", "CHF");
    EXPECT_EQ(priced.publicPriceLabel(), "CHF\u00a01\u2019234.50");
    EXPECT_EQ(priced.publicOfferLabel(), priced.publicPriceLabel());
    EXPECT_TRUE(priced.hasPublicOffer());
}

TEST(PluginDetails, AirCollectionFromTheSummaryPage) {
    struct Case {
        const char* source;
        std::optional<std::string> collection;
    };
    for (const auto& [source, collection] : std::vector<Case>{
             {"https://www.airmusictech.com/effects/creative-fx-collection-plus/",
              "AIR Creative FX Collection Plus"},
             {"https://airmusictech.com/product/air-creative-fx-collection-2",
              "AIR Creative FX Collection 2"},
             {"  https://www.airmusictech.com/air-creative-fx-collection-2?ref=1#top\n",
              "AIR Creative FX Collection 2"},
             {"HTTPS://airmusictech.com/creative-fx-collection-plus", "AIR Creative FX Collection Plus"},
             {"http://www.airmusictech.com/effects/creative-fx-collection-plus/", std::nullopt},
             {"https://www.airmusictech.com.evil.com/effects/creative-fx-collection-plus/", std::nullopt},
             {"https://shop.airmusictech.com/effects/creative-fx-collection-plus/", std::nullopt},
             {"https://WWW.airmusictech.com/effects/creative-fx-collection-plus/", std::nullopt},
             {"https://user@www.airmusictech.com/effects/creative-fx-collection-plus/", std::nullopt},
             {"https://www.airmusictech.com/effects/creative-fx-collection-plus/reverb", std::nullopt},
             {"https://www.airmusictech.com/effects/Creative-FX-Collection-Plus/", std::nullopt},
             {"https://www.airmusictech.com/", std::nullopt},
             {"not a url", std::nullopt}}) {
        PluginDetails d;
        d.summarySource = source;
        EXPECT_EQ(d.manufacturerCollection(), collection) << source;
        EXPECT_EQ(d.hasPublicOffer(), collection.has_value()) << source;
        EXPECT_EQ(d.publicOfferLabel(),
                  collection ? std::optional<std::string>("Teil einer Sammlung") : std::nullopt)
            << source;
        EXPECT_FALSE(d.publicPriceLabel()) << source;
    }

    // A price or free offer of its own takes the place of the collection.
    PluginDetails priced;
    priced.summarySource = "https://www.airmusictech.com/effects/creative-fx-collection-plus/";
    priced.quote = quote("99", "USD");
    EXPECT_FALSE(priced.manufacturerCollection());
    EXPECT_EQ(priced.publicOfferLabel(), "$\u00a099.00");
}
