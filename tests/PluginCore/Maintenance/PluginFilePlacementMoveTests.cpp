#include "PluginCore/Maintenance/PluginFilePlacement.h"
#include "PluginCore/Model/Installation.h"
#include "support/TempDir.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qel;
namespace fs = std::filesystem;

namespace {

Installation at(std::string path, PluginFormat format) {
    Installation installation(std::move(path), format, "1.0", "com.maker.echo", {"x86_64"});
    return installation;
}

const std::vector<fs::path> systemRoots = {"/Library/Audio/Plug-Ins/Components",
                                           "/Library/Audio/Plug-Ins/VST3", "/Library/Audio/Plug-Ins/VST",
                                           "/Library/Application Support/Avid/Audio/Plug-Ins"};

std::optional<PlacementMoveError> moveErrorOf(const PluginFilePlacement& placement) {
    try {
        placement.move();
    } catch (const PlacementMoveFailure& failure) {
        return failure.moveError();
    }
    return std::nullopt;
}

void makeBundle(const fs::path& bundle) {
    fs::create_directories(bundle / "Contents");
    std::ofstream(bundle / "Contents" / "Info.plist") << "<plist/>";
}

} // namespace

TEST(PluginFilePlacement, BuiltFromAnInstallationPath) {
    const auto au = PluginFilePlacement::from(
        at("/Library/Audio/Plug-Ins/Components/Echo.component", PluginFormat::au), systemRoots);
    ASSERT_TRUE(au);
    EXPECT_EQ(au->activeRoot, "/Library/Audio/Plug-Ins/Components");
    EXPECT_EQ(au->disabledRoot, "/Library/Audio/Plug-Ins/Components (Unused)");
    EXPECT_EQ(au->disabled, "/Library/Audio/Plug-Ins/Components (Unused)/Echo.component");
    EXPECT_FALSE(au->isDisabled);
    EXPECT_EQ(au->id(), "/Library/Audio/Plug-Ins/Components/Echo.component");

    const auto back = PluginFilePlacement::from(
        at("/Library/Audio/Plug-Ins/Components (Unused)/Echo.component", PluginFormat::au), systemRoots);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isDisabled);
    EXPECT_EQ(back->activeRoot, au->activeRoot);
    EXPECT_EQ(back->source(), au->disabled);
    EXPECT_EQ(back->destination(), au->active);

    const auto vst3 = PluginFilePlacement::from(
        at("/Library/Audio/Plug-Ins/VST3/Maker/Echo.vst3", PluginFormat::vst3), systemRoots);
    ASSERT_TRUE(vst3);
    EXPECT_EQ(vst3->disabled, "/Library/Audio/Plug-Ins/VST3 (Unused)/Maker/Echo.vst3");

    const auto aax = PluginFilePlacement::from(
        at("/Library/Application Support/Avid/Audio/Plug-Ins/Echo.aaxplugin", PluginFormat::aax),
        systemRoots);
    ASSERT_TRUE(aax);
    EXPECT_EQ(aax->disabledRoot, "/Library/Application Support/Avid/Audio/Plug-Ins (Unused)");

    // A root of the wrong format first does not hide the matching one further down.
    const auto later = PluginFilePlacement::from(
        at("/home/u/Library/Audio/Plug-Ins/VST/Echo.VST", PluginFormat::vst),
        {"/home/u/Library/Audio/Plug-Ins/VST3", "/home/u/Library/Audio/Plug-Ins/VST"});
    ASSERT_TRUE(later);
    EXPECT_EQ(later->activeRoot, "/home/u/Library/Audio/Plug-Ins/VST");
}

TEST(PluginFilePlacement, PathsThatCannotBeMovedThisWay) {
    struct Case {
        const char* path;
        PluginFormat format;
    } cases[] = {
        {"/Library/Audio/Plug-Ins/VST3/Echo.vst3/", PluginFormat::vst3},
        {"/Library/Audio/Plug-Ins//VST3/Echo.vst3", PluginFormat::vst3},
        {"/Library/Audio/Plug-Ins/VST3/./Echo.vst3", PluginFormat::vst3},
        {"/Library/Audio/Plug-Ins/VST3/../VST3/Echo.vst3", PluginFormat::vst3},
        {"/Library/Audio/Plug-Ins/VST3/Ec\tho.vst3", PluginFormat::vst3},
        {"/Library/Audio/Plug-Ins/VST3/Ec\u200Bho.vst3", PluginFormat::vst3},
        {"/Library/Audio/Plug-Ins/VST/Echo.bundle", PluginFormat::vst},
        {"/System/Library/Components/Echo.component", PluginFormat::au},
        {"/Library/Audio/Plug-Ins/VST3/Disabled/Echo.vst3", PluginFormat::vst3},
        {"/Library/Audio/Plug-Ins/VST3/Old UNUSED/Echo.vst3", PluginFormat::vst3},
        {"/Library/Audio/Plug-Ins/VST/ReaEQ.vst", PluginFormat::reaper},
        {"/Library/Audio/Plug-Ins/VST3/Echo.vst3", PluginFormat::logic},
        {"relative/VST3/Echo.vst3", PluginFormat::vst3},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(PluginFilePlacement::from(at(c.path, c.format), systemRoots)) << c.path;
    EXPECT_FALSE(PluginFilePlacement::disabledRootFor("/Library/Audio/plug-ins"));
}

TEST(PluginFilePlacement, MovesIntoTheTwinAndBackCreatingSubfolders) {
    test::TempDir tree;
    const fs::path root = tree / "VST3";
    makeBundle(root / "Maker" / "Echo's.vst3");
    auto placement =
        PluginFilePlacement::from(at((root / "Maker" / "Echo's.vst3").string(), PluginFormat::vst3), {root});
    ASSERT_TRUE(placement);
    placement->move();
    EXPECT_FALSE(fs::exists(root / "Maker" / "Echo's.vst3"));
    EXPECT_TRUE(fs::exists(tree / "VST3 (Unused)" / "Maker" / "Echo's.vst3" / "Contents" / "Info.plist"));
    EXPECT_TRUE(fs::is_directory(root / "Maker")); // the old folder stays

    auto back = PluginFilePlacement::from(at(placement->disabled.string(), PluginFormat::vst3), {root});
    ASSERT_TRUE(back && back->isDisabled);
    back->move();
    EXPECT_TRUE(fs::exists(root / "Maker" / "Echo's.vst3" / "Contents" / "Info.plist"));
    EXPECT_FALSE(fs::exists(placement->disabled));
}

TEST(PluginFilePlacement, RefusalsLeaveEverythingInPlace) {
    test::TempDir tree;
    const fs::path root = tree / "VST3";
    const auto placementOf = [&](const fs::path& bundle) {
        return *PluginFilePlacement::from(at(bundle.string(), PluginFormat::vst3), {root});
    };

    makeBundle(root / "A.vst3");
    makeBundle(tree / "VST3 (Unused)" / "A.vst3");
    EXPECT_EQ(moveErrorOf(placementOf(root / "A.vst3")), PlacementMoveError::destinationExists);
    EXPECT_TRUE(fs::exists(root / "A.vst3/Contents"));

    EXPECT_EQ(moveErrorOf(placementOf(root / "Gone.vst3")), PlacementMoveError::sourceMissing);

    makeBundle(tree / "elsewhere" / "Real.vst3");
    fs::create_symlink(tree / "elsewhere" / "Real.vst3", root / "Link.vst3");
    EXPECT_EQ(moveErrorOf(placementOf(root / "Link.vst3")), PlacementMoveError::unsafePath);
    EXPECT_TRUE(fs::is_symlink(root / "Link.vst3"));

    // A dangling link at the destination counts as something there.
    makeBundle(root / "B.vst3");
    fs::create_symlink(tree / "nowhere", tree / "VST3 (Unused)" / "B.vst3");
    EXPECT_EQ(moveErrorOf(placementOf(root / "B.vst3")), PlacementMoveError::destinationExists);

    // A linked plug-in folder is refused before anything is created.
    const fs::path linkedRoot = tree / "linked" / "VST3";
    fs::create_directories(linkedRoot.parent_path());
    fs::create_symlink(root, linkedRoot);
    const auto linked =
        *PluginFilePlacement::from(at((linkedRoot / "B.vst3").string(), PluginFormat::vst3), {linkedRoot});
    EXPECT_EQ(moveErrorOf(linked), PlacementMoveError::unsafePath);
    EXPECT_FALSE(fs::exists(tree / "linked" / "VST3 (Unused)"));
    EXPECT_TRUE(fs::exists(root / "B.vst3"));
}

TEST(PluginFilePlacement, PermissionFailureIsTheSystemsError) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write anywhere";
    test::TempDir tree;
    const fs::path root = tree / "Plugins" / "VST3";
    makeBundle(root / "Echo.vst3");
    fs::permissions(tree / "Plugins", fs::perms::owner_read | fs::perms::owner_exec);
    try {
        PluginFilePlacement::from(at((root / "Echo.vst3").string(), PluginFormat::vst3), {root})->move();
        ADD_FAILURE() << "moved without write permission";
    } catch (const PlacementMoveFailure& failure) {
        EXPECT_TRUE(failure.isPermissionFailure()) << failure.what();
        EXPECT_FALSE(failure.moveError());
    }
    fs::permissions(tree / "Plugins", fs::perms::owner_all);
    EXPECT_TRUE(fs::exists(root / "Echo.vst3"));
}

// A move killed at any moment leaves the bundle at exactly one of its two places.
TEST(PluginFilePlacement, KilledMoveLeavesOnePlace) {
    test::TempDir tree;
    const fs::path root = tree / "VST3";
    makeBundle(root / "Echo.vst3");
    for (int round = 0; round < 40; ++round) {
        const bool disabled = fs::exists(tree / "VST3 (Unused)" / "Echo.vst3");
        const fs::path from = disabled ? tree / "VST3 (Unused)" / "Echo.vst3" : root / "Echo.vst3";
        const auto placement = *PluginFilePlacement::from(at(from.string(), PluginFormat::vst3), {root});
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            const char go = 'g';
            (void)!::write(ready[1], &go, 1);
            try {
                placement.move();
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char go = 0;
        (void)!::read(ready[0], &go, 1);
        ::close(ready[0]);
        // Most rounds kill the child somewhere in its checks or its rename; some let it finish.
        if (round % 4 != 3)
            ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const bool atActive = fs::exists(root / "Echo.vst3/Contents/Info.plist");
        const bool atTwin = fs::exists(tree / "VST3 (Unused)" / "Echo.vst3/Contents/Info.plist");
        ASSERT_NE(atActive, atTwin) << "round " << round;
    }
}
