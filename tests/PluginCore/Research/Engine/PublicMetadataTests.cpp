// Taking newer stored public facts into an edited copy, field by field.

#include "PluginCore/Research/Engine/PublicMetadata.h"

#include <functional>
#include <gtest/gtest.h>

using namespace qel;

// reconcile is a three-way merge: it compares the edited copy with the baseline that copy came
// from and takes the stored value only where the two still agree. With baseline 1 and store 2, an
// unedited field becomes 2, while a field edited to 3 stays 3. Running the rule once per row makes
// a field that is left out of the merge fail under its own name.
TEST(PublicMetadata, EachPublicFieldFollowsTheStoreUnlessEdited) {
    struct Field {
        const char* name;
        std::function<void(PluginDetails&, int)> set; // a distinct value per number
    } fields[] = {
        {"updateURL",
         [](PluginDetails& d, int n) { d.updateURL = "https://acme.example/" + std::to_string(n); }},
        {"productSummary",
         [](PluginDetails& d, int n) { d.productSummary = "Summary " + std::to_string(n); }},
        {"summarySource",
         [](PluginDetails& d, int n) { d.summarySource = "https://acme.example/p" + std::to_string(n); }},
        {"summaryCheckedAt",
         [](PluginDetails& d, int n) { d.summaryCheckedAt = Date::fromSecondsSinceReference(n); }},
        {"quote",
         [](PluginDetails& d, int n) {
             // Only the amount follows the number. Address, title and date are the same in every
             // quote, so the versions differ by price alone.
             d.quote = MarketQuote(Money(Decimal(n), "CHF"), "https://shop.example", "Comp",
                                   Date::fromSecondsSinceReference(0));
         }},
        {"freeOffer",
         [](PluginDetails& d, int n) {
             // Here the date carries the number and the address stays fixed, so a newer date for
             // the same offer already has to come over.
             d.freeOffer = FreeOffer{"https://acme.example/free", Date::fromSecondsSinceReference(n)};
         }},
    };
    for (const auto& field : fields) {
        SCOPED_TRACE(field.name);
        PluginDetails baseline;
        field.set(baseline, 1);
        // The store starts as a copy of the baseline, so the field under test is the only
        // difference between them.
        PluginDetails current = baseline;
        field.set(current, 2);

        // An edit to the notes must not hold back the public field: the result needs the store's 2
        // and the edited note together.
        PluginDetails untouched = baseline;
        untouched.notes = "mine";
        PluginDetails expected = current;
        expected.notes = "mine";
        EXPECT_EQ(PublicMetadata::reconcile(untouched, baseline, current), expected);

        // The value 3 differs from both baseline and store, so the result shows which of the three
        // was taken.
        PluginDetails edited = baseline;
        field.set(edited, 3);
        EXPECT_EQ(PublicMetadata::reconcile(edited, baseline, current), edited);
    }
}

// The same object serves as edited copy and baseline, so nothing counts as edited, and still none
// of the store's four values comes over. These fields lie outside the merge even when the edited
// copy has not set them.
TEST(PublicMetadata, OtherFieldsStayAsEdited) {
    PluginDetails baseline;
    PluginDetails current;
    current.website = "https://research.example";
    current.notes = "from elsewhere";
    current.category = "EQ";
    current.imageFile = "a.png";
    EXPECT_EQ(PublicMetadata::reconcile(baseline, baseline, current), baseline);
}

namespace {

// One fixed time goes into applying and into the expected values, so dates can be compared
// exactly.
const Date now = Date::fromSecondsSinceReference(800'000'000);

// The host of this web site decides which offers count as official. Cases that need another
// plug-in change this one.
Plugin acmePlugin() {
    Plugin plugin;
    plugin.id = "comp";
    plugin.name = "Comp 3";
    plugin.manufacturer = "Acme Audio Works";
    plugin.manufacturerWebsite = "https://acme-audio.example/";
    return plugin;
}

// Without a price text the product carries no money at all, which is not the same as a price of
// zero. The free flag is set separately.
WebProduct offer(std::string name, std::optional<std::string> price, std::string source,
                 std::optional<std::string> summary = std::nullopt, bool free = false) {
    std::optional<Money> money;
    if (price)
        money = Money::parse(*price, "USD");
    return WebProduct(std::move(name), money, std::nullopt, std::move(source), std::move(summary), free);
}

// The amount must be one that Money::parse accepts, because the result is dereferenced directly.
MarketQuote quoteOf(const std::string& amount, const std::string& source) {
    return MarketQuote(*Money::parse(amount, "USD"), source, "Comp 3", now);
}

const std::string page = "https://acme-audio.example/plugins/comp-3";
const std::string longText = "Comp 3 is a warm bus compressor."; // 32 characters

} // namespace

TEST(PublicMetadataFolding, FillsOnlyWhatIsEmptyFromOfficialProducts) {
    struct Case {
        const char* name;
        std::vector<WebProduct> products;
        std::function<void(PluginDetails&)> before;
        std::function<void(Plugin&)> plugin;
        // The same offer with price, page and text yields only a quote under prices and only the
        // web site under links.
        PublicMetadataScope scope;
        std::function<void(PluginDetails&)> expected; // applied to `before`
    };
    const auto none = [](PluginDetails&) {};
    const auto any = [](Plugin&) {};
    const Case cases[] = {
        {"one price twice gives a quote from the first and clears a free offer",
         {offer("Comp 3", "49.00", page), offer("Comp 3", "49.0", page + "/buy")},
         [](PluginDetails& d) {
             d.freeOffer = FreeOffer{page, Date::fromSecondsSinceReference(1)};
         },
         any,
         PublicMetadataScope::all,
         [](PluginDetails& d) {
             // 49.00 and 49.0 are equal amounts, so the two products agree. The quote takes its
             // address from the first of them, not from the /buy page.
             d.quote = quoteOf("49.00", page);
             d.freeOffer.reset();
             d.website = page;
         }},
        {"prices that disagree give neither quote nor free offer",
         {offer("Comp 3", "49.00", page), offer("Comp 3", "59.00", page, std::nullopt, true)},
         none,
         any,
         PublicMetadataScope::all,
         [](PluginDetails& d) { d.website = page; }},
        {"a held quote stays whatever the web says",
         {offer("Comp 3", "10.00", page)},
         [](PluginDetails& d) { d.quote = quoteOf("99.00", "mine"); },
         any,
         PublicMetadataScope::all,
         [](PluginDetails& d) { d.website = page; }},
        {"a free product without prices is a free offer",
         {offer("Comp 3", std::nullopt, page, std::nullopt, true)},
         none,
         any,
         PublicMetadataScope::all,
         [](PluginDetails& d) {
             d.freeOffer = FreeOffer{page, now};
             d.website = page;
         }},
        {"part of another product: no price, but the summary",
         {offer("Comp 3", "49.00", page, longText)},
         none,
         [](Plugin& p) { p.includedIn = "Acme Bundle"; },
         PublicMetadataScope::all,
         [](PluginDetails& d) {
             // The price is dropped because the plug-in comes with another product, but the text
             // still describes this one. Text, source and check time are written together.
             d.productSummary = longText;
             d.summarySource = page;
             d.summaryCheckedAt = now;
             d.website = page;
         }},
        {"29 characters are no summary, 30 are; an empty summary counts as missing",
         {offer("Comp 3", std::nullopt, page, "Comp 3 is a warm compressor. "),
          offer("Comp 3", std::nullopt, page + "/more", "Comp 3 is a warm bus compress.")},
         [](PluginDetails& d) { d.productSummary = ""; },
         any,
         PublicMetadataScope::all,
         [](PluginDetails& d) {
             // The summary and its source come from the second product, while the web site still
             // comes from the first: each field looks for its own first match.
             d.productSummary = "Comp 3 is a warm bus compress.";
             d.summarySource = page + "/more";
             d.summaryCheckedAt = now;
             d.website = page;
         }},
        {"a held summary and web site stay",
         {offer("Comp 3", std::nullopt, page, longText)},
         [](PluginDetails& d) {
             // These 5 characters are far below the 30 asked of an incoming summary, yet they
             // stay: the limit does not apply to a text already held.
             d.productSummary = "Mine.";
             d.website = "https://mine.example";
         },
         any,
         PublicMetadataScope::all,
         none},
        {"bundles, other hosts and predecessor pictures are not official; www. is the same host",
         [] {
             // Name and host would both qualify, so the flag alone rules this product out. If its
             // 5.00 counted beside the 49.00, the prices would disagree and there would be no
             // quote.
             WebProduct previous = offer("Comp 3", "5.00", page);
             previous.isPreviousVersionArtwork = true;
             return std::vector<WebProduct>{
                 offer("Comp 3", "1.00", "https://acme-audio.example/BUNDLE/comp-3"),
                 offer("Comp 3", "2.00", "https://other.example/comp-3"), previous,
                 offer("Comp 3", "49.00", "https://www.acme-audio.example/comp-3")};
         }(),
         none, any, PublicMetadataScope::all,
         [](PluginDetails& d) {
             d.quote = quoteOf("49.00", "https://www.acme-audio.example/comp-3");
             d.website = "https://www.acme-audio.example/comp-3";
         }},
        {"another name elsewhere on the site is not the product",
         {offer("Something Else", "2.00", "https://acme-audio.example/tools/x")},
         none,
         any,
         PublicMetadataScope::all,
         none},
        {"scope prices leaves texts and links alone",
         {offer("Comp 3", "49.00", page, longText)},
         none,
         any,
         PublicMetadataScope::prices,
         [](PluginDetails& d) { d.quote = quoteOf("49.00", page); }},
        {"scope links takes only the page",
         {offer("Comp 3", "49.00", page, longText)},
         none,
         any,
         PublicMetadataScope::links,
         [](PluginDetails& d) { d.website = page; }},
        {"without an official site nothing changes",
         {offer("Comp 3", "49.00", page, longText)},
         none,
         [](Plugin& p) { p.manufacturerWebsite.reset(); },
         PublicMetadataScope::all,
         none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plugin plugin = acmePlugin();
        c.plugin(plugin);
        PluginDetails before;
        before.notes = "kept";
        c.before(before);
        // Starting from the prepared details means that each case lists just its changes, and the
        // notes set above must survive in all of them.
        PluginDetails expected = before;
        c.expected(expected);
        EXPECT_EQ(PublicMetadata::applying(c.products, before, plugin, now, c.scope), expected);
    }
}
