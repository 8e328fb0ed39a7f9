// The hand-entered comparison price: which message the editor shows, when its button saves and
// reads "gespeichert", what saving and refilling do to the draft and the fields, and what the
// block shows for the draft's offer, price or collection.

#include "PluginCore/Catalogue/ComparisonPriceEditor.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

const std::string source = "https://www.acme-audio.example/comp";
const Date checked = Date::fromSecondsSince1970(1790000000);

Decimal dec(const char* text) {
    return Decimal::parse(text).value();
}

PluginDetails storedQuote(const char* amount, const char* currency, const std::string& page) {
    PluginDetails details;
    details.quote = MarketQuote(Money(dec(amount), currency), page, "Comp", checked);
    return details;
}

TEST(ComparisonPriceEditor, MessageAndButtonFollowTheAmountThenTheSource) {
    struct Case {
        const char* amount;
        const char* currency;
        std::string source;
        std::optional<std::string> message;
        bool enabled;
    };
    const std::string amountProblem = ComparisonPriceEditor::amountMessage;
    const std::string sourceProblem = ComparisonPriceEditor::sourceMessage;
    for (const auto& c : std::vector<Case>{
             {"", "CHF", "", std::nullopt, false},
             {"", "CHF", source, std::nullopt, false},
             // An amount of blanks only is not empty here, and not an amount either.
             {" ", "CHF", source, amountProblem, false},
             {"129,5", "EUR", source, std::nullopt, true},
             {"12.50", "CHF", source, std::nullopt, true},
             {"0", "CHF", source, std::nullopt, true},
             {" 12.5\n", "USD", source, std::nullopt, true},
             {"12.345", "CHF", source, amountProblem, false},
             {"-5", "CHF", source, amountProblem, false},
             {"1e3", "CHF", source, amountProblem, false},
             {"1,000.00", "CHF", source, amountProblem, false},
             {"12", "XYZ", source, amountProblem, false},
             {"12", "jpy", source, std::nullopt, true},
             // The amount's problem comes first.
             {"abc", "CHF", "", amountProblem, false},
             {"12", "CHF", "", sourceProblem, false},
             {"12", "CHF", "http://www.acme-audio.example/comp", sourceProblem, false},
             {"12", "CHF", "https://192.168.1.4/comp", sourceProblem, false},
             {"12", "CHF", "https://studio.local/comp", sourceProblem, false},
             {"12", "CHF", "  " + source + " ", std::nullopt, true},
         }) {
        ComparisonPriceEditor editor{c.amount, c.currency, c.source};
        EXPECT_EQ(editor.message(), c.message) << "'" << c.amount << "' " << c.currency << " " << c.source;
        EXPECT_EQ(editor.canSave(PluginDetails{}), c.enabled) << c.amount << " " << c.source;
        EXPECT_EQ(editor.buttonTitle(PluginDetails{}), ComparisonPriceEditor::saveTitle);
    }
}

TEST(ComparisonPriceEditor, SavedComparesTheStoredQuoteByValueAndTheSourceByText) {
    struct Case {
        const char* amount;
        const char* currency;
        std::string source;
        bool saved;
    };
    const PluginDetails stored = storedQuote("129.00", "EUR", source);
    for (const auto& c : std::vector<Case>{
             {"129", "EUR", source, true},
             {"129,0", "eur", source, true},
             {"129.01", "EUR", source, false},
             {"129", "CHF", source, false},
             {"129", "EUR", source + " ", false},
             {"", "EUR", source, false},
         }) {
        ComparisonPriceEditor editor{c.amount, c.currency, c.source};
        EXPECT_EQ(editor.priceSaved(stored), c.saved)
            << c.amount << " " << c.currency << " '" << c.source << "'";
        EXPECT_EQ(editor.buttonTitle(stored),
                  c.saved ? ComparisonPriceEditor::savedTitle : ComparisonPriceEditor::saveTitle);
        if (c.saved) {
            EXPECT_FALSE(editor.canSave(stored));
        }
    }
    EXPECT_FALSE((ComparisonPriceEditor{"129", "EUR", source}.priceSaved(PluginDetails{})));
}

TEST(ComparisonPriceEditor, SavingKeepsTheSourceAsTypedAndReplacesAFreeOffer) {
    PluginDetails draft;
    draft.freeOffer = FreeOffer{source, checked};
    const ComparisonPriceEditor editor{"129,5", "eur", " " + source + " "};
    ASSERT_TRUE(editor.save(draft, "Comp 3", checked));
    ASSERT_TRUE(draft.quote);
    EXPECT_EQ(draft.quote->money, Money(dec("129.5"), "EUR"));
    EXPECT_EQ(draft.quote->money.currency, "EUR");
    EXPECT_EQ(draft.quote->source, " " + source + " ");
    EXPECT_EQ(draft.quote->productName, "Comp 3");
    EXPECT_EQ(draft.quote->checkedAt, checked);
    EXPECT_FALSE(draft.freeOffer);
    EXPECT_TRUE(editor.priceSaved(draft));

    PluginDetails untouched;
    untouched.freeOffer = FreeOffer{source, checked};
    const PluginDetails before = untouched;
    EXPECT_FALSE((ComparisonPriceEditor{"12.345", "EUR", source}.save(untouched, "Comp", checked)));
    EXPECT_FALSE((ComparisonPriceEditor{"12", "EUR", "http://x.example"}.save(untouched, "Comp", checked)));
    EXPECT_EQ(untouched, before);
}

TEST(ComparisonPriceEditor, RefillTakesTheQuoteInPlainDigitsAndKeepsAnUnlistedCurrency) {
    ComparisonPriceEditor editor{"5", "USD", "https://typed.example"};
    editor.refill(PluginDetails{});
    EXPECT_EQ(editor.amount, "5") << "without a quote the fields keep their texts";
    EXPECT_EQ(editor.source, "https://typed.example");

    for (auto [stored, shown] : {std::pair{"129.00", "129"}, std::pair{"129.50", "129.5"},
                                 std::pair{"1200", "1200"}, std::pair{"0.05", "0.05"}, std::pair{"0", "0"}}) {
        editor.refill(storedQuote(stored, "SEK", source));
        EXPECT_EQ(editor.amount, shown) << stored;
    }
    EXPECT_EQ(editor.currency, "SEK");
    EXPECT_EQ(editor.source, source);
    EXPECT_TRUE(editor.priceSaved(storedQuote("0", "SEK", source)))
        << "a refilled research price can be saved again without choosing another currency";
}

TEST(ComparisonPriceEditor, RemovingThePriceLeavesTheFieldsReadyToSaveItAgain) {
    PluginDetails draft = storedQuote("129", "EUR", source);
    ComparisonPriceEditor editor;
    editor.refill(draft);
    ComparisonPriceEditor::removeQuote(draft);
    EXPECT_FALSE(draft.quote);
    EXPECT_EQ(editor.buttonTitle(draft), ComparisonPriceEditor::saveTitle);
    EXPECT_TRUE(editor.canSave(draft));
}

TEST(ComparisonPriceState, TheOfferComesBeforeThePriceAndThePriceBeforeACollection) {
    PluginDetails both = storedQuote("129", "EUR", source);
    both.freeOffer = FreeOffer{"http://insecure.example/free", checked};
    auto state = ComparisonPriceState::of(both);
    EXPECT_EQ(state.kind, ComparisonPriceState::Kind::freeOffer);
    EXPECT_TRUE(state.showsTaxHint) << "the hidden price still brings its hint";
    EXPECT_FALSE(state.link) << "no link to an address that is not public https";

    ComparisonPriceEditor::removeFreeOffer(both);
    state = ComparisonPriceState::of(both);
    EXPECT_EQ(state.kind, ComparisonPriceState::Kind::quote);
    EXPECT_EQ(state.price, "EUR\u00a0129.00");
    EXPECT_EQ(state.productName, "Comp");
    EXPECT_EQ(state.link, source);
    EXPECT_EQ(state.checkedAt, checked);

    PluginDetails collection;
    collection.summarySource = "https://www.airmusictech.com/products/creative-fx-collection-plus";
    state = ComparisonPriceState::of(collection);
    EXPECT_EQ(state.kind, ComparisonPriceState::Kind::collection);
    EXPECT_EQ(state.collection, "Teil von AIR Creative FX Collection Plus");
    EXPECT_EQ(state.link, *collection.summarySource);
    EXPECT_FALSE(state.showsTaxHint);

    state = ComparisonPriceState::of(PluginDetails{});
    EXPECT_EQ(state.kind, ComparisonPriceState::Kind::none);
    EXPECT_FALSE(state.showsTaxHint);
}

} // namespace
} // namespace qel
