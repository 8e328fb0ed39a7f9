// The receipts panel's model over a real store: the search over titles and installed plug-ins'
// names, newest first with ties in library order, the plug-in names of a receipt, the paid and the
// comparison totals per currency, the counting of priced plug-ins and the delete confirmation.

#include "Orrelin/PurchasesView/PurchasesViewModel.h"
#include "PluginCore/Model/MarketQuote.h"
#include "PurchasesTesting.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;

namespace {

// Runs the receipts model against a store opened from a written library, with Swiss German
// formatting and UTC days. A test fills `library` first and then calls model() or shown(); the
// first such call writes the library, opens the store and builds the model over it, and later
// calls return the same model. Changes to `library` after that call therefore do not reach the
// store. Searches and deletions go through the model, and their effect is read back from its rows
// and totals and from the store.
class PurchasesViewModelTest : public PurchasesTest {
protected:
    PurchasesViewModel& model() {
        if (!store)
            openWith(library);
        if (!view)
            view = std::make_unique<PurchasesViewModel>(*store, swiss(), utc());
        return *view;
    }

    std::vector<std::string> shown() {
        std::vector<std::string> out;
        for (const auto& row : model().rows())
            out.push_back(row.title.toStdString());
        return out;
    }

    // Returns whole details holding just a quote. Assigning the result replaces what the entry
    // held, so a test sets the visibility afterwards.
    static PluginDetails quoted(const char* amount, const char* currency, double checkedAt = 100) {
        PluginDetails details;
        details.quote = MarketQuote(Money(*Decimal::parse(amount), currency), "https://acme.example/p",
                                    "Produkt", Date::fromSecondsSinceReference(checkedAt));
        return details;
    }

    using Names = std::vector<std::string>;
    Library library;
    std::unique_ptr<PurchasesViewModel> view;
};

} // namespace

TEST_F(PurchasesViewModelTest, TheSearchFindsTitlesAndInstalledPluginNamesButNotMakers) {
    const Plugin comp = makePlugin("Comp 3", "Zeta Audio");
    Plugin disabled = makePlugin("Alter Hall", "Zeta Audio");
    library = libraryWith({comp});
    library.disabledPlugins = std::vector<Plugin>{disabled};
    // Days 1, 2 and 3 come out in reverse in the panel. No title contains the name of its assigned
    // plug-in, so a hit by name can be told from a hit by title.
    library.purchases = {receipt("Mischpult", "10", "CHF", {comp.id}, 1),
                         receipt("Hallgerät", "20", "CHF", {disabled.id}, 2),
                         receipt("Ohne Plugins", "5", "EUR", {}, 3)};
    auto& m = model();
    EXPECT_EQ(shown(), (Names{"Ohne Plugins", "Hallgerät", "Mischpult"}));
    m.query = "comp";
    EXPECT_EQ(shown(), Names{"Mischpult"});
    // Both plug-ins come from Zeta Audio, so a search that looked at makers would list two
    // receipts here.
    m.query = "ZETA";
    EXPECT_EQ(shown(), Names{});
    EXPECT_TRUE(m.showsNoResults());
    // A plug-in only in the deactivated list is found through the title alone.
    m.query = "alter";
    EXPECT_EQ(shown(), Names{});
    m.query = "hall";
    EXPECT_EQ(shown(), Names{"Hallgerät"});
    // Used as typed, not trimmed.
    m.query = " hall";
    // With the space kept, «Hallgerät» does not match, and «Alter Hall», which would, is
    // deactivated.
    EXPECT_EQ(shown(), Names{});
    // The totals always cover the whole library.
    EXPECT_EQ(m.paidLines(), (QStringList{"CHF\u00a030.00", "EUR\u00a05.00"}));
    m.query.clear();
    EXPECT_FALSE(m.showsNoResults());
}

TEST_F(PurchasesViewModelTest, ReceiptsAreNewestFirstAndEqualDatesKeepTheLibraryOrder) {
    // A, C and E share day 5 but do not stand together in the library, so a sort that is not
    // stable could swap them.
    library.purchases = {receipt("A", "1", "CHF", {}, 5), receipt("B", "1", "CHF", {}, 7),
                         receipt("C", "1", "CHF", {}, 5), receipt("D", "1", "CHF", {}, 9),
                         receipt("E", "1", "CHF", {}, 5)};
    EXPECT_EQ(shown(), (Names{"D", "B", "A", "C", "E"}));
    const auto rows = model().rows();
    // D lies 9 days after 1 January, which is 10 January. Its time is noon UTC and the model works
    // in UTC, so the day does not shift.
    EXPECT_EQ(rows.front().date, "10. Jan. 2026");
    EXPECT_EQ(rows.front().amount, "CHF\u00a01.00");
    EXPECT_EQ(rows.front().deleteLabel, "Kaufbeleg «D» löschen");
}

TEST_F(PurchasesViewModelTest, APluginsLineNamesEachIdOnceAndBundlesOfFourGetAHeading) {
    const Plugin a = makePlugin("alpha");
    const Plugin b = makePlugin("Beta");
    const Plugin c = makePlugin("Zulu");
    Plugin twin = makePlugin("Other");
    twin.id = a.id; // the first entry of an id gives its name
    library = libraryWith({a, b, c, twin});
    // The ids are not in name order, so the lines below show a sort by name and not the receipt's
    // own order.
    library.purchases = {receipt("Drei", "1", "CHF", {a.id, b.id, c.id}, 3),
                         receipt("Vier", "1", "CHF", {c.id, "gone-1", a.id, "gone-2"}, 2),
                         receipt("Leer", "1", "CHF", {}, 1)};
    const auto rows = model().rows();
    ASSERT_EQ(rows.size(), 3u);
    // Plain code point order: capitals before small letters.
    EXPECT_EQ(rows[0].plugins, "Beta · Zulu · alpha");
    EXPECT_EQ(rows[0].bundleHeading, std::nullopt);
    // The two unknown ids are different ids, so their text appears twice, and it sorts among the
    // names under N.
    EXPECT_EQ(rows[1].plugins, "Nicht mehr installiert · Nicht mehr installiert · Zulu · alpha");
    // Plug-ins that are gone count towards the four. The receipt with three ids above gets no
    // heading.
    EXPECT_EQ(rows[1].bundleHeading, std::optional<QString>("Plugins im Bundle · 4"));
    EXPECT_EQ(rows[2].plugins, "");
    EXPECT_EQ(rows[2].pluginCount, 0);
}

TEST_F(PurchasesViewModelTest, TotalsStayPerCurrencyAndOnlyCountablePluginsArePriced) {
    Plugin shown = makePlugin("Shown");
    Plugin hidden = makePlugin("Hidden");
    Plugin freeOne = makePlugin("Free");
    Plugin archived = makePlugin("Archived");
    Plugin makerArchived = makePlugin("Old", "Gone Audio");
    Plugin included = makePlugin("Inside");
    included.includedIn = "Suite";
    Plugin shell = makePlugin("Shell");
    // Marks the plug-in as a shell, which keeps it out of the countable ones.
    shell.installations.front().warning = "Shell-Bundle: many plug-ins";
    library = libraryWith({shown, hidden, freeOne, archived, makerArchived, included, shell});
    library.details[shown.id] = quoted("100", "CHF");
    library.details[hidden.id] = quoted("20.50", "EUR");
    library.details[hidden.id].visibility = LibraryVisibility::hidden;
    // A free offer without a quote makes the plug-in priced but adds no amount to the totals.
    library.details[freeOne.id].freeOffer =
        FreeOffer{"https://acme.example/free", Date::fromSecondsSinceReference(1)};
    // The quotes of 999 sit on the plug-ins that must stay out, so one counted by mistake would
    // show in the CHF total.
    library.details[archived.id] = quoted("999", "CHF");
    library.details[archived.id].visibility = LibraryVisibility::archived;
    library.details[makerArchived.id] = quoted("999", "CHF");
    library.manufacturerVisibility =
        std::map<std::string, LibraryVisibility>{{"Gone Audio", LibraryVisibility::archived}};
    library.details[included.id] = quoted("999", "CHF");
    library.details[shell.id] = quoted("999", "CHF");
    // Shown is in two receipts, yet its quote of 100 counts once below: the comparison total goes
    // by plug-ins, not by receipts. Paid CHF is 100 + 29.50 = 129.50.
    library.purchases = {receipt("CHF 1", "100", "CHF", {shown.id}), receipt("EUR", "10", "EUR", {}),
                         receipt("CHF 2", "29.50", "CHF", {shown.id, hidden.id, freeOne.id})};
    auto& m = model();
    EXPECT_EQ(m.paidLines(), (QStringList{"CHF\u00a0129.50", "EUR\u00a010.00"}));
    EXPECT_EQ(m.marketLines(), (QStringList{"CHF\u00a0100.00", "EUR\u00a020.50"}));
    // Shown, Hidden and Free remain of the seven; the two archived ones, the included one and the
    // shell drop out.
    EXPECT_EQ(m.countablePlugins(), 3);
    EXPECT_EQ(m.pricedPlugins(), 3);
    EXPECT_EQ(m.countingSentence(), "3 von 3 bewertbaren Plugins haben eine Preisquelle. Archivierte und "
                                    "mitgelieferte Plugins zählen nicht zum Vergleichspreis.");
}

TEST_F(PurchasesViewModelTest, DeletingAsksFirstAndRemovesOnlyTheReceipt) {
    const Plugin comp = makePlugin("Comp 3");
    library = libraryWith({comp});
    library.details[comp.id].notes = "Meine Notiz";
    const Purchase only = receipt("Einziger Euro", "49.90", "EUR", {comp.id}, 1);
    library.purchases = {receipt("Franken", "10", "CHF", {comp.id}, 2), only};
    auto& m = model();
    m.deleting = only;
    EXPECT_EQ(m.deleteTitle(), "Kaufbeleg «Einziger Euro» löschen?");
    EXPECT_EQ(m.deleteMessage(), "Der Beleg über EUR\u00a049.90 wird aus der Summe entfernt. Plugins und "
                                 "Zugangsdaten bleiben erhalten.");
    m.cancelDelete();
    EXPECT_EQ(titles(), (Names{"Franken", "Einziger Euro"}));

    m.deleting = only;
    m.confirmDelete();
    EXPECT_FALSE(m.deleting);
    EXPECT_EQ(titles(), Names{"Franken"});
    // The currency's line goes with its only receipt; the plug-in and its details stay.
    EXPECT_EQ(m.paidLines(), QStringList{"CHF\u00a010.00"});
    const Library stored = saved();
    // Both receipts named Comp 3, so the plug-in has to survive the loss of one of them with its
    // note unchanged.
    EXPECT_EQ(stored.purchases.size(), 1u);
    EXPECT_EQ(stored.plugins.size(), 1u);
    EXPECT_EQ(stored.details.at(comp.id).notes, "Meine Notiz");
}
