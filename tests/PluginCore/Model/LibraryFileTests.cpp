/*
 * Checks the library document in memory and then its storage in a folder. The Library tests encode
 * and decode text directly: what is written, what is refused and which members may be absent. The
 * LibraryFile tests save and load in a temporary folder, where a save puts the last content of
 * library.json into library.previous.json before the new one takes its place. A load or save that
 * fails must leave library.json as it was.
 */
#include "PluginCore/Model/LibraryFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace qel;
using qel::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Only the name varies, and the id follows from it, so two samples with different names are
// different plug-ins. The second installation has an empty version and no architectures, so empty
// values are written and read as well.
Plugin samplePlugin(const std::string& name) {
    Plugin p;
    p.id = Plugin::identity(name, "Acme Audio");
    p.name = name;
    p.manufacturer = "Acme Audio";
    p.installations.emplace_back("/Library/Audio/Plug-Ins/VST3/" + name + ".vst3", PluginFormat::vst3,
                                 "1.2.3", "com.acme." + name, std::vector<std::string>{"x86_64", "arm64"});
    p.installations.emplace_back("/Applications/REAPER.app/Contents/Plugins/FX/rea.vst.dylib",
                                 PluginFormat::reaper, "", "com.cockos.reaper", std::vector<std::string>{});
    p.category = "EQ";
    return p;
}

// Holds the four members a document cannot do without, each as small as it can be.
const char* minimalDocument = R"({"schemaVersion": 1, "plugins": [], "details": {}, "purchases": []})";

} // namespace

TEST(Library, NewLibraryWritesExactlyTheFourMembers) {
    // The exact text fixes the order of the keys, the indentation, the short form of empty
    // containers and the absence of a final line break. Optional members that are not set do not
    // appear.
    EXPECT_EQ(Library().encoded(), "{\n  \"details\" : {},\n  \"plugins\" : [],\n  \"purchases\" : [],\n"
                                   "  \"schemaVersion\" : 1\n}");
}

TEST(Library, FullDocumentRoundTrips) {
    Library l;
    l.plugins = {samplePlugin("Comp"), samplePlugin("Verb")};
    l.disabledPlugins = std::vector<Plugin>{samplePlugin("Old")};
    l.pendingArtworkRetakes = std::map<std::string, std::vector<PluginFormat>>{
        {l.plugins[0].id, {PluginFormat::au, PluginFormat::vst3}}};
    PluginDetails details;
    details.favorite = true;
    details.notes = "Für Vocals / Drums";
    details.quote = MarketQuote(Money(*Decimal::parse("19.990"), "CHF"), "https://acme.example/comp", "Comp",
                                Date{788918400.5});
    l.details[l.plugins[0].id] = details;
    l.purchases.push_back(Purchase("Bundle", Money(*Decimal::parse("0.10"), "EUR"), Date{700000000},
                                   {l.plugins[0].id, l.plugins[1].id}));
    l.folders = std::vector<PluginFolder>{PluginFolder("F1", "Mixing Bus", {l.plugins[1].id})};
    // A list that is set but empty is not the same as one that is not set. It has to be written as
    // [], which is checked below.
    l.disabledAutoGroups = std::vector<std::string>{};
    l.manufacturerAliases = std::map<std::string, std::string>{{"acme", "acmeaudio"}};
    l.manufacturerVisibility =
        std::map<std::string, LibraryVisibility>{{"maker:acmeaudio", LibraryVisibility::hidden}};
    l.favoriteManufacturers = std::vector<std::string>{"acmeaudio"};
    l.lastScan = Date{789000000.25};

    std::string text = l.encoded();
    EXPECT_NE(text.find("19.990"), std::string::npos); // every digit of the amount survives
    EXPECT_NE(text.find("\"disabledAutoGroups\" : []"), std::string::npos);
    Library back = Library::decode(text);
    EXPECT_EQ(back.encoded(), text);
    // Comparing the texts would not reveal a member that encoded() leaves out both times, so the
    // records are compared with the source too.
    EXPECT_EQ(back.plugins, l.plugins);
    EXPECT_EQ(back.details, l.details);
    // The purchase was built without naming an id, so this shows that the one it had when saved is
    // read back.
    EXPECT_EQ(back.purchases.at(0).id, l.purchases.at(0).id);
    // A quarter of a second has an exact binary form, so the dates can be compared without a
    // tolerance.
    EXPECT_EQ(back.lastScan, l.lastScan);
}

TEST(Library, RefusesDamagedDocuments) {
    const char* refused[] = {
        R"({"schemaVersion": 2, "plugins": [], "details": {}, "purchases": []})",
        R"({"schemaVersion": 1, "plugins": [], "details": {}})",
        R"({"plugins": [], "details": {}, "purchases": []})",
        R"({"schemaVersion": "1", "plugins": [], "details": {}, "purchases": []})",
        R"({"schemaVersion": 1, "plugins": {}, "details": {}, "purchases": []})",
        R"({"schemaVersion": 1, "plugins": [], "details": {}, "purchases": [], "manufacturerVisibility": {"A": "gone"}})",
        R"({"schemaVersion": 1, "plugins": [], "details": {}, "purchases": [], "pendingArtworkRetakes": {"x": ["au"]}})",
        R"({"schemaVersion": 1, "plugins": [{"id": "x", "name": "n", "manufacturer": "m", "installations": [
              {"format": "vst3", "path": "/p", "version": "", "bundleID": "", "architectures": []}]}],
            "details": {}, "purchases": []})",
        R"([1, 2])",
        "not json",
        // A key named twice would lose one of its values without a word.
        R"({"schemaVersion": 1, "plugins": [], "plugins": [], "details": {}, "purchases": []})",
        R"({"schemaVersion": 1, "plugins": [], "details": {"a": {"notes": "x", "notes": "y"}}, "purchases": []})",
    };
    // Damage, missing members and another schema version can all be caught as JsonError.
    for (auto text : refused)
        EXPECT_THROW(Library::decode(text), json::JsonError) << text;
}

TEST(Library, OptionalMembersMayBeMissingOrNullAndUnknownKeysAreDropped) {
    auto l = Library::decode(R"({"schemaVersion": 1, "plugins": [], "details": {}, "purchases": [],
                                 "folders": null, "lastScan": null, "futureFeature": {"x": 1}})");
    EXPECT_FALSE(l.folders.has_value());
    EXPECT_FALSE(l.lastScan.has_value());
    // Nothing of the null members or the unknown one is left, so saving this library again would
    // drop them from the file.
    EXPECT_EQ(l.encoded(), Library().encoded());
}

TEST(LibraryFile, SaveKeepsOneGenerationWithPrivatePermissions) {
    TempDir dir;
    auto folder = dir / "QELOrrelin";
    // A folder that does not exist yet is no error: the load gives no value, and the first save
    // creates the folder.
    EXPECT_FALSE(LibraryFile::load(folder).has_value());

    Library first;
    LibraryFile::save(folder, first);
    // The first save finds no library to keep, so there is no backup yet.
    EXPECT_FALSE(fs::exists(folder / "library.previous.json"));
    EXPECT_EQ(test::permissions(folder), 0700u);
    EXPECT_EQ(test::permissions(folder / "library.json"), 0600u);

    Library second;
    second.plugins.push_back(samplePlugin("Comp"));
    LibraryFile::save(folder, second);
    // The backup is compared byte by byte with what the save before wrote.
    EXPECT_EQ(test::readFile(folder / "library.previous.json"), first.encoded());
    EXPECT_EQ(test::permissions(folder / "library.previous.json"), 0600u);
    EXPECT_EQ(LibraryFile::load(folder)->plugins, second.plugins);

    Library third;
    LibraryFile::save(folder, third);
    // The third save replaces the backup, so the first library is gone and the second is the one
    // kept.
    EXPECT_EQ(test::readFile(folder / "library.previous.json"), second.encoded());
}

TEST(LibraryFile, FailedSaveLeavesTheLibraryAsItWas) {
    TempDir dir;
    auto folder = dir / "QELOrrelin";
    Library kept;
    kept.plugins.push_back(samplePlugin("Comp"));
    LibraryFile::save(folder, kept);
    std::string before = test::readFile(folder / "library.json");

    // The backup copy cannot take its place: the save fails before touching "library.json".
    fs::remove(folder / "library.previous.json");
    // The entry inside keeps the directory from being empty, so neither a rename nor a plain
    // removal can put a file in its place.
    fs::create_directories(folder / "library.previous.json" / "blocker");
    EXPECT_THROW(LibraryFile::save(folder, Library()), LibraryFileError);
    EXPECT_EQ(test::readFile(folder / "library.json"), before);
}

TEST(LibraryFile, ReadOnlyFolderFailsTheSave) {
    // Root may write to the folder whatever its permissions are, so the save would succeed.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    TempDir dir;
    auto folder = dir / "QELOrrelin";
    LibraryFile::save(folder, Library());
    std::string before = test::readFile(folder / "library.json");
    // Without write permission no file can be created, renamed or removed in the folder, while the
    // present library can still be read.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    Library changed;
    changed.plugins.push_back(samplePlugin("Comp"));
    EXPECT_THROW(LibraryFile::save(folder, changed), LibraryFileError);
    // The permission is given back before the checks that follow, and the temporary folder can
    // then be deleted.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(test::readFile(folder / "library.json"), before);
}

TEST(LibraryFile, RefusedFileIsReportedAndLeftUntouched) {
    TempDir dir;
    auto file = dir.write("lib/library.json",
                          R"({"schemaVersion": 2, "plugins": [], "details": {}, "purchases": []})");
    // The exception is caught by hand because its kind is checked as well. FAIL() is reached only
    // when nothing was thrown.
    try {
        LibraryFile::load(dir / "lib");
        FAIL();
    } catch (const LibraryFileError& e) {
        EXPECT_EQ(e.kind(), LibraryFileError::Kind::unreadable);
    }
    EXPECT_EQ(test::readFile(file), R"({"schemaVersion": 2, "plugins": [], "details": {}, "purchases": []})");
    dir.write("ok/library.json", minimalDocument);
    EXPECT_TRUE(LibraryFile::load(dir / "ok")->plugins.empty());
}

TEST(LibraryFile, AFifoInTheLibrarysPlaceIsRefusedWithoutWaiting) {
    TempDir dir;
    auto folder = dir / "QELOrrelin";
    fs::create_directories(folder);
    // Opening a FIFO for reading normally waits until something opens it for writing. Nothing does
    // so here, so an ordinary open would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((folder / "library.json").c_str(), 0600), 0);
    try {
        LibraryFile::load(folder);
        FAIL();
    } catch (const LibraryFileError& e) {
        EXPECT_EQ(e.kind(), LibraryFileError::Kind::unreadable);
    }
    // The backup copy cannot read it either: the save fails and the FIFO stays.
    try {
        LibraryFile::save(folder, Library());
        FAIL();
    } catch (const LibraryFileError& e) {
        EXPECT_EQ(e.kind(), LibraryFileError::Kind::saveFailed);
    }
    EXPECT_TRUE(fs::is_fifo(folder / "library.json"));
}
