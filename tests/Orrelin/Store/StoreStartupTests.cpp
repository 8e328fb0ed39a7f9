/*
 * These tests check what a store makes of the files it finds when it is opened, and whether it may
 * save afterwards. A test first puts files into the temporary home and then opens a store, since
 * the reading happens during opening. Opening again over the same folder and settings plays the
 * part of the next start. Where loading fails, the tests also compare the files byte by byte,
 * because a library that could not be read must stay as it was. The StoreLocations tests open no
 * store and check just how folders and the settings file are chosen.
 */
#include "Orrelin/Store/StoreFixture.h"
#include "Orrelin/Store/StoreLocations.h"

#include <QVariant>
#include <sys/stat.h>

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;

namespace {

class StoreStartup : public StoreTest {};

// A refused save sets this problem. It is compared as a whole, title and message together.
const StoreProblem locked{"Speichern gesperrt", "Stelle zuerst die vorhandene Bibliothek wieder her."};

} // namespace

TEST_F(StoreStartup, WithoutALibraryFileTheStoreStartsEmptyAndTheFirstSaveCreatesIt) {
    Store& s = open();
    EXPECT_EQ(s.document().library().encoded(), Library().encoded());
    EXPECT_EQ(s.notices().status(), "Bereit für den ersten Scan");
    EXPECT_FALSE(s.notices().problem());
    EXPECT_TRUE(s.document().maySave());
    // Opening the store has already created the folder, with access for its owner alone.
    EXPECT_EQ(permissions(folder), 0700u);
    EXPECT_EQ(s.document().directory(), folder);
    EXPECT_FALSE(s.document().usesTestLibrary());

    // There is no earlier library file at this point, so the save has to manage without one to
    // keep as a backup.
    s.document().setLibrary(libraryWith({makePlugin("Comp")}));
    EXPECT_TRUE(s.document().save());
    EXPECT_EQ(saved().encoded(), s.document().library().encoded());
}

TEST_F(StoreStartup, ALibraryOfAnotherSchemaIsLeftAloneAndLocksSaving) {
    // The document is complete and well formed. Just the schema number differs, so nothing else
    // can be the cause of the refusal.
    const std::string document = R"({"schemaVersion":2,"plugins":[],"details":{},"purchases":[]})";
    // The backup could be loaded. If the store fell back to it, the plug-in Old would show up in
    // the library below.
    const std::string backup = libraryWith({makePlugin("Old")}).encoded();
    home.write("library/library.json", document);
    home.write("library/library.previous.json", backup);

    Store& s = open();
    ASSERT_TRUE(s.notices().problem());
    EXPECT_EQ(s.notices().problem()->title, "Bibliothek konnte nicht geladen werden");
    EXPECT_EQ(s.notices().problem()->message,
              "Die Datei bleibt unverändert. Die Datei „library.json“ konnte nicht geöffnet "
              "werden, da sie nicht das richtige Format hat.");
    EXPECT_EQ(s.notices().problemTitle(), "Bibliothek konnte nicht geladen werden");
    EXPECT_EQ(s.document().library().encoded(), Library().encoded());
    EXPECT_EQ(s.notices().status(), "Bereit für den ersten Scan");
    EXPECT_FALSE(s.document().maySave());

    // The load problem is cleared first, so the one found afterwards must have been set by the
    // refused save.
    s.notices().setProblem(std::nullopt);
    EXPECT_FALSE(s.document().save());
    EXPECT_EQ(s.notices().problem(), locked);

    // An edit is taken back and the user sees why.
    s.notices().setProblem(std::nullopt);
    PluginDetails noted;
    noted.notes = "warm";
    // The edit has to be undone in memory when it cannot be saved, otherwise the user would see a
    // note that is gone at the next start.
    EXPECT_FALSE(s.document().update("some-id", noted));
    EXPECT_EQ(s.document().library().encoded(), Library().encoded());
    EXPECT_EQ(s.notices().problem(), locked);
    EXPECT_FALSE(s.organisation().createFolder("Mix", {}));
    // The list of folders is absent again, not merely empty, so the library equals the one before
    // the attempt.
    EXPECT_FALSE(s.document().library().folders);

    settle();
    EXPECT_EQ(home.read("library/library.json"), document);
    EXPECT_EQ(home.read("library/library.previous.json"), backup);
}

// The cases are a text that breaks off, a missing "purchases", schema number 0 and a key given
// twice. The schema case names the file in its message, while the other three say that the data
// could not be read.
TEST_F(StoreStartup, DamagedLibraryFilesAreReportedAndNeverReplacedByTheBackup) {
    struct Case {
        std::string content;
        std::string description;
    } cases[] = {
        {"{\"schemaVersion\":1,",
         "Die Daten konnten nicht gelesen werden, da sie nicht das korrekte Format haben."},
        {R"({"schemaVersion":1,"plugins":[],"details":{}})",
         "Die Daten konnten nicht gelesen werden, da sie nicht das korrekte Format haben."},
        {R"({"schemaVersion":0,"plugins":[],"details":{},"purchases":[]})",
         "Die Datei „library.json“ konnte nicht geöffnet werden, da sie nicht das richtige Format hat."},
        {R"({"schemaVersion":1,"plugins":[],"details":{},"purchases":[],"purchases":[]})",
         "Die Daten konnten nicht gelesen werden, da sie nicht das korrekte Format haben."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        // Each round overwrites both files and opens another store over them, so no case depends
        // on the one before it. The intact backup again shows that it is not used in place of the
        // damaged file.
        const std::string backup = libraryWith({makePlugin("Old")}).encoded();
        home.write("library/library.json", c.content);
        home.write("library/library.previous.json", backup);
        Store& s = open();
        ASSERT_TRUE(s.notices().problem());
        EXPECT_EQ(s.notices().problem()->message, "Die Datei bleibt unverändert. " + c.description);
        EXPECT_TRUE(s.document().library().plugins.empty());
        EXPECT_FALSE(s.document().maySave());
        EXPECT_FALSE(s.document().save());
        settle();
        EXPECT_EQ(home.read("library/library.json"), c.content);
        EXPECT_EQ(home.read("library/library.previous.json"), backup);
    }
}

TEST_F(StoreStartup, ALoadedLibraryIsConsolidatedInMemoryOnly) {
    Plugin au = makePlugin("Pro-Q 3", "FabFilter");
    // A copy with the same name and maker but a VST3 installation makes a second entry of one
    // product.
    Plugin vst3 = au;
    vst3.installations[0] = Installation("/Library/Audio/Plug-Ins/VST3/Pro-Q 3.vst3", PluginFormat::vst3,
                                         "1.0", "com.fabfilter.proq3", {"arm64"});
    const Library stored = libraryWith({au, vst3, makePlugin("Saturn 2", "FabFilter")});
    writeLibrary(stored);

    Store& s = open();
    EXPECT_FALSE(s.notices().problem());
    EXPECT_EQ(s.document().library().plugins.size(), 2u);
    EXPECT_EQ(s.notices().status(), "2 Produkte · lokal gespeichert");
    // The three stored entries are two in memory, yet the file still holds three. Loading alone
    // does not write the joined list back.
    EXPECT_EQ(saved().plugins.size(), 3u);
}

TEST_F(StoreStartup, AnUnreadableCaptureProgressPausesTheAutomaticCaptures) {
    writeLibrary(libraryWith({makePlugin("Comp")}));
    // The text breaks off after the key. For this file, being unreadable is not the same as being
    // absent: the captures are paused, whereas without the file they are not.
    home.write("library/automatic-au-artwork.json", "{\"attempts\":");
    Store& s = open();
    EXPECT_EQ(s.document().library().plugins.size(), 1u);
    EXPECT_TRUE(s.captures().automaticArtworkPaused());
    EXPECT_TRUE(s.captures().automaticArtworkState().paused);
    // The notice takes the place of the usual status with the number of products, so the user
    // learns why no captures run.
    EXPECT_EQ(s.notices().status(),
              "Automatische AU-Aufnahmen pausiert: gespeicherter Fortschritt nicht lesbar.");
    EXPECT_TRUE(s.document().maySave());
    EXPECT_FALSE(s.notices().problem());
}

TEST_F(StoreStartup, SideFilesFillTheirStateAndDamagedOnesLeaveItEmpty) {
    home.write("library/deferred-plugins.json",
               R"([{"id":"a","name":"A","manufacturer":"M","reason":"Lizenz","attemptedAt":12.5}])");
    home.write("library/automatic-au-artwork.json",
               R"({"attempts":{"a":"1.0"},"paused":true,"fallbackAttempts":{"b":3},"fallbackRevision":2})");
    home.write("library/last-au-capture.json",
               R"({"startedAt":5,"cancelled":false,"mode":"hybrid","total":3,"entries":[]})");
    home.write(
        "library/last-image-lookup.json",
        R"({"startedAt":5,"automatic":true,"total":1,"entries":[{"id":"a","name":"A","manufacturer":"M",)"
        R"("state":"saved","message":"Bild gespeichert."}]})");
    Store& s = open();
    ASSERT_EQ(s.deferred().deferredPlugins().size(), 1u);
    EXPECT_EQ(s.deferred().deferredPlugins()[0], (DeferredPlugin{"a", "A", "M", "Lizenz", Date{12.5}}));
    EXPECT_EQ(s.captures().automaticArtworkState().attempts.at("a"), "1.0");
    // The stored number 3 is read as a date, while the value in "attempts" is a version text.
    EXPECT_EQ(s.captures().automaticArtworkState().fallbackAttempts->at("b"), Date{3});
    EXPECT_TRUE(s.captures().automaticArtworkPaused());
    ASSERT_TRUE(s.captures().auBatchReport());
    EXPECT_EQ(s.captures().auBatchReport()->mode, ScanMode::hybrid);
    EXPECT_EQ(s.captures().auBatchReport()->total, 3);
    ASSERT_TRUE(s.research().imageLookupReport());
    EXPECT_TRUE(s.research().imageLookupReport()->automatic);
    // A pause that was read properly does not change the status. The pause notice belongs to a
    // progress file that cannot be read.
    EXPECT_EQ(s.notices().status(), "Bereit für den ersten Scan");

    // One entry without its other fields makes the whole list empty. The next file is valid JSON
    // but an array where an object is expected, and the third is not JSON.
    home.write("library/deferred-plugins.json", R"([{"id":"a"}])");
    home.write("library/last-au-capture.json", "[]");
    home.write("library/last-image-lookup.json", "nonsense");
    // This file is removed and not damaged, because a damaged one would pause the captures and the
    // check below expects them to run.
    fs::remove(folder / "automatic-au-artwork.json");
    Store& again = open();
    EXPECT_TRUE(again.deferred().deferredPlugins().empty());
    EXPECT_FALSE(again.captures().auBatchReport());
    EXPECT_FALSE(again.research().imageLookupReport());
    EXPECT_FALSE(again.captures().automaticArtworkPaused());
    EXPECT_FALSE(again.notices().problem());
    EXPECT_TRUE(again.document().maySave());
}

// Two folders are opened read-only: one with a library, which is loaded, and one that does not
// exist and must not be created.
TEST_F(StoreStartup, AReadOnlyStoreReadsTheLibraryAndCreatesNothing) {
    const fs::path elsewhere = home / "companion" / "library";
    LibraryFile::save(elsewhere, libraryWith({makePlugin("Comp")}));
    Store& s = openAt(elsewhere, true);
    EXPECT_EQ(s.document().library().plugins.size(), 1u);
    EXPECT_FALSE(s.document().maySave());
    EXPECT_FALSE(s.notices().problem());

    const fs::path missing = home / "missing";
    Store& empty = openAt(missing, true);
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_FALSE(empty.document().maySave());
    EXPECT_FALSE(empty.document().save());
    // Saving is refused here with the same problem as after a failed load, although nothing went
    // wrong while opening.
    EXPECT_EQ(empty.notices().problem(), locked);
}

TEST_F(StoreStartup, AFolderThatCannotBeCreatedIsALoadFailure) {
    // A regular file stands where a parent folder is needed. Creating the folder then fails
    // whatever rights the user running the test has.
    home.write("blocked", "a file where the folder should be");
    Store& s = openAt(home / "blocked" / "library");
    ASSERT_TRUE(s.notices().problem());
    EXPECT_EQ(s.notices().problem()->title, "Bibliothek konnte nicht geladen werden");
    EXPECT_TRUE(s.notices().problem()->message.starts_with("Die Datei bleibt unverändert. "));
    EXPECT_FALSE(s.document().maySave());
}

TEST_F(StoreStartup, WithoutAFolderTheStoreUsesTheDataFolderOrATestFolder) {
    std::vector<fs::path> insertLogFolders;
    // The callback records each folder handed to the insert log, in the order in which the stores
    // are opened.
    services.setInsertLogDirectory = [&](const fs::path& f) { insertLogFolders.push_back(f); };

    // Without a folder the store finds its own. It lands under the temporary home, so the test
    // does not touch the user's data.
    Store& standard = openAt(std::nullopt);
    EXPECT_EQ(standard.document().directory(), home / ".local/share/QELOrrelin");
    EXPECT_EQ(permissions(standard.document().directory()), 0700u);
    EXPECT_FALSE(standard.document().usesTestLibrary());

    // Only a test build takes the test folder.
    const bool testBuild = std::string_view(QEL_APP_IDENTIFIER).ends_with(".qa");
    // The expectation depends on the build that is being tested: an identifier ending in ".qa"
    // takes the test folder, any other ignores the variable.
    const fs::path testFolder = testBuild ? home / "qa-library" : home / ".local/share/QELOrrelin";
    {
        ScopedEnvironment variable("QELTestingLibraryDirectory", (home / "qa-library").string());
        Store& testing = openAt(std::nullopt);
        EXPECT_EQ(testing.document().directory(), testFolder);
        EXPECT_EQ(testing.document().usesTestLibrary(), testBuild);
    }
    {
        // A relative path is ignored even in a test build, since it would depend on the folder the
        // program was started from.
        ScopedEnvironment relative("QELTestingLibraryDirectory", "qa-library");
        Store& ignored = openAt(std::nullopt);
        EXPECT_EQ(ignored.document().directory(), home / ".local/share/QELOrrelin");
        EXPECT_FALSE(ignored.document().usesTestLibrary());
    }
    {
        // An explicit folder wins, and the insert log keeps its own.
        ScopedEnvironment localTestFolder("QELTestingLibraryDirectory", (home / "qa-library").string());
        Store& given = open();
        EXPECT_EQ(given.document().directory(), folder);
        EXPECT_FALSE(given.document().usesTestLibrary());
    }
    // Four stores were opened but three folders arrived. The store with an explicit folder did not
    // move the insert log, even though the variable was set.
    EXPECT_EQ(insertLogFolders, (std::vector<fs::path>{home / ".local/share/QELOrrelin", testFolder,
                                                       home / ".local/share/QELOrrelin"}));
}

// Two conditions must both hold: the identifier ends in ".qa" and the value is an absolute path.
// An empty value and an unset variable, given as nullptr, yield no folder, and "orrelin.qa.beta"
// fails because ".qa" is not at its end.
TEST(StoreLocations, OnlyTestBuildsTakeAnAbsoluteTestFolder) {
    struct Case {
        const char* identifier;
        const char* value;
        std::optional<fs::path> folder;
    } cases[] = {
        {"ch.qelmedia.orrelin.qa", "/tmp/qa", fs::path("/tmp/qa")},
        {"ch.qelmedia.orrelin.qa", "tmp/qa", std::nullopt},
        {"ch.qelmedia.orrelin.qa", "", std::nullopt},
        {"ch.qelmedia.orrelin.qa", nullptr, std::nullopt},
        {"ch.qelmedia.orrelin", "/tmp/qa", std::nullopt},
        {"ch.qelmedia.orrelin.qa.beta", "/tmp/qa", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoreLocations::testFolder(c.identifier, c.value), c.folder)
            << c.identifier << " " << c.value;
}

TEST(StoreLocations, TheDataFolderFollowsXDGOnlyForAnAbsolutePath) {
    TempDir home;
    ScopedEnvironment homeVariable("HOME", home.path().string());
    {
        // The block ends this setting before the relative one is made. With "/srv/data" the result
        // does not depend on HOME.
        ScopedEnvironment data("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(StoreLocations::defaultFolder(), fs::path("/srv/data/QELOrrelin"));
    }
    // The relative value is not joined to anything. The folder comes from HOME, just as without
    // the variable.
    ScopedEnvironment relative("XDG_DATA_HOME", "data");
    EXPECT_EQ(StoreLocations::defaultFolder(), home / ".local/share/QELOrrelin");
}

TEST(StoreLocations, TheUserDefaultsAreTheIdentifiersFileInTheConfigFolder) {
    // Qt settles the config folder once per process, so only the file's own part is checked.
    auto preferences = StoreLocations::standardPreferences();
    EXPECT_EQ(preferences->format(), QSettings::NativeFormat);
    EXPECT_EQ(preferences->scope(), QSettings::UserScope);
    // The check covers the end of the path, that is the organisation folder and the file named
    // after the identifier.
    EXPECT_TRUE(preferences->fileName().endsWith(QStringLiteral("/qelmedia/" QEL_APP_IDENTIFIER ".conf")));
}

TEST_F(StoreStartup, TheMirroredSettingsAreReadAsBooleansAndWrittenOnChange) {
    // Without stored values both settings are true, and asking for them must not create the keys.
    Store& defaults = open();
    EXPECT_TRUE(defaults.settings().replaceWebArtwork());
    EXPECT_TRUE(defaults.settings().automaticAUArtwork());
    EXPECT_FALSE(settings.contains("replaceWebArtwork")) << "reading writes nothing back";

    // The file form keeps no types: a boolean is the text true or false.
    home.write("settings.conf", "[General]\nreplaceWebArtwork=false\nautomaticAUArtwork=nein\n");
    // The file was changed behind the back of this QSettings object. The sync makes it read the
    // new content before the next store asks for it.
    settings.sync();
    Store& s = openAt(folder);
    EXPECT_FALSE(s.settings().replaceWebArtwork());
    EXPECT_TRUE(s.settings().automaticAUArtwork());

    s.settings().setReplaceWebArtwork(true);
    s.settings().setAutomaticAUArtwork(false);
    // The changes are written out here, so the check on the file does not depend on when Qt would
    // do it by itself.
    settings.sync();
    QSettings file((home / "settings.conf").c_str(), QSettings::IniFormat);
    // The values are read as text, because a conversion to bool would also accept other spellings
    // than the ones expected in the file.
    EXPECT_EQ(file.value("replaceWebArtwork").toString(), "true");
    EXPECT_EQ(file.value("automaticAUArtwork").toString(), "false");
    Store& later = openAt(folder);
    EXPECT_TRUE(later.settings().replaceWebArtwork());
    EXPECT_FALSE(later.settings().automaticAUArtwork());
}

TEST_F(StoreStartup, FilesThatAreNoRegularFilesAreReadFailuresAndNeverBlockTheStart) {
    fs::create_directories(folder);
    // FIFOs without a writer: a plain open would wait for one for ever.
    for (const char* name : {"library.json", "deferred-plugins.json", "last-au-capture.json",
                             "last-image-lookup.json", "automatic-au-artwork.json"})
        ASSERT_EQ(::mkfifo((folder / name).c_str(), 0600), 0) << name;
    Store& s = open();
    ASSERT_TRUE(s.notices().problem());
    EXPECT_EQ(s.notices().problem()->title, "Bibliothek konnte nicht geladen werden");
    // The message says just that the file could not be opened. The hint about a wrong format is
    // missing because no content was read.
    EXPECT_EQ(s.notices().problem()->message,
              "Die Datei bleibt unverändert. Die Datei „library.json“ konnte nicht geöffnet werden.");
    EXPECT_FALSE(s.document().maySave());
    EXPECT_TRUE(s.deferred().deferredPlugins().empty());
    EXPECT_FALSE(s.captures().auBatchReport());
    EXPECT_FALSE(s.research().imageLookupReport());
    // A progress file that is there but cannot be read pauses the captures, as damaged content
    // does. The other side files just leave their state empty.
    EXPECT_TRUE(s.captures().automaticArtworkPaused());
    // The FIFO is still in place, so the failed load did not replace it with a new library.
    EXPECT_TRUE(fs::is_fifo(folder / "library.json"));
}

TEST_F(StoreStartup, TheStartRemovesWhatKilledSavesLeftBehind) {
    writeLibrary(libraryWith({makePlugin("Comp")}));
    // One temporary file belongs to the library and one to its backup, and both are to be cleared
    // away.
    const std::vector<std::string> abandoned{".library.json.k1ll3dsav3xx.tmp",
                                             ".library.previous.json.k1ll3dsav3xx.tmp"};
    for (const auto& name : abandoned)
        home.write("library/" + name, "{\"schemaVersion\":1,");
    // The name has the same form but belongs to another file, so the clean-up must go by the file
    // names it knows and not by the ending alone.
    home.write("library/.plugin-usage.json.k1ll3dsav3xx.tmp", "not ours to judge");

    // The companion never writes, and a save of the application may be under way: it leaves them.
    openAt(folder, true);
    for (const auto& name : abandoned)
        EXPECT_TRUE(fs::exists(folder / name)) << name;

    Store& s = open();
    EXPECT_FALSE(s.notices().problem());
    EXPECT_EQ(s.document().library().plugins.size(), 1u);
    for (const auto& name : abandoned)
        EXPECT_FALSE(fs::exists(folder / name)) << name;
    // Removing this one too would mean that the clean-up had taken a file that is not the
    // library's.
    EXPECT_TRUE(fs::exists(folder / ".plugin-usage.json.k1ll3dsav3xx.tmp"));
}
