/*
 * Fills gaps in a plug-in's stored details from products found on the web, and merges newer stored
 * facts into an edited copy. The first job settles on one site, keeps the products isOfficial
 * accepts for it, works out price, summary and links on a full copy, then hands back just the
 * fields the scope allows. Product order matters, because the first suitable product supplies the
 * value. The second job compares field by field with the state the editing started from. Both
 * return new details and leave their inputs alone.
 */
#include "PluginCore/Research/Engine/PublicMetadata.h"

#include "PluginCore/Artwork/ArtworkLookup.h"
#include "PluginCore/Classification/ProductHints.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Support/Text.h"
#include "PluginCore/Web/ProductPage.h"

#include <algorithm>

namespace qel {

namespace {

// Shorter texts are taglines or labels, not descriptions.
constexpr std::size_t shortestSummary = 30;

// Accepts a product when its page lies on the given site and it can be tied to the plug-in, either
// by an equal normalized name or by the end of its page address. Previous-version artwork and
// addresses containing "bundle" drop out before any name is compared.
bool isOfficial(const WebProduct& product, const URL& site, const std::string& researchName) {
    if (product.isPreviousVersionArtwork)
        return false;
    const auto source = ProductPage::publicURL(product.source);
    if (!source || !ManufacturerSources::sameSite(*source, site))
        return false;
    // A bundle's page prices and describes the bundle, not this product.
    if (text::contains(text::asciiLowercased(product.source), "bundle"))
        return false;
    const std::string expected = Plugin::normalized(researchName);
    if (Plugin::normalized(product.name) == expected)
        return true;
    // Second chance for a product whose name is not exactly equal: the address must end in the
    // name, with or without "product" in front, and summaryMatches must still accept the product's
    // name, so a fitting address alone is not enough.
    const std::string last = Plugin::normalized(source->lastPathComponent());
    if (last == expected || last == "product" + expected)
        return ProductPage::summaryMatches(product.name, researchName);
    return false;
}

template <typename T> void take(T PluginDetails::*field, PluginDetails& result, const PluginDetails& folded) {
    result.*field = folded.*field;
}

// Three-way merge of one field. With baseline "A" and current "B", an edited "A" becomes "B",
// while an edited "C" stays "C". An untouched field also follows when the current value has become
// empty.
template <typename T>
void takeUnlessEdited(T PluginDetails::*field, PluginDetails& result, const PluginDetails& baseline,
                      const PluginDetails& current) {
    if (result.*field == baseline.*field)
        result.*field = current.*field;
}

} // namespace

PluginDetails PublicMetadata::applying(const std::vector<WebProduct>& products, const PluginDetails& details,
                                       const Plugin& plugin, Date now, PublicMetadataScope scope) {
    const std::string researchName = ArtworkLookup::researchName(plugin);
    const auto hint = ProductHints::hint(plugin);
    std::optional<URL> site = hint ? ProductPage::publicURL(hint->website) : std::nullopt;
    // The maker's home page steps in both when there is no hint and when the hint's website is not
    // a public address.
    if (!site)
        site = ManufacturerSources::homepage(plugin);
    if (!site)
        return details;

    std::vector<const WebProduct*> official;
    for (const WebProduct& product : products)
        if (isOfficial(product, *site, researchName))
            official.push_back(&product);

    PluginDetails folded = details;
    // A plug-in included in another one gets no price or free offer here; its summary and links
    // are still filled below.
    if (!plugin.includedIn) {
        std::vector<const WebProduct*> priced;
        std::vector<Money> prices;
        for (const WebProduct* product : official)
            if (product->price) {
                priced.push_back(product);
                // Equal prices count once: two pages at 49 leave one entry and allow a quote,
                // while 49 and 59 leave two and block it.
                if (std::find(prices.begin(), prices.end(), *product->price) == prices.end())
                    prices.push_back(*product->price);
            }
        // Prices that disagree (editions, currencies, offers) say nothing reliable.
        if (!folded.quote && !priced.empty() && prices.size() == 1) {
            const WebProduct& first = *priced.front();
            folded.quote = MarketQuote(*first.price, first.source, first.name, now);
            folded.freeOffer.reset();
        }
        // One official price is enough to rule out a free offer, even when the prices disagree and
        // gave no quote. A free product found here renews a stored offer with its own page and the
        // current date; without one, the stored offer stays.
        if (!folded.quote && priced.empty()) {
            auto free = std::find_if(official.begin(), official.end(),
                                     [](const WebProduct* product) { return product->isFree; });
            if (free != official.end())
                folded.freeOffer = FreeOffer{(*free)->source, now};
        }
    }
    // Text, page and date are set together from one product, so the source and date always belong
    // to the text.
    if (!folded.productSummary || folded.productSummary->empty()) {
        for (const WebProduct* product : official)
            if (product->summary && text::graphemeCount(*product->summary) >= shortestSummary) {
                folded.productSummary = product->summary;
                folded.summarySource = product->source;
                folded.summaryCheckedAt = now;
                break;
            }
    }
    if (folded.website.empty() && !official.empty())
        folded.website = official.front()->source;
    if (folded.updateURL.empty() && hint)
        folded.updateURL = hint->updates;

    // Starts again from the untouched details, so whatever was folded in outside the scope is
    // discarded.
    PluginDetails result = details;
    switch (scope) {
    case PublicMetadataScope::all:
        return folded;
    case PublicMetadataScope::prices:
        // Both fields must move together: a new quote clears the free offer, and copying the quote
        // alone would leave the old offer beside it.
        take(&PluginDetails::quote, result, folded);
        take(&PluginDetails::freeOffer, result, folded);
        break;
    case PublicMetadataScope::texts:
        take(&PluginDetails::productSummary, result, folded);
        take(&PluginDetails::summarySource, result, folded);
        take(&PluginDetails::summaryCheckedAt, result, folded);
        break;
    case PublicMetadataScope::links:
        take(&PluginDetails::website, result, folded);
        take(&PluginDetails::updateURL, result, folded);
        break;
    }
    return result;
}

// Each field is judged by itself. The website is not compared, so the edited one stands.
PluginDetails PublicMetadata::reconcile(const PluginDetails& edited, const PluginDetails& baseline,
                                        const PluginDetails& current) {
    PluginDetails result = edited;
    takeUnlessEdited(&PluginDetails::updateURL, result, baseline, current);
    takeUnlessEdited(&PluginDetails::productSummary, result, baseline, current);
    takeUnlessEdited(&PluginDetails::summarySource, result, baseline, current);
    takeUnlessEdited(&PluginDetails::summaryCheckedAt, result, baseline, current);
    takeUnlessEdited(&PluginDetails::quote, result, baseline, current);
    takeUnlessEdited(&PluginDetails::freeOffer, result, baseline, current);
    return result;
}

} // namespace qel
