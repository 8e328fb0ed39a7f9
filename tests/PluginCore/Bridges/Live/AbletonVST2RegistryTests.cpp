#include "PluginCore/Bridges/Live/AbletonVST2Registry.h"
#include "support/LiveDatabase.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::livefixtures;
namespace fs = std::filesystem;

namespace {

class AbletonVST2RegistryTest : public ::testing::Test {
protected:
    test::TempDir dir;
    fs::path root = dir / "Library/Audio/Plug-Ins/VST";
    fs::path database = dir / "Live-plugins-1.db";
    std::string bundle = vstBundle(root / "Pro Verb.vst").string();
    Plugin plugin = [&] {
        Plugin p;
        p.name = "Pro Verb";
        p.manufacturer = "Acme Audio";
        p.id = Plugin::identity(p.name, p.manufacturer);
        p.installations.emplace_back(bundle, PluginFormat::vst, "1.0", "com.acme.verb",
                                     std::vector<std::string>{"arm64"});
        return p;
    }();

    std::string good(int module = 1, const std::string& name = "'Pro Verb'") const {
        return rowSQL(module, name, "'Acme Audio'", "'device:vst:audiofx:1234'", sqlText(bundle),
                      sqlText(fingerprint()));
    }
    std::vector<AbletonVST2Registry::Record> read(const std::string& rows) {
        fs::remove(database);
        runSQL(database, schemaSQL() + rows);
        return AbletonVST2Registry::records(plugin, database, {"/nonexistent/VST", root});
    }
    AbletonVST2Registry::Record expected() const {
        return {"Pro Verb", "Acme Audio", "device:vst:audiofx:1234", bundle, fingerprint()};
    }
};

} // namespace

TEST_F(AbletonVST2RegistryTest, ReadsTheQualifyingRecordReadOnly) {
    const auto records = read(good());
    ASSERT_EQ(records, std::vector<AbletonVST2Registry::Record>{expected()});
    EXPECT_EQ(records[0].fields().at("module_fingerprint"), "3e8:6553f100");
    EXPECT_TRUE(
        expected().identifies("Pro Verb", "Acme Audio", "device:vst:audiofx:1234", bundle, fingerprint()));
    EXPECT_FALSE(
        expected().identifies("Pro Verb", "Acme Audio", "device:vst:audiofx:1234", bundle, std::nullopt));
    // The database is never written: a read-only file reads the same.
    fs::permissions(database, fs::perms::owner_read);
    EXPECT_EQ(AbletonVST2Registry::records(plugin, database, {root}).size(), 1u);
    EXPECT_EQ(AbletonVST2Registry::revalidated(expected(), plugin, database, {root}), expected());
    auto changed = expected();
    changed.device_id = "device:vst:audiofx:1235";
    EXPECT_EQ(AbletonVST2Registry::revalidated(changed, plugin, database, {root}), std::nullopt);
}

TEST_F(AbletonVST2RegistryTest, NothingToReadGivesNothing) {
    EXPECT_TRUE(AbletonVST2Registry::records(plugin, dir / "missing.db", {root}).empty());
    std::ofstream(dir / "garbage.db") << "not a database";
    EXPECT_TRUE(AbletonVST2Registry::records(plugin, dir / "garbage.db", {root}).empty());
    runSQL(dir / "other.db", "CREATE TABLE plugins (x);");
    EXPECT_TRUE(AbletonVST2Registry::records(plugin, dir / "other.db", {root}).empty());
    read(good());
    auto noVST = plugin;
    noVST.installations[0].setFormat(PluginFormat::vst3);
    EXPECT_TRUE(AbletonVST2Registry::records(noVST, database, {root}).empty());
    auto shell = plugin;
    shell.installations[0].warning = "Shell-Bundle: enthaltene Produkte noch nicht einzeln erfasst.";
    EXPECT_TRUE(AbletonVST2Registry::records(shell, database, {root}).empty());
    auto noMaker = plugin;
    noMaker.manufacturer = "...";
    EXPECT_TRUE(AbletonVST2Registry::records(noMaker, database, {root}).empty());
}

TEST_F(AbletonVST2RegistryTest, ABadNameAnywhereEmptiesTheResult) {
    const std::string other = (root / "Other.vst").string();
    for (const std::string& name : std::vector<std::string>{"NULL", "''", sqlText(std::string(513, 'n')),
                                                            "CAST(X'FF41' AS TEXT)", "X'41'"}) {
        const auto rows =
            good() + rowSQL(2, name, "'Acme Audio'", "'device:vst:audiofx:9'", sqlText(other), "'f'");
        EXPECT_TRUE(read(rows).empty()) << name;
    }
    EXPECT_EQ(read(good() + rowSQL(2, sqlText(std::string(512, 'n')), "'X'", "'device:vst:audiofx:9'",
                                   sqlText(other), "'f'"))
                  .size(),
              1u);
}

TEST_F(AbletonVST2RegistryTest, RowChecks) {
    struct Case {
        const char* what;
        std::string rows;
        std::size_t count;
    };
    const auto with = [&](const std::string& path, const std::string& id = "'device:vst:audiofx:1234'",
                          const std::string& print = "") {
        return rowSQL(1, "'Pro Verb'", "'Acme Audio'", id, path,
                      print.empty() ? sqlText(fingerprint()) : print);
    };
    fs::create_directories(root / "Sub");
    fs::create_directory_symlink(bundle, root / "Sub/Pro Verb.vst");
    fs::create_directory_symlink(bundle, root / "Link.vst");
    const std::string rootText = root.string();
    const Case cases[] = {
        {"subfolder", with(sqlText(rootText + "/Sub/Pro Verb.vst")), 0},
        {"double slash", with(sqlText(rootText + "//Pro Verb.vst")), 0},
        {"dot piece", with(sqlText(rootText + "/./Pro Verb.vst")), 0},
        {"link in the root keeps Live's path", with(sqlText(rootText + "/Link.vst")), 1},
        {"not .vst", with(sqlText(rootText + "/Pro Verb.vst3")), 0},
        {"other domain",
         rowSQL(1, "'Pro Verb'", "'Acme Audio'", "'device:vst:audiofx:1'", sqlText(bundle),
                sqlText(fingerprint()), "'user'"),
         0},
        {"relative path set",
         rowSQL(1, "'Pro Verb'", "'Acme Audio'", "'device:vst:audiofx:1'", sqlText(bundle),
                sqlText(fingerprint()), "'local'", "'x'"),
         0},
        {"other vendor",
         rowSQL(1, "'Pro Verb'", "'Other'", "'device:vst:audiofx:1'", sqlText(bundle),
                sqlText(fingerprint())),
         0},
        {"vendor in other spelling",
         rowSQL(1, "'Pro Verb'", "'ACME-audio'", "'device:vst:audiofx:1'", sqlText(bundle),
                sqlText(fingerprint())),
         1},
        {"stale fingerprint",
         with(sqlText(bundle), "'device:vst:audiofx:1234'", sqlText(fingerprint(1000, 1))), 0},
        {"no fingerprint", with(sqlText(bundle), "'device:vst:audiofx:1234'", "NULL"), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read(c.rows).size(), c.count) << c.what;
    EXPECT_EQ(read(with(sqlText(rootText + "/Link.vst")))[0].module_path, rootText + "/Link.vst");
}

TEST_F(AbletonVST2RegistryTest, DeviceIdentifiers) {
    for (const char* id : {"1234", "-1", "4294967295", "-2147483648", "7?bank=2"})
        EXPECT_TRUE(AbletonVST2Registry::validAudioEffectID(std::string("device:vst:audiofx:") + id)) << id;
    for (const char* id : {"0", "4294967296", "-2147483649", "", "12a", "-", "?1", "99999999999999999999"})
        EXPECT_FALSE(AbletonVST2Registry::validAudioEffectID(std::string("device:vst:audiofx:") + id)) << id;
    EXPECT_FALSE(AbletonVST2Registry::validAudioEffectID("device:vst:instr:1234"));
}

TEST_F(AbletonVST2RegistryTest, DuplicatesAndModuleOwnership) {
    const std::string other = vstBundle(root / "Other.vst").string();
    // Names that differ only in case are duplicates, even across plug-ins.
    EXPECT_TRUE(read(good() + rowSQL(2, "'PRO VERB'", "'Someone'", "'device:vst:audiofx:5'", sqlText(other),
                                     sqlText(fingerprint())))
                    .empty());
    // A non-matching name is kept for a bundle named after the plug-in that holds it alone.
    EXPECT_EQ(read(good(1, "'PV Engine'")).size(), 1u);
    EXPECT_TRUE(read(good(1, "'PV Engine'") +
                     pluginRowSQL(1, "'PV Engine 2'", "'Acme Audio'", "'device:vst:audiofx:6'"))
                    .empty());
    // A row of another domain never becomes a record but still counts for its module file.
    EXPECT_TRUE(
        read(good(1, "'PV Engine'") + rowSQL(2, "'PV Other'", "'Acme Audio'", "'device:vst:audiofx:8'",
                                             sqlText(bundle), sqlText(fingerprint()), "'user'"))
            .empty());
}

TEST_F(AbletonVST2RegistryTest, Caps) {
    std::string rows;
    for (int i = 0; i < 33; ++i)
        rows += pluginRowSQL(1, sqlText("Pro Verb " + std::to_string(i) + " VST"), "'Acme Audio'",
                             sqlText("device:vst:audiofx:" + std::to_string(i + 1)));
    const std::string module = "INSERT INTO plugin_modules VALUES (1, " + sqlText(bundle) + ", " +
                               sqlText(fingerprint()) +
                               ", 1);\nINSERT INTO plugin_domains VALUES (1, 'local', '', 1);\n";
    // Names only match the plug-in where they say so; make them match through the component name.
    for (int i = 0; i < 33; ++i) {
        Installation extra = plugin.installations[0];
        extra.componentName = "Pro Verb " + std::to_string(i) + " VST";
        plugin.installations.push_back(extra);
    }
    EXPECT_TRUE(read(module + rows).empty());
    const std::string last = pluginRowSQL(1, "'Pro Verb 32 VST'", "'Acme Audio'", "'device:vst:audiofx:33'");
    EXPECT_EQ(read(module + rows.substr(0, rows.size() - last.size())).size(), 32u);
}

TEST_F(AbletonVST2RegistryTest, AtMost4096Rows) {
    const std::string module = "INSERT INTO plugin_modules VALUES (1, " + sqlText(bundle) + ", " +
                               sqlText(fingerprint()) +
                               ", 1);\nINSERT INTO plugin_domains VALUES (1, 'local', '', 1);\n";
    const auto filler = [](int count) {
        return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
               std::to_string(count) +
               ") INSERT INTO plugins SELECT 2, 'Filler ' || i, 'Other', 'device:vst:audiofx:' || i, 1, 1 "
               "FROM n;\n"
               "INSERT INTO plugin_modules VALUES (2, '/elsewhere/Filler.vst', 'f', 1);\n"
               "INSERT INTO plugin_domains VALUES (2, 'local', '', 1);\n";
    };
    const std::string ours =
        module + pluginRowSQL(1, "'Pro Verb'", "'Acme Audio'", "'device:vst:audiofx:1234'");
    EXPECT_EQ(read(ours + filler(4095)).size(), 1u);
    EXPECT_TRUE(read(ours + filler(4096)).empty());
}

TEST_F(AbletonVST2RegistryTest, Fingerprints) {
    const fs::path big = vstBundle(root / "Big.vst", 1234567, 1700000000);
    EXPECT_EQ(AbletonVST2Registry::currentFingerprint(big), "12d687:6553f100");
    const auto plistWith = [&](const std::string& executable, std::size_t total = 0) {
        std::string text = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleExecutable</key>"
                           "<string>" +
                           executable + "</string></dict></plist>";
        if (total > text.size())
            text += std::string(total - text.size(), ' ');
        std::ofstream(big / "Contents/Info.plist", std::ios::binary) << text;
    };
    plistWith("Big", 524288);
    EXPECT_EQ(fs::file_size(big / "Contents/Info.plist"), 524288u);
    EXPECT_TRUE(AbletonVST2Registry::currentFingerprint(big).has_value());
    plistWith("Big", 524289);
    EXPECT_EQ(AbletonVST2Registry::currentFingerprint(big), std::nullopt);
    plistWith("../MacOS/Big");
    EXPECT_EQ(AbletonVST2Registry::currentFingerprint(big), std::nullopt);
    fs::create_directories(big / "Contents/MacOS/Folder");
    plistWith("Folder");
    EXPECT_EQ(AbletonVST2Registry::currentFingerprint(big), std::nullopt);
    EXPECT_EQ(AbletonVST2Registry::currentFingerprint(root / "Missing.vst"), std::nullopt);
}
