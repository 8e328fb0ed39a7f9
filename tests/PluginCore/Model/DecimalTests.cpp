/*
 * Pins down how decimals are parsed, written, compared, hashed and added. Most values come from
 * dec(), which throws on a refused text, so a bad literal fails its test instead of dereferencing
 * an empty optional; refusals are checked on Decimal::parse itself. Comparing text() also checks
 * the trailing zeros a value carries, while == looks at the number alone.
 */
#include "PluginCore/Model/Decimal.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

using qel::Decimal;

namespace {
Decimal dec(const char* text) {
    auto d = Decimal::parse(text);
    if (!d)
        throw std::invalid_argument(text);
    return *d;
}
} // namespace

TEST(Decimal, KeepsTheDigitsItWasGiven) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Trailing zeros are part of the text, but leading zeros and the sign of a zero are not. An
    // exponent is written out: 25e-1 becomes 2.5 and 1.5E-3 becomes 0.0015.
    for (auto [in, out] :
         {Case{"19.990", "19.990"}, Case{"1200", "1200"}, Case{"0", "0"}, Case{"0.00", "0.00"},
          Case{"007", "7"}, Case{"-0.05", "-0.05"}, Case{"-0", "0"}, Case{"-0.0", "0.0"}, Case{"1e3", "1000"},
          Case{"1.5E-3", "0.0015"}, Case{"25e-1", "2.5"}, Case{"0e5", "0"},
          Case{"12345678901234567890123456789.123456789", "12345678901234567890123456789.123456789"}}) {
        EXPECT_EQ(dec(in).text(), out) << in;
    }
}

TEST(Decimal, RefusesWhatIsNotAPlainDecimal) {
    // The last two are well formed and refused for their size alone.
    for (const char* bad : {"", "-", "+1", ".5", "5.", "1,5", "1.2.3", " 1", "1 ", "1e", "1e+", "0x10", "NaN",
                            "inf", "١٢", "1e200", "1e-200"}) {
        EXPECT_FALSE(Decimal::parse(bad).has_value()) << bad;
    }
}

TEST(Decimal, ThirtyEightSignificantDigitsAtMost) {
    std::string digits38(38, '7');
    EXPECT_EQ(dec(digits38.c_str()).text(), digits38);
    EXPECT_FALSE(Decimal::parse(digits38 + "7").has_value());
    // The zero before the point does not count as a digit, so this text has 39 significant ones.
    EXPECT_FALSE(Decimal::parse("0." + digits38 + "1").has_value());
    // Trailing zeros beyond the precision are value-free and fold into the exponent.
    EXPECT_EQ(dec((digits38 + "00").c_str()), dec((digits38 + "e2").c_str()));
    EXPECT_EQ(dec(("0." + digits38 + "000").c_str()), dec(("0." + digits38).c_str()));
}

TEST(Decimal, EqualityIsNumericAndHashAgrees) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    for (auto [a, b, equal] :
         {Case{"12.5", "12.50", true}, Case{"1200", "12e2", true}, Case{"0", "-0.000", true},
          Case{"007.10", "7.1", true}, Case{"12.5", "12.05", false}, Case{"1", "-1", false},
          Case{"10", "1", false}, Case{"0.1", "0.01", false}}) {
        EXPECT_EQ(dec(a) == dec(b), equal) << a << " vs " << b;
        if (equal) {
            // Hashes are compared for equal pairs only, since different values may share a hash.
            EXPECT_EQ(std::hash<Decimal>{}(dec(a)), std::hash<Decimal>{}(dec(b))) << a << " vs " << b;
        }
    }
}

TEST(Decimal, AdditionIsExact) {
    EXPECT_EQ(dec("0.1") + dec("0.2"), dec("0.3"));
    EXPECT_EQ((dec("0.1") + dec("0.2")).text(), "0.3");
    EXPECT_EQ((dec("10.50") + dec("2.25")).text(), "12.75");
    // The sum keeps the longer of the two fractions, three places here, even when they end as
    // zeros.
    EXPECT_EQ((dec("19.990") + dec("0.01")).text(), "20.000");
    EXPECT_EQ((Decimal() + dec("19.990")).text(), "19.990");
    EXPECT_EQ((dec("5") + dec("-7.25")).text(), "-2.25");
    EXPECT_EQ((dec("-5") + dec("-0.5")).text(), "-5.5");
    EXPECT_EQ(dec("3.5") + dec("-3.50"), Decimal());
    EXPECT_FALSE((dec("3.5") + dec("-3.50")).isNegative());
    EXPECT_EQ((dec("999.99") + dec("0.01")).text(), "1000.00");
    EXPECT_EQ((dec("1e100") + dec("1e100")).text(), "2" + std::string(100, '0'));

    Decimal sum;
    for (int i = 0; i < 1000; ++i)
        sum += dec("0.01");
    EXPECT_EQ(sum, Decimal(10));
    // The smallest 64-bit value is reached by subtraction because 9223372036854775808 does not fit
    // a long long literal.
    EXPECT_EQ(Decimal(-9223372036854775807LL - 1).text(), "-9223372036854775808");
}

TEST(Decimal, SumsBeyondThePrecisionRoundHalfToEven) {
    std::string nines(38, '9');
    // 38 nines + 1 carries into a 39th digit, which is a trailing zero and stays exact.
    EXPECT_EQ(dec(nines.c_str()) + Decimal(1), dec("1e38"));
    // 1e37 + 0.5 needs 39 digits: the half rounds to the even neighbour, 0.25 away from it is dropped.
    std::string base = "1" + std::string(37, '0');
    EXPECT_EQ(dec(base.c_str()) + dec("0.5"), dec(base.c_str()));
    // base + 1.5 lies halfway between base + 1 and base + 2, and the even one wins.
    EXPECT_EQ(dec(base.c_str()) + dec("1.5"), dec(base.c_str()) + Decimal(2));
    EXPECT_EQ(dec(base.c_str()) + dec("0.51"), dec(base.c_str()) + Decimal(1));
    EXPECT_EQ(dec(nines.c_str()) + dec("0.5"), dec("1e38"));

    // Doubling gives the 39 digits 199...98, so cutting back to 38 has to raise the exponent above
    // 127.
    auto biggest = dec((nines + "e127").c_str());
    EXPECT_THROW(biggest + biggest, std::overflow_error);
}
