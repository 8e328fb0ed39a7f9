// The user defaults file is the user's alone, like every other file of the application.

#include "Orrelin/Store/StoreLocations.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "Orrelin/Support/PrivateSettings.h"
#include "support/TempDir.h"

#include <QSettings>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;

namespace {

fs::perms permissionsOf(const fs::path& path) {
    return fs::status(path).permissions() & fs::perms::all;
}

} // namespace

TEST(PrivateSettings, ANewFileAndItsFoldersAreTheUsersAloneAndAnOldFileIsNarrowed) {
    TempDir dir;
    const fs::path fresh = dir / "config/qelmedia/fresh.conf";
    {
        QSettings settings(QString::fromStdString(fresh.string()), QSettings::IniFormat);
        keepSettingsPrivate(settings);
        settings.setValue(QStringLiteral("vaultIdleSeconds"), 60);
        settings.sync();
        ASSERT_EQ(settings.status(), QSettings::NoError);
    }
    EXPECT_EQ(permissionsOf(fresh), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(permissionsOf(fresh.parent_path()), fs::perms::owner_all);
    EXPECT_EQ(permissionsOf(fresh.parent_path().parent_path()), fs::perms::owner_all);

    // Written before by a version that left it readable to all: narrowed, its values kept.
    const fs::path old = dir / "old.conf";
    std::ofstream(old) << "[General]\nstudioAppearance=dark\n";
    fs::permissions(old, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::others_read);
    QSettings settings(QString::fromStdString(old.string()), QSettings::IniFormat);
    keepSettingsPrivate(settings);
    settings.setValue(QStringLiteral("vaultIdleSeconds"), 60);
    settings.sync();
    EXPECT_EQ(permissionsOf(old), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(settings.value(QStringLiteral("studioAppearance")).toString(), QStringLiteral("dark"));
}

TEST(PrivateSettings, TheApplicationsUserDefaultsAreWrittenPrivately) {
    styleKitApplication(); // the user defaults in the tests' own folder
    auto preferences = StoreLocations::standardPreferences();
    preferences->setValue(QStringLiteral("privateSettingsProbe"), 1);
    preferences->sync();
    const fs::path file = preferences->fileName().toStdString();
    EXPECT_EQ(permissionsOf(file), fs::perms::owner_read | fs::perms::owner_write) << file;
    preferences->remove(QStringLiteral("privateSettingsProbe"));
}
