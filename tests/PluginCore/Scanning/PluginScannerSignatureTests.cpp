#include "PluginCore/Scanning/PluginScanner.h"
#include "PluginCore/Support/Sha256.h"
#include "support/ChildProcess.h"
#include "support/PluginBundles.h"
#include "support/ScopedEnvironment.h"
#include "support/SimulatedApplicationLocator.h"
#include "support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;
using Paths = std::vector<fs::path>;

namespace {

struct Signature {
    TempDir home;
    ScopedEnvironment environment{"HOME", home.path().string()};
    SimulatedApplicationLocator locator;

    std::optional<std::string> of(const Paths& roots) const {
        return PluginScanner::inventorySignature(roots, locator);
    }
    fs::path folder(const std::string& relative) const {
        fs::create_directories(home / relative);
        return home / relative;
    }
};

// Moves the file's modification date by a whole second, so no clock granularity hides it.
void touch(const fs::path& file) {
    auto time = fs::last_write_time(file);
    fs::last_write_time(file, time + std::chrono::seconds(1));
}

} // namespace

TEST(PluginScannerSignature, ChangesWithTheBundlesAndNothingElse) {
    Signature s;
    const fs::path vst3 = s.folder("Plug-Ins/VST3"), au = s.folder("Plug-Ins/Components");
    const fs::path effect = bundles::vst3(vst3, "Effect.vst3", "Acme", "Effect");
    bundles::writeFile(effect / "Contents/Resources/Manual.pdf", "manual");
    const fs::path unit = bundles::audioUnit(au / "Acme", "Unit.component", "Acme", "Unit");
    const Paths roots{au, vst3};

    const auto before = s.of(roots);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->size(), 64u);
    EXPECT_EQ(s.of(roots), before);

    // Not part of it: files beside the bundles, other files inside a bundle, folders around them.
    bundles::writeFile(vst3 / "readme.txt", "x");
    touch(effect / "Contents/Resources/Manual.pdf");
    touch(au / "Acme");
    touch(vst3);
    EXPECT_EQ(s.of(roots), before);

    struct Change {
        const char* what;
        std::function<void()> apply;
    } changes[] = {
        {"bundle touched", [&] { touch(effect); }},
        {"Info.plist touched", [&] { touch(unit / "Contents/Info.plist"); }},
        {"VST3 executable touched", [&] { touch(effect / "Contents/MacOS/Effect"); }},
        {"VST3 executable added", [&] { bundles::writeFile(effect / "Contents/MacOS/Helper", "x"); }},
        {"moduleinfo.json rewritten",
         [&] { bundles::writeFile(effect / "Contents/Resources/moduleinfo.json", "{}"); }},
        {"moduleinfo.json added to Contents",
         [&] { bundles::writeFile(effect / "Contents/moduleinfo.json", "{}"); }},
        {"bundle added", [&] { bundles::vst3(vst3 / "Sub", "New.vst3", "Acme", "New"); }},
        {"bundle removed", [&] { fs::remove_all(unit); }},
        {"bundle deactivated",
         [&] { fs::rename(effect, s.folder("Plug-Ins/VST3 (Unused)") / "Effect.vst3"); }},
    };
    std::set<std::string> seen{*before};
    for (const auto& change : changes) {
        change.apply();
        auto after = s.of(roots);
        ASSERT_TRUE(after) << change.what;
        EXPECT_TRUE(seen.insert(*after).second) << change.what;
        EXPECT_EQ(s.of(roots), after) << change.what;
    }
}

TEST(PluginScannerSignature, EmptyAndMissingFoldersGiveTheHashOfNothing) {
    Signature s;
    const std::string empty = sha256Hex("");
    EXPECT_EQ(s.of({}), empty);
    EXPECT_EQ(s.of({s.home / "Missing/VST3", s.folder("Empty/Components")}), empty);
    // Set-aside folders and bundles below them do not count.
    bundles::vst3(s.folder("Shelf/Deactivated"), "Off.vst3", "Acme", "Off");
    bundles::vst3(s.folder("Shelf/VST3 (Unused)/Old Unused Stuff"), "Old.vst3", "Acme", "Old");
    EXPECT_EQ(s.of({s.home / "Shelf", s.home / "Shelf/VST3 (Unused)"}), empty);
}

TEST(PluginScannerSignature, DeactivatedVST3BundlesCountWithoutTheirExecutables) {
    Signature s;
    const fs::path vst3 = s.folder("VST3");
    const fs::path off = bundles::vst3(s.folder("VST3 (Unused)"), "Off.vst3", "Acme", "Off");
    const auto before = s.of({vst3});
    ASSERT_TRUE(before);
    EXPECT_NE(before, sha256Hex(""));
    touch(off / "Contents/MacOS/Off");
    EXPECT_EQ(s.of({vst3}), before);
    touch(off / "Contents/Info.plist");
    EXPECT_NE(s.of({vst3}), before);
}

TEST(PluginScannerSignature, IncludesTheSteinbergCachesOnlyWithVST3Bundles) {
    Signature s;
    const fs::path cache = bundles::writeFile(
        s.home / "Library/Preferences/Cubase 13/Cubase Pro VST3 Cache (x86_64)/vst3plugins.xml", "<cache/>");
    const fs::path au = s.folder("Components"), vst3 = s.folder("VST3");
    bundles::audioUnit(au, "Unit.component", "Acme", "Unit");
    auto auOnly = s.of({au, vst3});
    touch(cache);
    EXPECT_EQ(s.of({au, vst3}), auOnly);

    bundles::vst3(vst3, "Effect.vst3", "Acme", "Effect");
    auto withVST3 = s.of({au, vst3});
    touch(cache);
    EXPECT_NE(s.of({au, vst3}), withVST3);
}

TEST(PluginScannerSignature, DefaultRootsIncludeReapersStockEffectFiles) {
    Signature s;
    const auto bare = s.of(PluginScanner::defaultRoots());
    EXPECT_EQ(bare, sha256Hex(""));
    const fs::path cache = bundles::writeFile(
        s.home / "Library/Application Support/REAPER/reaper-vstplugins64.ini", "[vstcache]\n");
    bundles::writeFile(s.home / "Applications/REAPER.app/Contents/Info.plist", "<plist/>");
    const auto withReaper = s.of(PluginScanner::defaultRoots());
    EXPECT_NE(withReaper, bare);
    touch(cache);
    EXPECT_NE(s.of(PluginScanner::defaultRoots()), withReaper);
    // Other roots leave REAPER out.
    EXPECT_EQ(s.of({s.home / "Library/Audio/Plug-Ins/VST3"}), sha256Hex(""));
}

TEST(PluginScannerSignature, AbsentWhenSomethingCannotBeRead) {
    Signature s;
    // A linked AAX folder whose drive is gone.
    s.folder("Avid");
    fs::create_symlink(s.home / "Volumes/Gone/Plug-Ins", s.home / "Avid/Plug-Ins");
    EXPECT_EQ(s.of({s.home / "Avid/Plug-Ins"}), std::nullopt);
    // A root that cannot be walked.
    const fs::path file = bundles::writeFile(s.home / "File/VST", "x");
    EXPECT_EQ(s.of({file}), std::nullopt);

    // A folder inside a root that cannot be read.
    const fs::path vst3 = s.folder("VST3");
    bundles::vst3(vst3 / "Locked", "Effect.vst3", "Acme", "Effect");
    fs::permissions(vst3 / "Locked", fs::perms::none);
    auto outcome = runUnprivileged(s.home.path(), [&] { return s.of({vst3}).value_or("absent"); });
    EXPECT_EQ(outcome, "absent");
}
