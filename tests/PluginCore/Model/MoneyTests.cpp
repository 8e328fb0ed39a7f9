/*
 * Covers amounts with a currency from typed text through to display and JSON, then the purchases
 * that embed them. Amounts are decimals that remember their digits, so the tests check numeric
 * equality and the kept text separately. Typed input and constructors normalise what they are
 * given, whereas reading JSON keeps stored content largely as it stands.
 */
#include "PluginCore/Model/Money.h"
#include "PluginCore/Model/Purchase.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <unordered_set>

using namespace qel;

namespace {
// Dereferences the parse result unchecked, so pass only literals that are valid decimals.
Decimal dec(const char* text) {
    return *Decimal::parse(text);
}
} // namespace

TEST(Money, ParseAcceptsTypedPrices) {
    struct Case {
        const char* text;
        const char* currency;
        const char* amount; // digits as kept
        const char* code;
    };
    // Surrounding whitespace goes, a comma becomes a point and surplus leading zeros are dropped,
    // so "007" is kept as "7". Trailing zeros stay: "12.50" does not shrink to "12.5".
    for (auto [text, currency, amount, code] :
         {Case{"12,5", "chf", "12.5", "CHF"}, Case{"  12.50 \n", "CHF", "12.50", "CHF"},
          Case{"\t49.9", "eur", "49.9", "EUR"}, Case{"0", "USD", "0", "USD"}, Case{"0000", "USD", "0", "USD"},
          Case{"007", "Jpy", "7", "JPY"}, Case{"1200", "CHF", "1200", "CHF"},
          Case{"0,05", "CHF", "0.05", "CHF"}}) {
        auto money = Money::parse(text, currency);
        ASSERT_TRUE(money.has_value()) << text;
        EXPECT_EQ(money->amount.text(), amount) << text;
        EXPECT_EQ(money->currency, code) << text;
    }
    // The two keep different digits, "12.50" and "12.5", yet compare equal because the value
    // counts.
    EXPECT_EQ(*Money::parse(" 12.50 ", "CHF"), *Money::parse("12,5", "chf"));
}

TEST(Money, ParseRefusesEverythingElse) {
    // At most two decimals are accepted, with digits required on both sides of the separator.
    // Signs, grouping marks, exponents, currency texts and non-ASCII digits make the whole text
    // invalid instead of being skipped.
    for (const char* text : {"12.505", "-3", "+3", "1'000", "1,000.00", "1.000,00", ".5", "5.", "12 CHF",
                             "CHF 12", "€12", "", " ", "1 000", "12..5", "1e3", "١٢", "12.5.", "0x1F"}) {
        EXPECT_FALSE(Money::parse(text, "CHF").has_value()) << text;
    }
    // Unlike the amount, the currency code is not trimmed: "chf" passes in the test above, but "
    // CHF" fails here.
    for (const char* currency : {"XYZ", " CHF", "CHF ", "", "EURO", "Franken", "XXX"}) {
        EXPECT_FALSE(Money::parse("12.50", currency).has_value()) << "[" << currency << "]";
    }
}

TEST(Money, CommonCurrencyCodesComeFromICU) {
    const auto& codes = Money::commonCurrencyCodes();
    // The set holds upper-case codes, so a lookup with "chf" misses; callers must upper-case
    // first. Codes that are no everyday currency, such as XAU for gold or the retired DEM, are
    // left out.
    for (const char* code : {"CHF", "EUR", "USD", "GBP", "JPY", "SEK"})
        EXPECT_TRUE(codes.contains(code)) << code;
    for (const char* code : {"XYZ", "XXX", "XAU", "chf", "DEM"})
        EXPECT_FALSE(codes.contains(code)) << code;
}

TEST(Money, ConstructorUpperCasesButJsonKeepsTheStoredCode) {
    EXPECT_EQ(Money(dec("5"), "usd").currency, "USD");
    // Reading bypasses the constructor's upper-casing, and equality compares codes exactly, so a
    // stored "usd" differs from a constructed "USD".
    auto read = Money::fromJson(json::parse(R"({"amount": 5, "currency": "usd"})"));
    EXPECT_EQ(read.currency, "usd");
    EXPECT_NE(read, Money(dec("5"), "USD"));
}

TEST(Money, EqualityAndHash) {
    Money a(dec("12.5"), "CHF"), b(dec("12.50"), "CHF"), c(dec("12.5"), "EUR");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(std::hash<Money>{}(a), std::hash<Money>{}(b));
    // a and b differ only in a trailing zero and collapse into one element, which leaves two.
    std::unordered_set<Money> set{a, b, c};
    EXPECT_EQ(set.size(), 2u);
}

// Exact texts of this machine's ICU for Swiss German: no-break space after the sign, U+2019 for
// grouping, the currency's usual number of decimals (half-even rounding).
TEST(Money, FormattedInSwissGerman) {
    struct Case {
        const char* amount;
        const char* currency;
        const char* text;
    };
    // Ties go to the even neighbour: 12.505 becomes 12.50, and 1234.5 yen, shown without decimals,
    // becomes 1234.
    for (auto [amount, currency, text] :
         {Case{"1234.5", "CHF", "CHF\u00a01\u2019234.50"}, Case{"19.990", "EUR", "EUR\u00a019.99"},
          Case{"1200", "USD", "$\u00a01\u2019200.00"}, Case{"0", "CHF", "CHF\u00a00.00"},
          Case{"12.505", "CHF", "CHF\u00a012.50"},
          Case{"1234567.891", "CHF", "CHF\u00a01\u2019234\u2019567.89"},
          Case{"1234.5", "JPY", "\u00a5\u00a01\u2019234"},
          // Far beyond a double's 17 digits: the grouping and the cents still come out exact.
          Case{"12345678901234567890123.45", "CHF",
               "CHF\u00a012\u2019345\u2019678\u2019901\u2019234\u2019567\u2019890\u2019123.45"}}) {
        // The fields are set directly so that the currency reaches the formatter exactly as
        // written in the table.
        Money money;
        money.amount = dec(amount);
        money.currency = currency;
        EXPECT_EQ(money.formatted(), text) << amount << " " << currency;
    }
}

TEST(Money, FormattedFallsBackToPlainDigitsWhenICURefusesTheCode) {
    Money money;
    money.amount = dec("49.90");
    // None of these is a three-letter code. The fallback writes the kept digits, a space and the
    // code unchanged, so 49.90 retains its zero and no grouping is applied.
    for (const char* code : {"", "EU", "EURO", "\u20ac"}) {
        money.currency = code;
        EXPECT_EQ(money.formatted(), std::string("49.90 ") + code) << code;
    }
}

TEST(Money, JsonKeepsEveryDigit) {
    // The longest amount has 38 digits, far more than a double can carry, so a detour through
    // floating point in either direction would show up here.
    for (const char* amount : {"19.990", "49.9", "1200", "0.00", "12345678901234567890123456789.123456789"}) {
        Money money(dec(amount), "CHF");
        std::string text = json::write(money.toJson(), json::Style::compact);
        EXPECT_EQ(text, std::string(R"({"amount":)") + amount + R"(,"currency":"CHF"})");
        auto back = Money::fromJson(json::parse(text));
        EXPECT_EQ(back, money);
        EXPECT_EQ(back.amount.text(), amount);
    }
}

TEST(Money, JsonRefusesMissingKeysAndWrongTypes) {
    // An amount in quotes is refused even though its digits are valid. Parsing happens inside the
    // expectation as well, so the error may come from either the JSON reader or the conversion.
    for (const char* bad :
         {R"({"currency":"CHF"})", R"({"amount":1})", R"({"amount":"12.50","currency":"CHF"})",
          R"({"amount":null,"currency":"CHF"})", R"({"amount":1,"currency":7})",
          R"({"amount":1e400,"currency":"CHF"})", R"([1,"CHF"])"}) {
        EXPECT_THROW(Money::fromJson(json::parse(bad)), json::JsonError) << bad;
    }
    EXPECT_NO_THROW(Money::fromJson(json::parse(R"({"amount":1,"currency":"CHF","note":"x"})")));
}

TEST(Purchase, ConstructorGivesNewIdAndDistinctProducts) {
    Money money(dec("99"), "chf");
    // The repeated "a" is stored once. Sorting before the comparison keeps the test independent of
    // the order in which the constructor leaves the products.
    Purchase a("Bundle", money, Date{700000000}, {"a", "b", "a"});
    Purchase b("Bundle", money, Date{700000000}, {"a"});
    EXPECT_NE(a.id, b.id);
    auto ids = a.productIDs;
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(a.money.currency, "CHF");
}

TEST(Purchase, JsonRoundTripKeepsStoredProductList) {
    // Reading does not remove duplicates as the constructor does: "b", "a", "b" keeps its order
    // and its repetition. The lower-case id is accepted and written back in upper case, and the
    // unknown key is dropped on writing.
    auto text = R"({"id":"8f0c2b4e-1a2b-4c3d-9e8f-0123456789ab","title":"Waves Gold",
                    "money":{"amount":149.990,"currency":"USD"},"date":700000000.25,
                    "productIDs":["b","a","b"],"extra":true})";
    auto p = Purchase::fromJson(json::parse(text));
    EXPECT_EQ(p.id.string(), "8F0C2B4E-1A2B-4C3D-9E8F-0123456789AB");
    EXPECT_EQ(p.title, "Waves Gold");
    EXPECT_EQ(p.money.amount.text(), "149.990");
    // A quarter second is exact in binary, so comparing for strict equality is sound.
    EXPECT_EQ(p.date.secondsSinceReference, 700000000.25);
    EXPECT_EQ(p.productIDs, (std::vector<std::string>{"b", "a", "b"}));

    EXPECT_EQ(
        json::write(p.toJson(), json::Style::compact),
        R"({"date":700000000.25,"id":"8F0C2B4E-1A2B-4C3D-9E8F-0123456789AB",)"
        R"("money":{"amount":149.990,"currency":"USD"},"productIDs":["b","a","b"],"title":"Waves Gold"})");
}

TEST(Purchase, JsonRequiresEveryKey) {
    auto full = json::parse(R"({"id":"8F0C2B4E-1A2B-4C3D-9E8F-0123456789AB","title":"T",
                                "money":{"amount":1,"currency":"CHF"},"date":1,"productIDs":[]})");
    // The complete object has to be accepted first; only then can a later throw be put down to the
    // one key that was removed or replaced.
    EXPECT_NO_THROW(Purchase::fromJson(full));
    for (const char* key : {"id", "title", "money", "date", "productIDs"}) {
        auto v = full;
        v.asObject().erase(key);
        EXPECT_THROW(Purchase::fromJson(v), json::JsonError) << key;
    }
    // Each replacement is valid JSON with unsuitable content. One number among the product ids
    // rejects the whole list, and a money object without its currency makes the purchase fail too.
    for (auto [key, bad] : {std::pair{"id", R"("not-a-uuid")"}, std::pair{"date", R"("2024-01-01")"},
                            std::pair{"productIDs", R"(["a", 1])"}, std::pair{"money", R"({"amount":1})"}}) {
        auto v = full;
        v.set(key, json::parse(bad));
        EXPECT_THROW(Purchase::fromJson(v), json::JsonError) << key;
    }
}
