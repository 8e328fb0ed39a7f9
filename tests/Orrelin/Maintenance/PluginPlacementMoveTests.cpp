// The privileged move's script run by the real /bin/sh in temporary trees, with the folder owner
// it insists on set to ours and no prompt in front of it.

#include "Orrelin/Maintenance/PluginPlacementMove.h"
#include "Platform/Linux/SystemClock.h"
#include "Platform/Linux/SystemProcesses.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace qel::test {
namespace {

namespace fs = std::filesystem;

class PluginPlacementMoveTest : public ::testing::Test {
protected:
    PluginPlacementMoveTest() {
        fs::permissions(tree.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
        fs::create_directories(root);
        settings.elevate = {};
        settings.ownerUid = ::geteuid();
        settings.systemBase = tree.path();
    }

    fs::path makeBundle(const fs::path& path) {
        fs::create_directories(path / "Contents");
        std::ofstream(path / "Contents" / "Info.plist") << "<plist/>";
        return path;
    }

    PluginFilePlacement placementOf(const std::string& name) const {
        return PluginFilePlacement{root, disabledRoot, root / name, disabledRoot / name, PluginFormat::vst3,
                                   false};
    }

    // The failure's description, or empty when the move went through.
    std::string administratorMove(const PluginFilePlacement& placement) {
        try {
            PluginPlacementMove(processes, settings).administratorMove(placement);
        } catch (const PlacementMoveFailure& failure) {
            return failure.what();
        }
        return {};
    }

    TempDir tree;
    fs::path root = tree / "Audio" / "VST3";
    fs::path disabledRoot = tree / "Audio" / "VST3 (Unused)";
    platform::linux_impl::SystemClock clock;
    platform::linux_impl::SystemProcesses processes{clock};
    PluginPlacementMove::Settings settings;
    const std::string failed =
        "Das System konnte die Datei nicht verschieben. Prüfe im Dateimanager die Rechte "
        "und ob der Zielname bereits existiert.";
};

TEST_F(PluginPlacementMoveTest, MovesAQuotedNameIntoANewTwinAndBack) {
    makeBundle(root / "Maker" / "Maker's $(touch pwned) Echo.vst3");
    const auto placement = placementOf("Maker/Maker's $(touch pwned) Echo.vst3");
    ASSERT_EQ(administratorMove(placement), "");
    EXPECT_TRUE(fs::exists(placement.disabled / "Contents" / "Info.plist"));
    EXPECT_FALSE(fs::exists(placement.active));
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_EQ(fs::status(disabledRoot).permissions() & fs::perms::all, fs::perms(0755));
    EXPECT_EQ(fs::status(disabledRoot / "Maker").permissions() & fs::perms::all, fs::perms(0755));

    auto back = placement;
    back.isDisabled = true;
    ASSERT_EQ(administratorMove(back), "");
    EXPECT_TRUE(fs::exists(placement.active / "Contents" / "Info.plist"));
}

TEST_F(PluginPlacementMoveTest, TheScriptRefusesAndLeavesTheBundle) {
    struct Case {
        const char* what;
        std::function<PluginFilePlacement()> prepare;
    } cases[] = {
        {"an existing target",
         [&] {
             makeBundle(root / "A.vst3");
             makeBundle(disabledRoot / "A.vst3");
             return placementOf("A.vst3");
         }},
        {"a dangling link as target",
         [&] {
             makeBundle(root / "B.vst3");
             fs::create_directories(disabledRoot);
             fs::create_symlink(tree / "nowhere", disabledRoot / "B.vst3");
             return placementOf("B.vst3");
         }},
        {"a linked bundle",
         [&] {
             makeBundle(tree / "elsewhere" / "Real.vst3");
             fs::create_symlink(tree / "elsewhere" / "Real.vst3", root / "C.vst3");
             return placementOf("C.vst3");
         }},
        {"a twin writable by everyone",
         [&] {
             makeBundle(root / "D.vst3");
             fs::create_directories(disabledRoot);
             fs::permissions(disabledRoot, fs::perms::all);
             return placementOf("D.vst3");
         }},
        {"a path outside the plug-in roots",
         [&] {
             makeBundle(tree / "elsewhere" / "E.vst3");
             auto placement = placementOf("E.vst3");
             placement.active = tree / "elsewhere" / "E.vst3";
             return placement;
         }},
        {"a root outside the system folders",
         [&] {
             auto placement = placementOf("F.vst3");
             makeBundle(placement.active);
             settings.systemBase = tree / "Other";
             return placement;
         }},
        {"a climb out of the root",
         [&] {
             makeBundle(tree / "G.vst3");
             auto placement = placementOf("../../G.vst3");
             placement.disabled = disabledRoot / "G.vst3";
             return placement;
         }},
        {"a root that is no plug-in folder",
         [&] {
             makeBundle(tree / "Audio" / "Docs" / "H.vst3");
             return PluginFilePlacement{tree / "Audio" / "Docs",
                                        tree / "Audio" / "Docs (Unused)",
                                        tree / "Audio" / "Docs" / "H.vst3",
                                        tree / "Audio" / "Docs (Unused)" / "H.vst3",
                                        PluginFormat::vst3,
                                        false};
         }},
    };
    for (const auto& c : cases) {
        settings.systemBase = tree.path();
        const PluginFilePlacement placement = c.prepare();
        const bool wasLink = fs::is_symlink(placement.active);
        const bool targetWasThere = fs::exists(placement.disabled);
        EXPECT_EQ(administratorMove(placement), failed) << c.what;
        EXPECT_TRUE(wasLink ? fs::is_symlink(placement.active) : fs::is_directory(placement.active))
            << c.what;
        EXPECT_EQ(fs::exists(placement.disabled / "Contents"), targetWasThere) << c.what;
        std::error_code ignored;
        fs::permissions(disabledRoot, fs::perms(0755), ignored);
    }
}

TEST_F(PluginPlacementMoveTest, AFolderOwnedBySomeoneElseStopsTheScript) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "handing a folder to another user needs root";
    makeBundle(root / "Echo.vst3");
    fs::create_directories(disabledRoot);
    ASSERT_EQ(::chown(disabledRoot.c_str(), 4242, 4242), 0);
    EXPECT_EQ(administratorMove(placementOf("Echo.vst3")), failed);
    EXPECT_TRUE(fs::exists(root / "Echo.vst3"));
}

TEST_F(PluginPlacementMoveTest, ARefusedPromptIsACancellation) {
    makeBundle(root / "Echo.vst3");
    settings.elevate = {"/bin/sh", "-c", "exit 126"};
    EXPECT_EQ(administratorMove(placementOf("Echo.vst3")), "Das Verschieben wurde abgebrochen.");
    EXPECT_TRUE(fs::exists(root / "Echo.vst3"));
}

TEST_F(PluginPlacementMoveTest, RunMovesOrdinarilyAndPassesOtherFailuresOn) {
    makeBundle(root / "Echo.vst3");
    settings.elevate = {"/bin/false"}; // no privileged move may be tried here
    PluginPlacementMove move(processes, settings);
    move.run(placementOf("Echo.vst3"));
    EXPECT_TRUE(fs::exists(disabledRoot / "Echo.vst3"));
    try {
        move.run(placementOf("Echo.vst3"));
        ADD_FAILURE() << "moved a missing bundle";
    } catch (const PlacementMoveFailure& failure) {
        EXPECT_EQ(failure.moveError(), PlacementMoveError::sourceMissing);
    }
}

TEST(PluginPlacementMoveScript, PathsNeverEnterTheScriptText) {
    // The script is fixed text: every path reaches it as an argument.
    EXPECT_EQ(PluginPlacementMove::script().find("Library"), std::string::npos);
    EXPECT_NE(PluginPlacementMove::script().find("source=$3"), std::string::npos);
}

} // namespace
} // namespace qel::test
