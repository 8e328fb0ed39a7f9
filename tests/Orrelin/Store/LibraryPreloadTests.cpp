#include "Orrelin/Store/LibraryPreload.h"
#include "Orrelin/Store/StoreFixture.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Json.h"

#include <functional>
#include <sys/stat.h>

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;

namespace {

class LibraryPreloadTest : public StoreTest {
protected:
    Store& openOver(LibraryPreload& preload) {
        store.reset();
        store = std::make_unique<Store>(StoreContext{clock, scheduler, writerFor(), services, &preload},
                                        folder, settings, false);
        return *store;
    }

    // What a start leaves the user with.
    struct Start {
        std::string library;
        std::string status;
        std::optional<StoreProblem> problem;
        bool maySave;
        bool operator==(const Start&) const = default;
    };

    static Start startOf(const Store& s) {
        return {s.document().library().encoded(), s.notices().status(), s.notices().problem(),
                s.document().maySave()};
    }
};

Library grouped() {
    Plugin au = makePlugin("Pro-Q 3", "FabFilter");
    Plugin vst3 = au;
    vst3.installations[0] = Installation("/Library/Audio/Plug-Ins/VST3/Pro-Q 3.vst3", PluginFormat::vst3,
                                         "1.0", "com.fabfilter.proq3", {"arm64"});
    return libraryWith({au, vst3, makePlugin("Saturn 2", "FabFilter")});
}

} // namespace

TEST_F(LibraryPreloadTest, AStoreOverAPreloadStartsAsOneThatReadsTheFileItself) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> prepare;
    } cases[] = {
        {"good", [](const fs::path& file) { LibraryFile::save(file.parent_path(), grouped()); }},
        {"truncated", [](const fs::path& file) { files::writeAtomically(file, "{\"schemaVersion\":1,"); }},
        {"other schema",
         [](const fs::path& file) {
             files::writeAtomically(file, R"({"schemaVersion":2,"plugins":[],"details":{},"purchases":[]})");
         }},
        // A FIFO without a writer: unreadable, and it must not hold up the start.
        {"unreadable", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"missing", [](const fs::path&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.reset();
        settle();
        fs::remove_all(folder);
        fs::create_directories(folder);
        c.prepare(folder / LibraryFile::fileName);

        const Start own = startOf(open());
        LibraryPreload preload(folder);
        const Start preloaded = startOf(openOver(preload));
        EXPECT_EQ(preloaded, own);
    }
}

TEST_F(LibraryPreloadTest, TheOutcomeCarriesTheReadFailureAndNeverThrows) {
    fs::create_directories(folder);
    files::writeAtomically(folder / LibraryFile::fileName, "{\"schemaVersion\":1,");
    LibraryPreload preload(folder);
    LibraryPreload::Outcome outcome = preload.take();
    EXPECT_FALSE(outcome.library);
    EXPECT_FALSE(outcome.otherFailure);
    ASSERT_TRUE(outcome.readFailure);
    EXPECT_THROW(std::rethrow_exception(outcome.readFailure), json::JsonError);

    // Handed over once; asked again, it reads the file in this thread.
    LibraryFile::save(folder, grouped());
    outcome = preload.take();
    EXPECT_FALSE(outcome.readFailure);
    ASSERT_TRUE(outcome.library);
    EXPECT_EQ(outcome.library->plugins.size(), 2u);
}

TEST_F(LibraryPreloadTest, APreloadOfAnotherFolderIsLeftAndTheStoreReadsItsOwn) {
    writeLibrary(grouped());
    const fs::path other = home / "other";
    fs::create_directories(other);
    LibraryFile::save(other, libraryWith({makePlugin("Elsewhere")}));

    LibraryPreload preload(other);
    Store& s = openOver(preload);
    EXPECT_FALSE(s.notices().problem());
    EXPECT_EQ(s.notices().status(), "2 Produkte · lokal gespeichert");
    EXPECT_EQ(s.document().library().plugins.size(), 2u);
}

TEST_F(LibraryPreloadTest, AFolderThatCannotBeCreatedIsReportedAndThePreloadLeftUnused) {
    home.write("library", "a file where the folder belongs");
    LibraryPreload preload(folder);
    const Start own = startOf(open());
    EXPECT_EQ(startOf(openOver(preload)), own);
    ASSERT_TRUE(own.problem);
    EXPECT_FALSE(own.maySave);
}
