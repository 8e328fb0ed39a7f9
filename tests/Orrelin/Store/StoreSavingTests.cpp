// Saving with its gate, the details change with save-and-revert, and the two details readers.

#include "Orrelin/Store/StoreFixture.h"
#include "PluginCore/Classification/ProductHints.h"

#include <stdexcept>

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;

namespace {

class StoreSaving : public StoreTest {
protected:
    Store& openWith(const Library& library, bool readOnly = false) {
        writeLibrary(library);
        return open(readOnly);
    }
};

// A store whose writer fails every write.
class StoreSavingFailure : public StoreTest {
protected:
    ~StoreSavingFailure() override {
        store.reset();
        settle();
    }
    LibraryWriter& writerFor() override { return failing_; }

private:
    LibraryWriter failing_{
        [](const Library&, const fs::path&) { throw std::runtime_error("no space left"); }};
};

} // namespace

TEST_F(StoreSaving, ADetailsChangeIsSavedAndKeepsTheSearchIndexUnlessSearchedFieldsChange) {
    const Plugin comp = makePlugin("Comp");
    Store& s = openWith(libraryWith({comp}));
    s.queries().currentSearchIndex();
    ASSERT_TRUE(s.queries().searchIndex());

    EXPECT_TRUE(s.document().update(comp.id, withNotes("warm")));
    EXPECT_TRUE(s.queries().searchIndex());
    EXPECT_EQ(saved().details.at(comp.id).notes, "warm");

    struct Case {
        const char* field;
        PluginDetails details;
    } cases[] = {
        {"tags",
         [] {
             auto d = withNotes("warm");
             d.tags = std::vector<std::string>{"bus"};
             return d;
         }()},
        {"categories",
         [] {
             auto d = withNotes("warm");
             d.categories = std::vector<std::string>{"EQ"};
             return d;
         }()},
        {"category",
         [] {
             auto d = withNotes("warm");
             d.category = "EQ";
             return d;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        s.document().update(comp.id, withNotes("warm"));
        s.queries().currentSearchIndex();
        s.queries().matchingPluginIDs("comp");
        EXPECT_TRUE(s.document().update(comp.id, c.details));
        EXPECT_FALSE(s.queries().searchIndex());
        EXPECT_FALSE(s.queries().searchResult());
    }
}

TEST_F(StoreSaving, ADetailsChangeNeverTouchesTheProToolsCategories) {
    const Plugin comp = makePlugin("Comp");
    Library library = libraryWith({comp});
    library.details[comp.id].proToolsCategories = std::vector<std::string>{"Dynamics"};
    Store& s = openWith(library);

    PluginDetails changed = withNotes("x");
    changed.proToolsCategories = std::vector<std::string>{"EQ"};
    s.document().update(comp.id, changed);

    EXPECT_EQ(s.document().details(comp.id).proToolsCategories, std::vector<std::string>{"Dynamics"});
    EXPECT_EQ(saved().details.at(comp.id).proToolsCategories, std::vector<std::string>{"Dynamics"});
    EXPECT_EQ(saved().details.at(comp.id).notes, "x");
}

TEST_F(StoreSaving, ARefusedSaveTakesTheChangeBack) {
    const Plugin comp = makePlugin("Comp");
    Library library = libraryWith({comp});
    library.details[comp.id] = withNotes("before");
    Store& s = openWith(library, true);

    EXPECT_FALSE(s.document().update(comp.id, withNotes("after")));
    EXPECT_EQ(s.document().details(comp.id).notes, "before");
    EXPECT_EQ(s.notices().problem(),
              (StoreProblem{"Speichern gesperrt", "Stelle zuerst die vorhandene Bibliothek wieder her."}));
    EXPECT_EQ(saved().details.at(comp.id).notes, "before");
}

TEST_F(StoreSaving, DetailsOfAnUnknownPluginAreTheEmptyRecordAndStoreNothing) {
    Store& s = open();
    EXPECT_EQ(s.document().details("nobody"), PluginDetails{});
    EXPECT_TRUE(s.document().library().details.empty());
}

TEST_F(StoreSaving, CategoriesComeFromTheIndexOrForUnknownPluginsFromTheProductHints) {
    const Plugin listed = makePlugin("Comp");
    Library library = libraryWith({listed});
    library.details[listed.id].categories = std::vector<std::string>{"Dynamik"};
    Store& s = openWith(library);
    EXPECT_EQ(s.queries().categories(listed), std::vector<std::string>{"Dynamik"});

    const Plugin stranger = makePlugin("Pro-Q 3", "FabFilter");
    EXPECT_EQ(s.queries().categories(stranger), ProductHints::categories(stranger, PluginDetails{}));
    EXPECT_FALSE(s.queries().categories(stranger).empty());
}

TEST_F(StoreSavingFailure, AFailedWriteIsShownAndTheChangeStaysInMemory) {
    const Plugin comp = makePlugin("Comp");
    writeLibrary(libraryWith({comp}));
    Store& s = open();
    EXPECT_TRUE(s.document().update(comp.id, withNotes("kept")));
    EXPECT_FALSE(s.notices().problem()) << "the failure comes later, from the writer";
    settle();
    ASSERT_TRUE(s.notices().problem());
    EXPECT_EQ(s.notices().problem()->title, "Bibliothek konnte nicht gespeichert werden");
    EXPECT_NE(s.notices().problem()->message.find("no space left"), std::string::npos);
    EXPECT_EQ(s.document().details(comp.id).notes, "kept");
}

TEST_F(StoreSavingFailure, AFailureAfterTheStoreIsGoneIsDropped) {
    Store& s = open();
    s.document().save();
    store.reset();
    settle(); // must not touch the released store
    SUCCEED();
}
