// Receipt sums: one per currency text as stored, never added across currencies, each receipt with
// its full amount, shown in Swiss German money format.

#include "PluginCore/Model/PurchaseTotals.h"

#include <gtest/gtest.h>

using namespace qel;

namespace {

Purchase receipt(const char* amount, const char* currency, std::vector<std::string> ids = {"p"}) {
    Purchase p("Kauf", Money(*Decimal::parse(amount), "CHF"), Date::fromSecondsSinceReference(0),
               std::move(ids));
    p.money.currency = currency; // as a stored file may hold it
    return p;
}

using Sums = std::map<std::string, Decimal>;
using Lines = std::vector<std::string>;

} // namespace

TEST(PurchaseTotals, EachStoredCurrencyTextHasItsOwnExactSum) {
    const std::vector<Purchase> receipts{receipt("100", "CHF"),  receipt("29.50", "CHF", {"a", "b", "c"}),
                                         receipt("10", "EUR"),   receipt("0.1", "USD"),
                                         receipt("0.2", "USD"),  receipt("5", "chf"),
                                         receipt("9.99", "GBP"), receipt("1500", "JPY")};
    const Sums sums = PurchaseTotals::sums(receipts);
    EXPECT_EQ(sums, (Sums{{"CHF", *Decimal::parse("129.5")},
                          {"EUR", Decimal(10)},
                          {"GBP", *Decimal::parse("9.99")},
                          {"JPY", Decimal(1500)},
                          {"USD", *Decimal::parse("0.3")},
                          {"chf", Decimal(5)}}));
    // Lines follow the currency texts; each is shown with its code in capitals.
    EXPECT_EQ(PurchaseTotals::lines(sums), (Lines{"CHF\u00a0129.50", "EUR\u00a010.00", "£\u00a09.99",
                                                  "¥\u00a01\u2019500", "$\u00a00.30", "CHF\u00a05.00"}));
    EXPECT_EQ(PurchaseTotals::sums({}), Sums{});
}

TEST(PurchaseTotals, TheJoinedTextSortsTheFormattedTotalsAsText) {
    EXPECT_EQ(PurchaseTotals::joined({}), std::nullopt);
    const Sums sums =
        PurchaseTotals::sums({receipt("100", "CHF"), receipt("29.50", "CHF"), receipt("10", "EUR")});
    EXPECT_EQ(PurchaseTotals::joined(sums), std::optional<std::string>("CHF\u00a0129.50 · EUR\u00a010.00"));
    // "chf" and "CHF" are two totals, both shown in capitals; "$" sorts before the letters.
    const Sums mixed = PurchaseTotals::sums({receipt("5", "chf"), receipt("7", "CHF"), receipt("3", "USD")});
    EXPECT_EQ(PurchaseTotals::joined(mixed),
              std::optional<std::string>("$\u00a03.00 · CHF\u00a05.00 · CHF\u00a07.00"));
}
