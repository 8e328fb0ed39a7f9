// The value section's model over a real store: the overview's price and purchases columns in each
// of their cases, the receipts that cover the plug-in with their bundle lines, the other receipts
// offered for assignment, and the draft that the section reads and writes.

#include "Orrelin/CatalogueView/CatalogueViewModel.h"
#include "Orrelin/PurchasesView/PurchasesTesting.h"
#include "PluginCore/Model/MarketQuote.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;

namespace {

class CatalogueViewModelTest : public PurchasesTest {
protected:
    CatalogueViewModel& model(const Plugin& plugin) {
        if (!store)
            openWith(library);
        draft = store->document().details(plugin.id);
        section = std::make_unique<CatalogueViewModel>(
            *store,
            CatalogueInputs{plugin, [this] { return draft; },
                            [this](PluginDetails d) { draft = std::move(d); }, [this] { ++persisted; }},
            swiss(), utc());
        return *section;
    }

    Plugin comp = makePlugin("Comp 3");
    Plugin other = makePlugin("Other");
    Library library = libraryWith({comp, other});
    PluginDetails draft;
    int persisted = 0;
    std::unique_ptr<CatalogueViewModel> section;
};

using Column = CatalogueViewModel::Column;

} // namespace

TEST_F(CatalogueViewModelTest, APluginWithoutReceiptsOrPriceIsStillOpen) {
    auto& m = model(comp);
    EXPECT_EQ(m.priceColumn(), (Column{"Öffentlicher Preis", "Noch offen", "Kein Preis erfasst", false}));
    EXPECT_EQ(m.purchasesColumn(),
              (Column{"Deine Käufe", "Noch offen", "Tatsächlich erfasste Kaufbelege", false}));
    EXPECT_TRUE(m.entries().empty());
    EXPECT_TRUE(m.menuItems().empty());
}

TEST_F(CatalogueViewModelTest, ThePriceColumnTakesTheFirstCaseThatApplies) {
    auto& m = model(comp);
    // The draft is what counts, not the stored details.
    draft.freeOffer = FreeOffer{"https://acme.example/free", Date::fromSecondsSinceReference(1)};
    EXPECT_EQ(m.priceColumn(),
              (Column{"Öffentlicher Preis", "Kostenlos", "Vergleichswert, kein Wiederverkaufswert", false}));
    draft.freeOffer.reset();
    draft.quote = MarketQuote(Money(*Decimal::parse("79"), "EUR"), "https://acme.example/comp", "Comp 3",
                              Date::fromSecondsSinceReference(5));
    EXPECT_EQ(m.priceColumn().value, "EUR\u00a079.00");

    // Inside another product it is included, whatever its details hold.
    Plugin inside = comp;
    inside.includedIn = "Acme Suite";
    auto& included = model(inside);
    draft.quote = MarketQuote(Money(Decimal(79), "EUR"), "https://acme.example/comp", "Comp 3",
                              Date::fromSecondsSinceReference(5));
    EXPECT_EQ(included.priceColumn(), (Column{"Öffentlicher Preis", "Enthalten",
                                              "In Acme Suite enthalten · nicht zusätzlich summiert", false}));
}

TEST_F(CatalogueViewModelTest, ThePurchasesColumnSumsPerStoredCurrencyAndCountsBundlesWhole) {
    library.purchases = {
        receipt("Einzel", "100", "CHF", {comp.id}, 1), receipt("Update", "29.50", "CHF", {comp.id}, 2),
        receipt("Euro", "10", "EUR", {comp.id}, 3), receipt("Fremd", "500", "CHF", {other.id}, 4)};
    auto& m = model(comp);
    EXPECT_EQ(m.purchasesColumn(), (Column{"Deine Käufe", "CHF\u00a0129.50 · EUR\u00a010.00",
                                           "Tatsächlich erfasste Kaufbelege", true}));
    EXPECT_EQ(m.entries()[0].line, "CHF\u00a0100.00 · 2. Jan. 2026");
    EXPECT_EQ(m.entries()[0].bundleLine, std::nullopt);

    // A bundle of three counts with its full amount and switches the note.
    Library withBundle = store->document().library();
    withBundle.purchases.push_back(receipt("Bundle", "60", "CHF", {comp.id, other.id, "gone"}, 5));
    store->document().setLibrary(withBundle);
    EXPECT_EQ(m.purchasesColumn(), (Column{"Deine Käufe", "CHF\u00a0189.50 · EUR\u00a010.00",
                                           "Enthält Bundle-Beträge ohne Aufteilung", true}));
    EXPECT_EQ(m.entries().back().bundleLine,
              std::optional<QString>("Bundle für 3 Produkte. Der Gesamtbetrag zählt nur einmal."));
}

TEST_F(CatalogueViewModelTest, OtherReceiptsAreOfferedNewestFirstAndEqualDatesInLibraryOrder) {
    library.purchases = {receipt("Alt", "1", "CHF", {other.id}, 1), receipt("Gleich A", "2", "CHF", {}, 4),
                         receipt("Meiner", "3", "CHF", {comp.id}, 9),
                         receipt("Gleich B", "4", "EUR", {other.id}, 4),
                         receipt("Neu", "5", "CHF", {other.id}, 6)};
    auto& m = model(comp);
    std::vector<QString> labels;
    for (const auto& item : m.menuItems())
        labels.push_back(item.second);
    EXPECT_EQ(labels, (std::vector<QString>{"Neu · CHF\u00a05.00 · 7. Jan. 2026 …",
                                            "Gleich A · CHF\u00a02.00 · 5. Jan. 2026 …",
                                            "Gleich B · EUR\u00a04.00 · 5. Jan. 2026 …",
                                            "Alt · CHF\u00a01.00 · 2. Jan. 2026 …"}));
    ASSERT_EQ(m.entries().size(), 1u);
    EXPECT_EQ(m.entries()[0].title, "Meiner");
}

TEST_F(CatalogueViewModelTest, TheSheetsStateFollowsTheActionsAndTheDraftIsWrittenThroughTheBinding) {
    library.purchases = {receipt("Fremd", "5", "CHF", {other.id}, 1)};
    auto& m = model(comp);
    int changes = 0;
    QObject::connect(&m, &CatalogueViewModel::changed, [&] { ++changes; });
    m.edit(m.menuItems().front().first);
    ASSERT_TRUE(m.state.editingPurchase);
    EXPECT_EQ(m.state.editingPurchase->title, "Fremd");
    m.editorClosed();
    EXPECT_FALSE(m.state.editingPurchase);
    m.recordNew();
    EXPECT_TRUE(m.state.purchaseSheet);
    m.newEditorClosed();
    EXPECT_FALSE(m.state.purchaseSheet);
    EXPECT_EQ(changes, 4);

    PluginDetails changed = m.draft();
    changed.website = "https://acme.example/comp";
    m.setDraft(changed);
    m.persist();
    EXPECT_EQ(draft.website, "https://acme.example/comp");
    EXPECT_EQ(persisted, 1);
    EXPECT_EQ(m.state.currency, "CHF");
}
