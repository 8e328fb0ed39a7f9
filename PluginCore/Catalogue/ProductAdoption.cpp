/*
 * Copies single findings of a researched product, or a built-in hint, into a draft. Each method
 * touches only its own fields.
 */
#include "PluginCore/Catalogue/ProductAdoption.h"

namespace qel {

void ProductAdoption::useFree(PluginDetails& draft, const WebProduct& product, Date now) {
    draft.freeOffer = FreeOffer{product.source, now};
}

void ProductAdoption::useSummary(PluginDetails& draft, const WebProduct& product, Date now) {
    draft.productSummary = product.summary;
    draft.summarySource = product.source;
    draft.summaryCheckedAt = now;
}

bool ProductAdoption::usePrice(PluginDetails& draft, const WebProduct& product, Date now) {
    if (!product.price)
        return false;
    // A free offer in the draft stays, and ComparisonPriceState::of shows it ahead of this quote.
    draft.quote = MarketQuote(*product.price, product.source, product.name, now);
    return true;
}

void ProductAdoption::suggestOfficialPage(PluginDetails& draft, const ProductHint& hint) {
    // The web site is replaced even when the draft already has one.
    draft.website = hint.website;
    if (draft.updateURL.empty())
        draft.updateURL = hint.updates;
}

} // namespace qel
