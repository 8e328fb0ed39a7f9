// The resource bundle lookup: the folders in their order, the first that holds the bundle, the
// fatal stop without one; and the bundle the build puts beside the program, with both logos.

#include "Orrelin/AppIdentity/AppIdentity.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/Support/ResourceBundle.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>
#include <gtest/gtest.h>

using namespace qel;

namespace {

QString folder(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

TEST(ResourceBundle, LooksInTheResourceFoldersThenBesideTheBundle) {
    EXPECT_EQ(
        ResourceBundle::candidates(QStringLiteral("/Applications/Vellumo.app/Contents/MacOS/QELOrrelin")),
        (QStringList{QStringLiteral("/Applications/Vellumo.app/Contents/Resources"),
                     QStringLiteral("/Applications/Vellumo.app/Contents/Resources"),
                     QStringLiteral("/Applications/Vellumo.app")}));
    EXPECT_EQ(ResourceBundle::candidates(QStringLiteral("/opt/vellumo/bin/QELOrrelin")),
              QStringList{QStringLiteral("/opt/vellumo/bin")});
}

TEST(ResourceBundle, TheFirstFolderHoldingTheBundleWins) {
    qel::test::TempDir temp;
    const auto first = temp.path() / "first";
    const auto second = temp.path() / "second";
    std::filesystem::create_directories(second / ResourceBundle::bundleName);
    std::filesystem::create_directories(first);
    EXPECT_EQ(ResourceBundle::locate({folder(first), folder(second)}),
              QDir(folder(second / ResourceBundle::bundleName)).absolutePath());
    std::filesystem::create_directories(first / ResourceBundle::bundleName);
    EXPECT_EQ(ResourceBundle::locate({folder(first), folder(second)}),
              QDir(folder(first / ResourceBundle::bundleName)).absolutePath());
    // A file of that name is no bundle.
    const auto plain = temp.path() / "plain";
    std::filesystem::create_directories(plain);
    std::FILE* file = std::fopen((plain / ResourceBundle::bundleName).c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_FALSE(ResourceBundle::locate({folder(plain)}));
}

TEST(ResourceBundleDeathTest, AMissingBundleStopsTheProcessWithItsMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(ResourceBundle::require({QStringLiteral("/nonexistent-folder")}),
                 "unable to find bundle named QELOrrelin_Orrelin");
}

TEST(ResourceBundle, TheBuiltProgramFindsItsBundleWithBothLogos) {
    const QString beside = QFileInfo(QStringLiteral(QEL_ORRELIN_EXECUTABLE)).absolutePath();
    const auto bundle =
        ResourceBundle::locate(ResourceBundle::candidates(QStringLiteral(QEL_ORRELIN_EXECUTABLE)));
    ASSERT_TRUE(bundle.has_value()) << beside.toStdString();
    EXPECT_TRUE(Studio::loadBrandLogo(*bundle).has_value());
    EXPECT_TRUE(AppIdentity::loadStudioLogo(*bundle).has_value());
    // The tests' own copy, which the style kit finds through the same lookup.
    EXPECT_TRUE(Studio::brandLogo().has_value());
    EXPECT_TRUE(AppIdentity::studioLogo().has_value());
}

} // namespace
