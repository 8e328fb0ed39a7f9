// The store's maker merges: saved, shown through the catalogue at once, and reverted when saving
// is refused.

#include "Orrelin/Store/StoreFixture.h"

#include <gtest/gtest.h>

namespace qel::test {
namespace {

class StoreManufacturersTest : public StoreTest {};

TEST_F(StoreManufacturersTest, AMergeIsSavedAndTheCatalogueFollows) {
    writeLibrary(libraryWith({makePlugin("One", "Zed One"), makePlugin("Two", "Zed Two")}));
    Store& s = open();
    ASSERT_TRUE(s.combineManufacturers({"Zed One", "Zed Two"}, " Zed "));
    EXPECT_EQ(s.queries().manufacturerCatalog().names().at("Zed One"), "Zed");
    EXPECT_EQ(s.queries().manufacturerCatalog().groups().size(), 1u);
    EXPECT_EQ(saved().manufacturerAliases->at("zedtwo"), "Zed");
    EXPECT_EQ(s.cleanupManufacturerName("maker:zed"), "Zed");

    s.resetManufacturerGrouping("Zed");
    EXPECT_EQ(s.queries().manufacturerCatalog().groups().size(), 2u);
    ASSERT_TRUE(saved().manufacturerAliases);
    EXPECT_TRUE(saved().manufacturerAliases->empty());
}

TEST_F(StoreManufacturersTest, RefusalsAndBlockedSavingLeaveTheLibrary) {
    Library library = libraryWith({makePlugin("One", "Zed One"), makePlugin("Two", "Zed Two")});
    library.manufacturerVisibility =
        std::map<std::string, LibraryVisibility>{{"maker:zedone", LibraryVisibility::hidden}};
    writeLibrary(library);
    Store& s = open();
    EXPECT_FALSE(s.combineManufacturers({}, "Zed"));
    EXPECT_EQ(s.notices().problemTitle(), "Hersteller auswählen");

    s.document().lockSaving();
    EXPECT_FALSE(s.combineManufacturers({"Zed One", "Zed Two"}, "Zed"));
    EXPECT_FALSE(s.document().library().manufacturerAliases);
    EXPECT_EQ(s.document().library().manufacturerVisibility, library.manufacturerVisibility);
}

} // namespace
} // namespace qel::test
