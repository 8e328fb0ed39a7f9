#include "PluginCore/Bridges/FLStudio/FLStudioPresetCatalog.h"
#include "PluginCore/Bridges/FLStudio/FLStudioUserData.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace qel;
namespace fs = std::filesystem;
using K = DAWInsertError::Kind;

namespace {

const char* const proQCID = "72C4DB717A4D459AB97E51745D84B39D";

Plugin plugin(const std::string& name, const std::string& maker, PluginFormat format,
              std::optional<std::string> cid = std::nullopt, const std::string& path = "/nowhere/X.vst3") {
    Plugin p;
    p.name = name;
    p.manufacturer = maker;
    p.id = Plugin::identity(name, maker);
    p.installations.emplace_back(path, format, "1", "com.x", std::vector<std::string>{"arm64"}, std::nullopt,
                                 cid);
    return p;
}

void write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

class Database : public ::testing::Test {
protected:
    fs::path db() const { return dir / "Plugin database"; }
    fs::path vst3() const { return db() / "Installed/Effects/VST3"; }
    void preset(const std::string& name, const std::string& info, const std::string& bytes = "FST") {
        write(vst3() / (name + ".fst"), bytes);
        if (!info.empty())
            write(vst3() / (name + ".nfo"), info);
    }
    static std::string info(const std::string& name, const std::string& extra) {
        return "ps_name=" + name + "\nps_files=1\n" + extra;
    }
    std::optional<K> failure(const Plugin& p) {
        try {
            FLStudioPresetCatalog::match(p, db());
        } catch (const DAWInsertError& e) {
            return e.kind();
        }
        return std::nullopt;
    }
    test::TempDir dir;
};

} // namespace

TEST_F(Database, MatchesByClassIDEvenUnderAnotherFileName) {
    preset("FF EQ",
           info("FF EQ", "ps_file_name_0=Pro-Q 3\nps_file_guid_0={72C4DB71-7A4D-459A-B97E-51745D84B39D}\n"));
    preset("Pro-Q 3", info("Pro-Q 3", "ps_file_guid_0=00000000000000000000000000000001\n"));
    const auto found =
        FLStudioPresetCatalog::match(plugin("Pro-Q 3", "FabFilter", PluginFormat::vst3, proQCID), db());
    EXPECT_EQ(found.url, vst3() / "FF EQ.fst");
    EXPECT_EQ(found.registeredName, "Pro-Q 3");
    EXPECT_EQ(found.confirmationNames(), (std::vector<std::string>{"FF EQ", "Pro-Q 3"}));
}

TEST_F(Database, RefusesWhatItCannotTellApart) {
    preset("Pro-Q 3", info("Pro-Q 3", std::string("ps_file_guid_0=") + proQCID + "\n"));
    preset("Pro Q 3", info("Pro Q 3", std::string("ps_file_guid_0=") + proQCID + "\n"));
    EXPECT_EQ(failure(plugin("Pro-Q 3", "FabFilter", PluginFormat::vst3, proQCID)), K::ambiguous);
}

TEST_F(Database, InfoFileRules) {
    struct Case {
        const char* what;
        std::string info;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"no info file", "", true},
        {"Windows line ends", "ps_name=Pro-Q 3\r\nps_files=1\r\nps_file_vendorname_0=FabFilter\r\n", true},
        {"two files", "ps_name=Pro-Q 3\nps_files=2\nps_file_vendorname_0=FabFilter\n", false},
        {"another name", "ps_name=Other\nps_files=1\nps_file_vendorname_0=FabFilter\n", false},
        {"name twice", "ps_name=Pro-Q 3\nps_name=Pro-Q 3\n", false},
        {"another maker", info("Pro-Q 3", "ps_file_vendorname_0=Waves\n"), false},
        {"a binary not installed", info("Pro-Q 3", "ps_file_filename_0=/elsewhere/Pro-Q 3.vst3\n"), false},
    };
    for (const Case& c : cases) {
        fs::remove_all(db());
        preset("Pro-Q 3", c.info);
        const Plugin p =
            plugin("Pro-Q 3", "FabFilter", PluginFormat::vst3, std::nullopt, "/Library/VST3/Pro-Q 3.vst3");
        EXPECT_EQ(!failure(p), c.accepted) << c.what;
    }
}

TEST_F(Database, AClassIDThatIsNoClassIDIsSkippedOnlyWhenOneIsExpected) {
    preset("Pro-Q 3", info("Pro-Q 3", "ps_file_guid_0=not an id\n"));
    EXPECT_EQ(failure(plugin("Pro-Q 3", "FabFilter", PluginFormat::vst3, proQCID)), K::unavailable);
    EXPECT_FALSE(failure(plugin("Pro-Q 3", "FabFilter", PluginFormat::vst3)));
}

TEST_F(Database, TheMissingMessageNamesThePlugin) {
    try {
        FLStudioPresetCatalog::match(plugin("Pro-Q 3", "FabFilter", PluginFormat::vst3), db());
        ADD_FAILURE();
    } catch (const DAWInsertError& e) {
        EXPECT_EQ(
            std::string(e.what()),
            "Im Plugin-Scan von FL Studio fehlt ein passender Effekt für «Pro-Q 3». Öffne in FL «Options → "
            "Manage plugins», klicke auf «Find installed plugins» und anschliessend in Vellumo erneut auf "
            "«Einsetzen».");
    }
}

TEST_F(Database, PickerSearchIsASubsequenceOfTheNormalisedName) {
    EXPECT_TRUE(FLStudioPresetCatalog::pickerFinds("Pro-Q 3", "Maker Pro-Q 3"));
    EXPECT_TRUE(FLStudioPresetCatalog::pickerFinds("Pro-Q 3", "Pro Quad 3 Band"));
    EXPECT_FALSE(FLStudioPresetCatalog::pickerFinds("Pro-Q 3", "Pro-Q 2"));
}

TEST_F(Database, PreparesAUniqueCopyAndRemovesOnlyWhatItMade) {
    preset("Pro-Q 3", "", "FST-BYTES");
    const FLStudioPreset registered{vst3() / "Pro-Q 3.fst", PluginFormat::vst3, std::nullopt};
    const auto picker = FLStudioPresetCatalog::preparePicker(registered, db());
    EXPECT_TRUE(picker.created);
    EXPECT_EQ(picker.url, db() / "Effects/QEL Orrelin/Pro-Q 3.fst");
    EXPECT_EQ(picker.query, "Pro-Q 3");
    EXPECT_NO_THROW(FLStudioPresetCatalog::validatePicker(picker, db()));

    // A second find makes the search ambiguous; a changed copy too.
    write(db() / "Effects/Band/Pro Quad 3 Band.fst", "OTHER");
    EXPECT_THROW(FLStudioPresetCatalog::validatePicker(picker, db()), DAWInsertError);
    fs::remove(db() / "Effects/Band/Pro Quad 3 Band.fst");
    write(picker.url, "USER'S OWN");
    EXPECT_THROW(FLStudioPresetCatalog::validatePicker(picker, db()), DAWInsertError);
    FLStudioPresetCatalog::cleanupPicker(picker);
    EXPECT_TRUE(fs::exists(picker.url)) << "a file the user changed stays";

    write(picker.url, "FST-BYTES");
    FLStudioPresetCatalog::cleanupPicker(picker);
    EXPECT_FALSE(fs::exists(picker.url));
    EXPECT_TRUE(fs::is_directory(db() / "Effects/QEL Orrelin"));

    // An identical preset already in the tree is used as it is and never removed.
    write(db() / "Effects/Mine/Pro-Q 3.fst", "FST-BYTES");
    const auto reused = FLStudioPresetCatalog::preparePicker(registered, db());
    EXPECT_FALSE(reused.created);
    FLStudioPresetCatalog::cleanupPicker(reused);
    EXPECT_TRUE(fs::exists(db() / "Effects/Mine/Pro-Q 3.fst"));
}

TEST_F(Database, LinksInThePickerTreeAndControlCharactersAreRefused) {
    preset("Pro-Q 3", "", "FST-BYTES");
    const FLStudioPreset registered{vst3() / "Pro-Q 3.fst", PluginFormat::vst3, std::nullopt};
    fs::create_directories(db() / "Effects");
    fs::create_directory_symlink(dir.path(), db() / "Effects/Linked");
    EXPECT_THROW(FLStudioPresetCatalog::preparePicker(registered, db()), DAWInsertError);
    fs::remove(db() / "Effects/Linked");
    EXPECT_FALSE(fs::exists(db() / "Effects/QEL Orrelin/Pro-Q 3.fst"));

    preset("Pro\nQ", "", "FST");
    const FLStudioPreset broken{vst3() / "Pro\nQ.fst", PluginFormat::vst3, std::nullopt};
    try {
        FLStudioPresetCatalog::preparePicker(broken, db());
        ADD_FAILURE();
    } catch (const DAWInsertError& e) {
        EXPECT_EQ(e.what(), FLStudioPresetCatalog::controlCharacterMessage());
    }
    EXPECT_FALSE(fs::exists(db() / "Effects/QEL Orrelin"));
}

TEST(FLStudioUserData, FindsTheFolderFLRecorded) {
    test::TempDir home;
    EXPECT_EQ(FLStudioUserData(home.path()).folder, home / "Documents/Image-Line/FL Studio");
    const auto registry = home / "Library/Preferences/Image-Line/reg.xml";
    const auto registryWith = [&](const std::string& value) {
        write(registry, "<XMLReg><Key Name='Key1'><Key Name='HKEY_CURRENT_USER'><Key Name='Software'><Key "
                        "Name='Image-Line'><Key Name='Shared'><Key Name='Paths'><Value Name='Shared data'>" +
                            value + "</Value></Key></Key></Key></Key></Key></Key></XMLReg>");
    };
    const fs::path moved = home / "Music/IL";
    registryWith(moved.string());
    try {
        FLStudioUserData{home.path()};
        ADD_FAILURE();
    } catch (const DAWInsertError& e) {
        EXPECT_NE(std::string(e.what()).find("nicht erreichbar"), std::string::npos);
    }
    fs::create_directories(moved / "FL Studio");
    EXPECT_EQ(FLStudioUserData(home.path()).folder, moved / "FL Studio");
    registryWith("Image-Line");
    try {
        FLStudioUserData{home.path()};
        ADD_FAILURE();
    } catch (const DAWInsertError& e) {
        EXPECT_NE(std::string(e.what()).find("nicht ermitteln"), std::string::npos);
    }
    registryWith("");
    EXPECT_EQ(FLStudioUserData(home.path()).folder, home / "Documents/Image-Line/FL Studio");
}
