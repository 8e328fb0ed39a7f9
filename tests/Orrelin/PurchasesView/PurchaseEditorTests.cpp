// The purchase editor over a real store: what a new, a pre-assigned and an edited receipt start
// with, the picker's filters and "Nur Auswahl", earlier assignments that stay, saving in place
// with the id kept, and a refused save that keeps the sheet open and the library unchanged.

#include "Orrelin/PurchasesView/PurchaseEditor.h"
#include "PurchasesTesting.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;

namespace {

class PurchaseEditorTest : public PurchasesTest {
protected:
    PurchaseEditorTest() {
        library = libraryWith({comp, eq, verb});
        library.purchases = {receipt("Erster", "10", "CHF", {comp.id}, 1), bundle};
    }

    PurchaseEditor& edit(std::optional<std::string> initial, std::optional<Purchase> existing) {
        if (!store)
            openWith(library);
        editor =
            std::make_unique<PurchaseEditor>(*store, std::move(initial), std::move(existing), purchaseDay(9),
                                             [this](bool saved) { closed.push_back(saved); });
        return *editor;
    }

    static std::vector<std::string> listed(const PurchaseEditor& e) {
        std::vector<std::string> out;
        for (const auto& row : e.rows())
            out.push_back(row.label.toStdString());
        return out;
    }

    using Names = std::vector<std::string>;

    Plugin comp = makePlugin("Comp 3", "Acme");
    Plugin eq = makePlugin("Équaliseur", "Beta Labs");
    Plugin verb = makePlugin("Verb", "acme");
    // Two of its ids left the library long ago.
    Purchase bundle = receipt("Studio Bundle", "199.50", "EUR", {eq.id, "gone-1", "gone-2"}, 2);
    Library library;
    std::unique_ptr<PurchaseEditor> editor;
    std::vector<bool> closed;
};

} // namespace

TEST_F(PurchaseEditorTest, EachOpenerStartsWithItsOwnState) {
    // From the receipts list: empty, CHF, now, nothing ticked, the toggle off and disabled.
    auto& fresh = edit(std::nullopt, std::nullopt);
    EXPECT_EQ(fresh.heading(), "Kauf erfassen");
    EXPECT_EQ(fresh.title(), "");
    EXPECT_EQ(fresh.amount(), "");
    EXPECT_EQ(fresh.currency(), "CHF");
    EXPECT_EQ(fresh.date(), purchaseDay(9));
    EXPECT_FALSE(fresh.selectedOnly());
    EXPECT_FALSE(fresh.canToggleSelectedOnly());
    EXPECT_EQ(fresh.selectedOnlyLabel(), "Nur Auswahl (0)");
    EXPECT_EQ(listed(fresh), (Names{"Comp 3 · Acme", "Équaliseur · Beta Labs", "Verb · acme"}));
    EXPECT_EQ(fresh.message(), (PurchaseEditor::Message{"Gib dem Kauf einen Namen.", false}));
    EXPECT_FALSE(fresh.canSave());

    // For one plug-in: ticked and alone in the list.
    auto& forOne = edit(verb.id, std::nullopt);
    EXPECT_TRUE(forOne.selectedOnly());
    EXPECT_EQ(forOne.selectedOnlyLabel(), "Nur Auswahl (1)");
    EXPECT_EQ(listed(forOne), Names{"Verb · acme"});
    EXPECT_TRUE(forOne.rows().front().ticked);

    // Editing: the receipt's values, the earlier assignments counted and captioned.
    auto& editing = edit(std::nullopt, bundle);
    EXPECT_EQ(editing.heading(), "Kauf bearbeiten");
    EXPECT_EQ(editing.title(), "Studio Bundle");
    EXPECT_EQ(editing.amount(), "199.50");
    EXPECT_EQ(editing.currency(), "EUR");
    EXPECT_EQ(editing.date(), purchaseDay(2));
    EXPECT_TRUE(editing.selectedOnly());
    EXPECT_EQ(editing.selectedOnlyLabel(), "Nur Auswahl (3)");
    EXPECT_EQ(listed(editing), Names{"Équaliseur · Beta Labs"});
    EXPECT_EQ(editing.earlierAssignments(), 2);
    EXPECT_EQ(editing.earlierAssignmentsCaption(),
              std::optional<QString>("2 frühere, nicht installierte Zuordnungen bleiben erhalten."));
    EXPECT_EQ(editing.message(), std::nullopt);

    // From the value section of a plug-in the receipt does not cover: that one is ticked too.
    auto& assigning = edit(comp.id, bundle);
    EXPECT_EQ(assigning.selected(), (std::set<std::string>{comp.id, eq.id, "gone-1", "gone-2"}));
    EXPECT_EQ(listed(assigning), (Names{"Comp 3 · Acme", "Équaliseur · Beta Labs"}));
}

TEST_F(PurchaseEditorTest, TheToggleAndTheSearchFilterThePicker) {
    auto& e = edit(std::nullopt, std::nullopt);
    // A maker in another letter case finds all of its plug-ins; accents stay significant.
    e.setSearch("ACME");
    EXPECT_EQ(listed(e), (Names{"Comp 3 · Acme", "Verb · acme"}));
    e.setSearch("equal");
    EXPECT_EQ(listed(e), Names{});
    EXPECT_EQ(e.emptyListText(), "Keine passenden Plugins.");
    e.setSearch("équal");
    EXPECT_EQ(listed(e), Names{"Équaliseur · Beta Labs"});
    // The search is used as typed: a trailing blank is part of it.
    e.setSearch("Verb ");
    EXPECT_EQ(listed(e), Names{});
    e.setSearch("");

    // On only with a selection; unticking the last one switches it off and lists all again.
    e.setSelectedOnly(true);
    EXPECT_FALSE(e.selectedOnly());
    e.setTicked(verb.id, true);
    ASSERT_TRUE(e.canToggleSelectedOnly());
    e.setSelectedOnly(true);
    EXPECT_EQ(listed(e), Names{"Verb · acme"});
    e.setSearch("Comp");
    EXPECT_EQ(listed(e), Names{});
    EXPECT_EQ(e.emptyListText(), "Keine Treffer in der Auswahl. Deaktiviere «Nur Auswahl».");
    e.setSearch("");
    e.setTicked(verb.id, false);
    EXPECT_FALSE(e.selectedOnly());
    EXPECT_EQ(listed(e).size(), 3u);
}

TEST_F(PurchaseEditorTest, AReceiptWithoutPluginsOrWithOnlyEarlierAssignmentsListsNothing) {
    Purchase empty = receipt("Leer", "5", "CHF", {}, 3);
    auto& e = edit(std::nullopt, empty);
    EXPECT_TRUE(e.selectedOnly());
    EXPECT_EQ(listed(e), Names{});
    EXPECT_EQ(e.emptyListText(), "Keine Treffer in der Auswahl. Deaktiviere «Nur Auswahl».");
    EXPECT_EQ(e.message(), (PurchaseEditor::Message{"Wähle mindestens ein Plugin aus.", false}));
    // It can be switched off, and then stays off until a plug-in is ticked.
    ASSERT_TRUE(e.canToggleSelectedOnly());
    e.setSelectedOnly(false);
    EXPECT_FALSE(e.canToggleSelectedOnly());

    // Unticking the last installed plug-in while earlier assignments remain keeps the toggle on.
    auto& kept = edit(std::nullopt, bundle);
    kept.setTicked(eq.id, false);
    EXPECT_TRUE(kept.selectedOnly());
    EXPECT_EQ(listed(kept), Names{});
    EXPECT_EQ(kept.selectedOnlyLabel(), "Nur Auswahl (2)");
}

TEST_F(PurchaseEditorTest, SavingAnEditedReceiptKeepsItsIdPositionAndEarlierAssignments) {
    auto& e = edit(verb.id, bundle);
    e.setTitle("  Studio Bundle 2\t");
    e.setAmount(" 149,5 ");
    e.setCurrency("chf");
    ASSERT_TRUE(e.save());
    EXPECT_EQ(closed, std::vector<bool>{true});
    const Library stored = saved();
    ASSERT_EQ(stored.purchases.size(), 2u);
    const Purchase& written = stored.purchases[1];
    EXPECT_EQ(written.id, bundle.id);
    EXPECT_EQ(written.title, "Studio Bundle 2");
    EXPECT_EQ(written.money, Money(*Decimal::parse("149.50"), "CHF"));
    EXPECT_EQ(written.money.currency, "CHF");
    EXPECT_EQ(written.date, purchaseDay(2));
    std::vector<std::string> ids{eq.id, "gone-1", "gone-2", verb.id};
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(written.productIDs, ids);
}

TEST_F(PurchaseEditorTest, ANewReceiptIsAppendedAndAnInvalidOneNeverReachesTheStore) {
    auto& e = edit(std::nullopt, std::nullopt);
    e.setTitle("Verb");
    e.setAmount("12.505");
    e.setTicked(verb.id, true);
    EXPECT_FALSE(e.save());
    EXPECT_EQ(titles(), (Names{"Erster", "Studio Bundle"}));
    EXPECT_TRUE(closed.empty());
    e.setAmount("0");
    ASSERT_TRUE(e.save());
    EXPECT_EQ(titles(), (Names{"Erster", "Studio Bundle", "Verb"}));
    EXPECT_EQ(store->document().library().purchases.back().money, Money(Decimal(0), "CHF"));
}

TEST_F(PurchaseEditorTest, ARefusedSaveShowsTheStoresMessageAndChangesNothing) {
    openWith(library, true);
    auto& e = edit(std::nullopt, bundle);
    e.setTitle("Umbenannt");
    EXPECT_FALSE(e.save());
    EXPECT_TRUE(closed.empty());
    EXPECT_EQ(e.message(),
              (PurchaseEditor::Message{"Stelle zuerst die vorhandene Bibliothek wieder her.", true}));
    // The error stays in place of the validation, and the inputs are kept.
    e.setTitle("");
    EXPECT_EQ(e.message()->text, "Stelle zuerst die vorhandene Bibliothek wieder her.");
    EXPECT_EQ(titles(), (Names{"Erster", "Studio Bundle"}));
    e.cancel();
    EXPECT_EQ(closed, std::vector<bool>{false});
}
