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
    Store& openOver(LibraryPreload& preload) { return openAt(folder, false, &preload); }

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

// Work handed to the preload runs in the taking thread at most once and only while the read is
// under way; the outcome taken after it is the one taken without it.
TEST_F(LibraryPreloadTest, WorkWhileWaitingRunsOnlyDuringTheReadAndLeavesTheOutcome) {
    fs::create_directories(folder);
    LibraryFile::save(folder, grouped());
    const std::string plain = LibraryPreload::load(folder).library->encoded();
    for (int round = 0; round < 5; ++round) {
        LibraryPreload preload(folder);
        int runs = 0;
        preload.whileWaiting([&] {
            ++runs;
            // Busy until the read ends, as the start's own work is.
            while (preload.reading()) {
            }
        });
        const LibraryPreload::Outcome outcome = preload.take();
        EXPECT_LE(runs, 1);
        EXPECT_FALSE(preload.reading());
        ASSERT_TRUE(outcome.library);
        EXPECT_EQ(outcome.library->encoded(), plain);
        // Handed over: a second take reads in this thread and runs nothing more.
        ASSERT_TRUE(preload.take().library);
        EXPECT_LE(runs, 1);
    }
    // A read already done leaves nothing to wait for, and nothing runs.
    LibraryPreload done(folder);
    bool ran = false;
    done.whileWaiting([&ran] { ran = true; });
    while (done.reading()) {
    }
    ASSERT_TRUE(done.take().library);
    EXPECT_FALSE(ran);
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

namespace {

// Makers, aliases, a manual group, channel variants, a hidden maker and details: every memo the
// queries build from the library has something to say about it.
Library rich() {
    std::vector<Plugin> plugins = grouped().plugins;
    for (const char* name : {"Echo Mono", "Echo Stereo", "Echo", "Plate", "Room 2", "Room 10"})
        plugins.push_back(makePlugin(name, "Valhalla DSP"));
    plugins.push_back(makePlugin("Decapitator", "Soundtoys"));
    plugins.push_back(makePlugin("Hidden One", "Hidden Maker"));
    Library library = libraryWith(plugins);
    library.manufacturerAliases = std::map<std::string, std::string>{{"soundtoys", "SoundToys Inc"}};
    library.manufacturerVisibility = std::map<std::string, LibraryVisibility>{
        {ManufacturerCatalog::key("Hidden Maker", {}), LibraryVisibility::hidden}};
    library.pluginGroups = std::vector<PluginGroup>{
        PluginGroup("rooms", "Räume", {plugins[5].id, plugins[6].id, plugins[7].id})};
    library.details[plugins[3].id].notes = "notiert";
    return library;
}

// The memos the queries hold equal the ones built afresh over the library they serve.
void expectBuiltFor(const LibraryQueries& queries, const Library& library) {
    ASSERT_TRUE(queries.familyIndex());
    const PluginFamilyIndex families(library);
    EXPECT_EQ(queries.familyIndex()->membership, families.membership);
    EXPECT_EQ(queries.familyIndex()->names, families.names);
    EXPECT_EQ(queries.familyIndex()->automatic, families.automatic);
    EXPECT_EQ(queries.familyIndex()->complete, families.complete);
    ASSERT_TRUE(queries.manufacturerCatalogCache());
    EXPECT_EQ(
        *queries.manufacturerCatalogCache(),
        ManufacturerCatalog(library.plugins, library.manufacturerAliases.value_or(ManufacturerAliases{})));
    ASSERT_TRUE(queries.sortRanksCache());
    const auto ranks = sortOrder::Ranks::of(library.plugins);
    EXPECT_EQ(queries.sortRanksCache()->names, ranks.names);
    EXPECT_EQ(queries.sortRanksCache()->makers, ranks.makers);
    ASSERT_TRUE(queries.libraryLookupCache());
    const LibraryLookup& held = *queries.libraryLookupCache();
    const LibraryLookup lookup(library);
    ASSERT_TRUE(held.fits(library));
    EXPECT_EQ(held.holdsAnIDTwice(), lookup.holdsAnIDTwice());
    for (std::size_t at = 0; at < library.plugins.size(); ++at) {
        SCOPED_TRACE(library.plugins[at].name);
        EXPECT_EQ(held.details(at), lookup.details(at));
        EXPECT_EQ(held.formats(at), lookup.formats(at));
        EXPECT_EQ(held.showsInBrowser(at, true), lookup.showsInBrowser(at, true));
        EXPECT_EQ(held.showsInBrowser(at, false), lookup.showsInBrowser(at, false));
        EXPECT_EQ(held.firstWithID(library.plugins[at].id), lookup.firstWithID(library.plugins[at].id));
        EXPECT_EQ(held.position(&library.plugins[at]), at);
    }
}

} // namespace

TEST_F(LibraryPreloadTest, TheQueriesTakeOverTheMemosBuiltAheadUntilTheLibraryChanges) {
    writeLibrary(rich());
    LibraryPreload preload(folder);
    Store& s = openOver(preload);
    const Library& library = s.document().library();
    ASSERT_EQ(library.plugins.size(), 10u);
    expectBuiltFor(s.queries(), library);
    // Their answers are those of memos the queries make themselves.
    const PluginFamily::Split split = s.queries().families(library.plugins);
    EXPECT_EQ(split.families, PluginFamilyIndex(library).collect(library.plugins).families);
    EXPECT_EQ(split.singles, PluginFamilyIndex(library).collect(library.plugins).singles);

    // A change drops them as it drops the memos made on first use.
    Library renamed = library;
    renamed.plugins[0].name = "Pro-Q 4";
    s.document().setLibrary(std::move(renamed));
    EXPECT_FALSE(s.queries().familyIndex());
    EXPECT_FALSE(s.queries().manufacturerCatalogCache());
    EXPECT_FALSE(s.queries().sortRanksCache());
    EXPECT_FALSE(s.queries().libraryLookupCache());
}

TEST_F(LibraryPreloadTest, MemosBuiltOverAnotherLibraryValueAreNotTakenAndMadeOnesStay) {
    writeLibrary(rich());
    Store& s = open();
    EXPECT_FALSE(s.queries().familyIndex()) << "a store that read the file itself builds them on first use";
    const Library copy = s.document().library();
    s.queries().adopt(LibraryQueries::Prepared::of(copy));
    EXPECT_FALSE(s.queries().familyIndex());
    EXPECT_FALSE(s.queries().libraryLookupCache());

    // Built over the library where it stands, but after the queries made their own: theirs stay.
    const PluginFamily::Split& own = s.queries().families(s.document().library().plugins);
    const PluginFamilyIndex* made = &*s.queries().familyIndex();
    s.queries().adopt(LibraryQueries::Prepared::of(s.document().library()));
    EXPECT_EQ(&*s.queries().familyIndex(), made);
    EXPECT_EQ(&s.queries().families(s.document().library().plugins), &own);
    expectBuiltFor(s.queries(), s.document().library());
}
