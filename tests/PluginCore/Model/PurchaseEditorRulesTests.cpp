// The purchase editor's rules without a screen: the first failing rule names the problem, in a
// fixed order; amounts typed with a comma or a point mean the same money; the currency is never
// trimmed and always stored in capitals; the starting selection joins a receipt's ids and the
// shown plug-in.

#include "PluginCore/Model/Money.h"
#include "PluginCore/Model/PurchaseEditorRules.h"

#include <gtest/gtest.h>

using namespace qel;

namespace {

using Rules = PurchaseEditorRules;
using Ids = std::set<std::string>;

struct Case {
    const char* title;
    const char* amount;
    const char* currency;
    Ids selected;
    const char* message; // null: can be saved
};

} // namespace

TEST(PurchaseEditorRules, TheFirstFailingRuleGivesTheMessage) {
    const Ids one{"p1"};
    const Case cases[] = {
        // A bad currency code comes first, even before an empty title, amount or selection.
        {"", "", "XYZ", {}, Rules::currencyMessage},
        {"Bundle", "12.50", "Franken", one, Rules::currencyMessage},
        // The currency is not trimmed: a valid code with a blank around it is no code.
        {"Bundle", "12.50", " CHF", one, Rules::currencyMessage},
        {"Bundle", "12.50", "CHF ", one, Rules::currencyMessage},
        // The amount's form comes next, also before the title.
        {"", "12.505", "CHF", {}, Rules::amountFormatMessage},
        {"Bundle", "-3", "CHF", one, Rules::amountFormatMessage},
        {"Bundle", "+3", "CHF", one, Rules::amountFormatMessage},
        {"Bundle", "1e3", "CHF", one, Rules::amountFormatMessage},
        {"Bundle", ".5", "CHF", one, Rules::amountFormatMessage},
        {"Bundle", "5.", "CHF", one, Rules::amountFormatMessage},
        {"Bundle", " ", "CHF", one, Rules::amountFormatMessage},
        // A title of blanks and line breaks is no title.
        {" \t\n", "12.50", "CHF", one, Rules::titleMessage},
        {"", "", "", {}, Rules::titleMessage},
        {"Bundle", "", "CHF", one, Rules::amountMessage},
        {"Bundle", "", "", one, Rules::amountMessage},
        // With an empty currency the amount's form is not judged.
        {"Bundle", "12.505", "", one, Rules::missingCurrencyMessage},
        {"Bundle", "12.50", "", one, Rules::missingCurrencyMessage},
        {"Bundle", "12.50", "CHF", {}, Rules::selectionMessage},
        // Saveable: zero, a decimal comma, blanks around the amount, lower-case codes.
        {"Bundle", "0", "CHF", one, nullptr},
        {"Bundle", "12,5", "chf", one, nullptr},
        {"Bundle", " 12.50 ", "eur", one, nullptr},
        {" Bundle ", "1200", "USD", one, nullptr},
        {"Bundle", "9.99", "gbp", one, nullptr},
        {"Bundle", "1500", "JPY", one, nullptr},
    };
    for (const Case& c : cases) {
        const auto message = Rules::validation(c.title, c.amount, c.currency, c.selected);
        if (c.message)
            EXPECT_EQ(message, std::optional<std::string>(c.message))
                << "[" << c.title << "] [" << c.amount << "] [" << c.currency << "]";
        else
            EXPECT_EQ(message, std::nullopt) << "[" << c.amount << "] [" << c.currency << "]";
    }
}

TEST(PurchaseEditorRules, SavedMoneyIsTheSameForCommaAndPointAndKeepsItsCurrencyUnconverted) {
    struct Typed {
        const char* amount;
        const char* currency;
        const char* sameAs;
        const char* code;
    };
    // Five currencies; each keeps its own code, nothing is converted.
    for (const auto& [amount, currency, sameAs, code] :
         {Typed{"12,5", "chf", "12.50", "CHF"}, Typed{" 49,90 ", "EUR", "49.9", "EUR"},
          Typed{"0", "usd", "0.00", "USD"}, Typed{"1200,00", "Gbp", "1200", "GBP"},
          Typed{"1500", "jpy", "1500.0", "JPY"}}) {
        ASSERT_EQ(Rules::validation("Kauf", amount, currency, {"p"}), std::nullopt) << amount;
        const auto typed = Money::parse(amount, currency);
        ASSERT_TRUE(typed) << amount;
        EXPECT_EQ(typed->currency, code);
        EXPECT_EQ(*typed, *Money::parse(sameAs, code)) << amount;
    }
}

TEST(PurchaseEditorRules, TheSelectionJoinsTheReceiptsIdsAndTheShownPlugin) {
    const Purchase bundle("Bundle", Money(Decimal(10), "CHF"), Date::fromSecondsSinceReference(0),
                          {"gone-1", "p1", "p2"});
    EXPECT_EQ(Rules::selection(std::nullopt, std::nullopt), Ids{});
    EXPECT_EQ(Rules::selection(std::nullopt, std::string("p9")), Ids{"p9"});
    EXPECT_EQ(Rules::selection(bundle, std::nullopt), (Ids{"gone-1", "p1", "p2"}));
    EXPECT_EQ(Rules::selection(bundle, std::string("p9")), (Ids{"gone-1", "p1", "p2", "p9"}));
    EXPECT_EQ(Rules::selection(bundle, std::string("p1")), (Ids{"gone-1", "p1", "p2"}));
}
