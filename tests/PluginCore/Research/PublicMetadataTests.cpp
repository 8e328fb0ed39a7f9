// Taking newer stored public facts into an edited copy, field by field.

#include "PluginCore/Research/PublicMetadata.h"

#include <functional>
#include <gtest/gtest.h>

using namespace qel;

// Three copies take part: the baseline an edit began from, the edited copy, and the current stored
// one. A field counts as edited when it differs from the baseline.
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
             // Only the amount varies, so two quotes must count as different on price alone.
             d.quote = MarketQuote(Money(Decimal(n), "CHF"), "https://shop.example", "Comp",
                                   Date::fromSecondsSinceReference(0));
         }},
        {"freeOffer",
         [](PluginDetails& d, int n) {
             d.freeOffer = FreeOffer{"https://acme.example/free", Date::fromSecondsSinceReference(n)};
         }},
    };
    for (const auto& field : fields) {
        SCOPED_TRACE(field.name);
        PluginDetails baseline;
        field.set(baseline, 1);
        PluginDetails current = baseline;
        field.set(current, 2);

        // The field still holds 1 as in the baseline, so the store's 2 is taken, while the edit to
        // notes survives the merge.
        PluginDetails untouched = baseline;
        untouched.notes = "mine";
        PluginDetails expected = current;
        expected.notes = "mine";
        EXPECT_EQ(PublicMetadata::reconcile(untouched, baseline, current), expected);

        // Here 3 differs from the baseline's 1, so it wins over the stored 2 and nothing else
        // changes.
        PluginDetails edited = baseline;
        field.set(edited, 3);
        EXPECT_EQ(PublicMetadata::reconcile(edited, baseline, current), edited);
    }
}

// The edited copy equals the baseline, so no field counts as edited. The stored website, notes,
// category and imageFile are still not taken over, because reconcile leaves these fields alone.
TEST(PublicMetadata, OtherFieldsStayAsEdited) {
    PluginDetails baseline;
    PluginDetails current;
    current.website = "https://research.example";
    current.notes = "from elsewhere";
    current.category = "EQ";
    current.imageFile = "a.png";
    EXPECT_EQ(PublicMetadata::reconcile(baseline, baseline, current), baseline);
}
