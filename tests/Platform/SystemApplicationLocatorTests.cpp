#include "Platform/Linux/SystemApplicationLocator.h"
#include "Platform/Linux/SystemAudioUnitRegistry.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
using platform::linux_impl::SystemApplicationLocator;
namespace fs = std::filesystem;
using Paths = std::vector<fs::path>;

namespace {

std::string info(const std::string& bundleID) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>CFBundleIdentifier</key><string>" +
           bundleID + "</string></dict></plist>\n";
}

} // namespace

TEST(SystemApplicationLocator, FindsApplicationsByTheirInfoPlist) {
    TempDir dir;
    dir.write("System/REAPER.app/Contents/Info.plist", info("com.cockos.reaper"));
    dir.write("System/Other.app/Contents/Info.plist", info("com.example.other"));
    dir.write("System/Upper.app/Contents/Info.plist", info("COM.COCKOS.REAPER"));
    dir.write("System/Empty.app/Contents/readme", "");
    dir.write("System/Broken.app/Contents/Info.plist", "not a property list");
    dir.write("System/List.app/Contents/Info.plist", "<plist><array/></plist>");
    dir.write("System/.Hidden.app/Contents/Info.plist", info("com.cockos.reaper"));
    dir.write("System/Capital.APP/Contents/Info.plist", info("com.cockos.reaper"));
    dir.write("System/Nested/Deep.app/Contents/Info.plist", info("com.cockos.reaper"));
    dir.write("System/File.app", "");
    dir.write("User/REAPER 7.app/Contents/Info.plist", info("com.cockos.reaper"));
    dir.write("User/REAPER 6.app/Contents/Info.plist", info("com.cockos.reaper"));

    SystemApplicationLocator locator({dir / "System", dir / "Missing", dir / "User", dir / "System"});
    EXPECT_EQ(locator.applications("com.cockos.reaper"),
              (Paths{dir / "System/REAPER.app", dir / "User/REAPER 6.app", dir / "User/REAPER 7.app"}));
    EXPECT_EQ(locator.applications("com.example.other"), (Paths{dir / "System/Other.app"}));
    EXPECT_TRUE(locator.applications("com.example.none").empty());
}

TEST(SystemApplicationLocator, StandardFoldersFollowTheHomeFolder) {
    TempDir home;
    ScopedEnvironment environment("HOME", home.path().string());
    EXPECT_EQ(SystemApplicationLocator::standardFolders(), (Paths{"/Applications", home / "Applications"}));

    home.write("Applications/REAPER.app/Contents/Info.plist", info("com.cockos.reaper.test-only"));
    SystemApplicationLocator locator;
    EXPECT_EQ(locator.applications("com.cockos.reaper.test-only"), (Paths{home / "Applications/REAPER.app"}));
}

TEST(SystemAudioUnitRegistry, KnowsNoComponentsWithoutBundles) {
    platform::linux_impl::SystemAudioUnitRegistry registry(std::vector<std::filesystem::path>{});
    EXPECT_TRUE(registry.find({}).empty());
    EXPECT_FALSE(registry.description(1));
    EXPECT_FALSE(registry.name(1));
    EXPECT_FALSE(registry.version(1));
}
