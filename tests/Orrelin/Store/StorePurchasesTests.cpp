// Purchase receipts in the library: added, replaced in place by id, deleted, and put back when
// saving is refused.

#include "StoreFixture.h"

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

class StorePurchases : public StoreTest {
protected:
    Store& openWith(const Library& library, bool readOnly = false) {
        writeLibrary(library);
        fs::remove(folder / LibraryFile::previousFileName);
        return open(readOnly);
    }

    static Purchase purchase(const std::string& title) {
        return Purchase(title, Money(Decimal(99), "CHF"), Date::fromSecondsSinceReference(2000), {"p1"});
    }

    static Strings titles(const Library& library) {
        Strings out;
        for (const Purchase& p : library.purchases)
            out.push_back(p.title);
        return out;
    }
};

TEST_F(StorePurchases, APurchaseIsAppendedOrReplacedAtItsPlace) {
    Library library;
    const Purchase first = purchase("First");
    const Purchase second = purchase("Second");
    library.purchases = {first, second};
    Store& s = openWith(library);

    EXPECT_TRUE(s.addPurchase(purchase("Third")));
    EXPECT_EQ(titles(s.document().library()), (Strings{"First", "Second", "Third"}));

    Purchase edited = first;
    edited.title = "First, corrected";
    edited.money = Money(Decimal(89), "CHF");
    EXPECT_TRUE(s.addPurchase(edited));
    EXPECT_EQ(titles(s.document().library()), (Strings{"First, corrected", "Second", "Third"}));
    const Library stored = saved();
    EXPECT_EQ(titles(stored), (Strings{"First, corrected", "Second", "Third"}));
    EXPECT_EQ(stored.purchases[0].id, first.id);
    EXPECT_EQ(stored.purchases[0].money, Money(Decimal(89), "CHF"));
}

TEST_F(StorePurchases, DeletingRemovesEveryReceiptWithTheIDAndSavesEvenWhenThereIsNone) {
    Library library;
    const Purchase twice = purchase("Twice");
    library.purchases = {twice, purchase("Kept"), twice};
    Store& s = openWith(library);

    s.deletePurchase(Uuid::random());
    EXPECT_EQ(titles(s.document().library()), (Strings{"Twice", "Kept", "Twice"}));
    settle();
    EXPECT_TRUE(fs::exists(folder / LibraryFile::previousFileName)); // it was saved all the same

    s.deletePurchase(twice.id);
    EXPECT_EQ(titles(s.document().library()), Strings{"Kept"});
    EXPECT_EQ(titles(saved()), Strings{"Kept"});
}

TEST_F(StorePurchases, ARefusedSavePutsThePurchasesBack) {
    Library library;
    const Purchase mine = purchase("Mine");
    library.purchases = {mine};
    Store& s = openWith(library, true);

    EXPECT_FALSE(s.addPurchase(purchase("New")));
    Purchase renamed = mine;
    renamed.title = "Renamed";
    EXPECT_FALSE(s.addPurchase(renamed));
    s.deletePurchase(mine.id);

    EXPECT_EQ(titles(s.document().library()), Strings{"Mine"});
    EXPECT_EQ(s.notices().problem(),
              (StoreProblem{"Speichern gesperrt", "Stelle zuerst die vorhandene Bibliothek wieder her."}));
    settle();
    EXPECT_EQ(titles(LibraryFile::load(folder).value()), Strings{"Mine"});
    EXPECT_FALSE(fs::exists(folder / LibraryFile::previousFileName));
}

} // namespace
