/*
 * Turns a draft's price details into what is displayed, and the editor's typed texts into a stored
 * quote. Amount and source are parsed afresh on each question, so message, canSave and save judge
 * the same current texts and no parsed value can go stale. ProductPage::publicURL decides both
 * which links are shown and which sources may be saved.
 */
#include "PluginCore/Catalogue/ComparisonPriceEditor.h"

#include "PluginCore/Web/ProductPage.h"

namespace qel {

namespace {

std::optional<std::string> publicLink(const std::optional<std::string>& text) {
    if (!text)
        return std::nullopt;
    if (auto url = ProductPage::publicURL(*text))
        return url->text;
    return std::nullopt;
}

} // namespace

ComparisonPriceState ComparisonPriceState::of(const PluginDetails& draft) {
    ComparisonPriceState state;
    state.showsTaxHint = draft.quote.has_value();
    // The first match wins: free offer, then quote, then collection. With both an offer and a
    // quote the offer is shown, yet the tax hint stays on because it was set from the quote
    // beforehand.
    if (draft.freeOffer) {
        state.kind = Kind::freeOffer;
        state.checkedAt = draft.freeOffer->checkedAt;
        state.link = publicLink(draft.freeOffer->source);
    } else if (draft.quote) {
        state.kind = Kind::quote;
        state.checkedAt = draft.quote->checkedAt;
        state.price = draft.quote->money.formatted();
        state.productName = draft.quote->productName;
        state.link = publicLink(draft.quote->source);
    } else if (auto collection = draft.manufacturerCollection()) {
        state.kind = Kind::collection;
        state.collection = "Teil von " + *collection;
        state.link = publicLink(draft.summarySource);
    }
    return state;
}

std::optional<std::string> ComparisonPriceEditor::message() const {
    if (amount.empty())
        return std::nullopt;
    if (!money())
        return std::string(amountMessage);
    if (!ProductPage::publicURL(source))
        return std::string(sourceMessage);
    return std::nullopt;
}

bool ComparisonPriceEditor::priceSaved(const PluginDetails& stored) const {
    if (!stored.quote)
        return false;
    // Amounts compare as Money but the source compares as exact text, so even an added slash at
    // its end makes the price count as unsaved.
    const auto parsed = money();
    return parsed && *parsed == stored.quote->money && stored.quote->source == source;
}

bool ComparisonPriceEditor::canSave(const PluginDetails& stored) const {
    return money() && ProductPage::publicURL(source) && !priceSaved(stored);
}

std::string ComparisonPriceEditor::buttonTitle(const PluginDetails& stored) const {
    return priceSaved(stored) ? savedTitle : saveTitle;
}

bool ComparisonPriceEditor::save(PluginDetails& draft, const std::string& productName, Date now) const {
    auto parsed = money();
    // Both checks come before the first change, which keeps the draft untouched on failure. The
    // parsed address only serves as a test; the typed text is what gets stored.
    if (!parsed || !ProductPage::publicURL(source))
        return false;
    draft.quote = MarketQuote(std::move(*parsed), source, productName, now);
    draft.freeOffer.reset();
    return true;
}

void ComparisonPriceEditor::refill(const PluginDetails& draft) {
    if (!draft.quote)
        return;
    amount = plainAmount(draft.quote->money.amount);
    currency = draft.quote->money.currency;
    source = draft.quote->source;
}

std::string ComparisonPriceEditor::plainAmount(const Decimal& value) {
    std::string digits = value.text();
    // Without a point the zeros are significant, and trimming would turn 100 into 1. With one,
    // 129.50 becomes 129.5, and 129.00 becomes "129." before the point goes too. The point also
    // stops the loop from emptying the string.
    if (digits.find('.') == std::string::npos)
        return digits;
    while (digits.back() == '0')
        digits.pop_back();
    if (digits.back() == '.')
        digits.pop_back();
    return digits;
}

} // namespace qel
