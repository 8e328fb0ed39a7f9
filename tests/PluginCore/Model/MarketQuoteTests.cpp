/*
 * Checks that a market price and a free offer survive the trip to JSON and back, and that
 * incomplete or mistyped input is refused. The quote tests start from one sample and change a
 * single field or key at a time, so a failure points at that field.
 */
#include "PluginCore/Model/MarketQuote.h"

#include <gtest/gtest.h>

using namespace qel;

namespace {
MarketQuote sampleQuote() {
    return MarketQuote(Money(*Decimal::parse("19.990"), "EUR"), "https://shop.example.com/p", "Pro-Q 3",
                       Date{730000000.5});
}
} // namespace

TEST(MarketQuote, ConstructorTakesNameBeforeDate) {
    auto q = sampleQuote();
    EXPECT_EQ(q.productName, "Pro-Q 3");
    EXPECT_EQ(q.checkedAt, Date{730000000.5});
}

TEST(MarketQuote, EqualityCoversEveryField) {
    auto q = sampleQuote();
    auto later = q;
    later.checkedAt = q.checkedAt.addingSeconds(60);
    EXPECT_NE(q, later);
    auto renamed = q;
    renamed.productName = "Pro-Q 4";
    EXPECT_NE(q, renamed);
    // Equality is numeric: 19.99 and 19.990 are the same amount, so both quotes must also hash
    // alike.
    auto samePrice = q;
    samePrice.money.amount = *Decimal::parse("19.99");
    EXPECT_EQ(q, samePrice);
    EXPECT_EQ(std::hash<MarketQuote>{}(q), std::hash<MarketQuote>{}(samePrice));
}

TEST(MarketQuote, JsonRoundTripAndRequiredKeys) {
    auto q = sampleQuote();
    auto text = json::write(q.toJson(), json::Style::compact);
    // Keys come out in alphabetical order, slashes are escaped and the amount keeps its trailing
    // zero.
    EXPECT_EQ(text, R"({"checkedAt":730000000.5,"money":{"amount":19.990,"currency":"EUR"},)"
                    R"("productName":"Pro-Q 3","source":"https:\/\/shop.example.com\/p"})");
    auto back = MarketQuote::fromJson(json::parse(text));
    EXPECT_EQ(back, q);
    // Equality alone would miss a dropped zero, since 19.99 equals 19.990, so the digits are
    // compared too.
    EXPECT_EQ(back.money.amount.text(), "19.990");

    for (const char* key : {"money", "source", "checkedAt", "productName"}) {
        auto v = q.toJson();
        v.asObject().erase(key);
        EXPECT_THROW(MarketQuote::fromJson(v), json::JsonError) << key;
    }
    auto wrong = q.toJson();
    wrong.set("checkedAt", "2024-05-01T00:00:00Z");
    EXPECT_THROW(MarketQuote::fromJson(wrong), json::JsonError);
}

TEST(FreeOffer, JsonRoundTripAndRequiredKeys) {
    FreeOffer offer{"https://maker.example.com/free", Date{720000000.125}};
    auto back = FreeOffer::fromJson(json::parse(json::write(offer.toJson())));
    EXPECT_EQ(back, offer);
    EXPECT_EQ(std::hash<FreeOffer>{}(back), std::hash<FreeOffer>{}(offer));
    EXPECT_THROW(FreeOffer::fromJson(json::parse(R"({"source":"x"})")), json::JsonError);
    EXPECT_THROW(FreeOffer::fromJson(json::parse(R"({"checkedAt":1})")), json::JsonError);
    // Unknown keys are ignored.
    EXPECT_NO_THROW(FreeOffer::fromJson(json::parse(R"({"source":"x","checkedAt":1,"more":2})")));
}
