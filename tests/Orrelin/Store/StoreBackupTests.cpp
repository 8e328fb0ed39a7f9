// Backups through the store: merged into the library and saved, reverted when saving is locked,
// and written as a file of the library's own form.

#include "PluginCore/Support/Files.h"
#include "StoreFixture.h"

#include <filesystem>

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;

namespace {

// Opens a store over a library already written to disk, then merges a backup into it or exports it
// to a file. Results are compared twice where it matters: in the open document and in what saved()
// or readFile() gets back from disk. Refused and failed operations are checked by comparing the
// encoded text of the whole library before and after, so a change in any encoded field would show.
class StoreBackup : public StoreTest {
protected:
    Store& openWith(const Library& library, bool readOnly = false) {
        writeLibrary(library);
        return open(readOnly);
    }

    // Amount and date are the same for every call, so the purchases made here are told apart by
    // title.
    static Purchase purchase(const std::string& title) {
        return Purchase(title, Money(Decimal(49), "EUR"), Date::fromSecondsSinceReference(1000), {});
    }

    const Plugin verb = makePlugin("Verb");
    const Plugin comp = makePlugin("Comp");
};

TEST_F(StoreBackup, AMergeAddsWhatIsMissingKeepsTheUsersEntriesAndSaves) {
    Library library = libraryWith({verb, comp});
    // Notes and rating are set on both sides while manualDSP is set only in the backup. The merge
    // therefore has to decide field by field: rating 2 stays against the backup's 5, and manualDSP
    // arrives in the same entry.
    library.details[verb.id].notes = "my settings";
    library.details[verb.id].rating = 2;
    library.purchases = {purchase("Mine")};
    Store& s = openWith(library);

    Library backup = libraryWith({makePlugin("Only In The Backup")});
    backup.details[verb.id].notes = "old notes";
    backup.details[verb.id].rating = 5;
    backup.details[verb.id].manualDSP = true;
    backup.details[comp.id].notes = "from the other Mac";
    backup.purchases = {purchase("Theirs")};
    // The library above sets no folders, so the folder found after the merge can only be the
    // backup's.
    backup.folders = std::vector<PluginFolder>{PluginFolder("f1", "Mixing", {verb.id})};

    ASSERT_TRUE(s.mergeBackup(backup));
    EXPECT_EQ(s.notices().status(), "Sicherung ergänzt. Vorhandene Einträge wurden beibehalten.");
    // saved() waits for the writer and loads the file, so the checks below see the disk and not
    // the open document.
    const Library stored = saved();
    ASSERT_EQ(stored.plugins.size(), 2u); // a backup adds no plug-ins
    EXPECT_EQ(stored.details.at(verb.id).notes, "my settings");
    EXPECT_EQ(stored.details.at(verb.id).rating, 2);
    EXPECT_EQ(stored.details.at(verb.id).manualDSP, true);
    EXPECT_EQ(stored.details.at(comp.id).notes, "from the other Mac");
    ASSERT_EQ(stored.purchases.size(), 2u);
    EXPECT_EQ(stored.purchases[0].title, "Mine");
    EXPECT_EQ(stored.purchases[1].title, "Theirs");
    ASSERT_TRUE(stored.folders);
    EXPECT_EQ(stored.folders->front().name, "Mixing");
}

TEST_F(StoreBackup, AMergeThatAddsNothingStillRegroupsAndSaves) {
    Store& s = openWith(libraryWith({verb}));
    // Two entries of one product, as an edit could leave them.
    Plugin vst3 = verb;
    // The copy keeps name and manufacturer but gets another id, path and format, so it counts as a
    // second entry until the merge regroups them.
    vst3.installations[0] = Installation("/Library/Audio/Plug-Ins/VST3/Verb.vst3", PluginFormat::vst3, "1.0",
                                         "com.acme.verb", {"arm64"});
    vst3.id = "separate-entry";
    Library split = s.document().library();
    split.plugins.push_back(vst3);
    s.document().setLibrary(split);
    // Cleared so that the status expected below can only come from the merge.
    s.notices().setStatus("");

    ASSERT_TRUE(s.mergeBackup(Library{}));
    EXPECT_EQ(s.document().library().plugins.size(), 1u);
    EXPECT_EQ(s.notices().status(), "Sicherung ergänzt. Vorhandene Einträge wurden beibehalten.");
    EXPECT_EQ(saved().plugins.size(), 1u);
}

TEST_F(StoreBackup, ARefusedSaveLeavesTheLibraryExactlyAsBefore) {
    Library library = libraryWith({verb});
    library.details[verb.id].notes = "mine";
    Store& s = openWith(library, true);
    // Status and document are both taken after opening, because opening read-only may already have
    // set either.
    const std::string before = s.document().library().encoded();
    const std::string status = s.notices().status();

    Library backup;
    backup.details[comp.id].notes = "theirs";
    backup.purchases = {purchase("Theirs")};
    backup.favoriteManufacturers = std::vector<std::string>{"acme"};
    EXPECT_FALSE(s.mergeBackup(backup));
    EXPECT_EQ(s.document().library().encoded(), before);
    EXPECT_EQ(s.notices().status(), status);
    EXPECT_EQ(s.notices().problem(),
              (StoreProblem{"Speichern gesperrt", "Stelle zuerst die vorhandene Bibliothek wieder her."}));
}

TEST_F(StoreBackup, AnExportIsTheLibraryFileFormWrittenWholeWithOwnerOnlyAccess) {
    Library library = libraryWith({verb, comp});
    library.details[comp.id].website = "https://example.com/comp";
    library.purchases = {purchase("Mine")};
    Store& s = openWith(library);
    settle();

    // An earlier export of the same name, readable by everyone, is replaced whole.
    const fs::path target = home.write("Exports/Orrelin-2026-12-26.json", std::string(100'000, 'x'));
    fs::permissions(target, fs::perms(0644));
    s.exportBackup(target);

    EXPECT_EQ(readFile(target), s.document().library().encoded());
    EXPECT_EQ(Library::decode(readFile(target)).encoded(), s.document().library().encoded());
    EXPECT_NE(readFile(target).find("\n  \"details\" : {"), std::string::npos); // pretty, sorted keys
    // The old file had 0644, so the narrower access does not come from the file being replaced.
    EXPECT_EQ(permissions(target), 0600u);
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(target.parent_path()))
        left.push_back(entry.path());
    EXPECT_EQ(left, std::vector<fs::path>{target}); // no temporary file stays behind
}

TEST_F(StoreBackup, ExportFailuresAreThrownAndChangeNothing) {
    Store& s = openWith(libraryWith({verb}));
    const std::string before = s.document().library().encoded();
    // A folder already holds the target's name here, while the other target would need a plain
    // file as its parent folder.
    const fs::path occupied = home / "Exports" / "taken.json";
    fs::create_directories(occupied);
    const fs::path notAFolder = home.write("notes.txt", "a file, not a folder");

    for (const fs::path& target : {notAFolder / "backup.json", occupied}) {
        EXPECT_THROW(s.exportBackup(target), files::FileError) << target;
        EXPECT_EQ(s.document().library().encoded(), before);
        // The caller learns of the failure from the exception alone; no problem notice is set as
        // well.
        EXPECT_FALSE(s.notices().problem());
    }
    EXPECT_TRUE(fs::is_directory(occupied));
}

} // namespace
