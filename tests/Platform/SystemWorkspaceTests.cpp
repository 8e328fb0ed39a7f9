#include "Platform/Linux/ProcApplications.h"
#include "Platform/Linux/SystemClock.h"
#include "Platform/Linux/SystemProcesses.h"
#include "Platform/Linux/SystemWorkspace.h"
#include "support/FakeApplicationBundle.h"
#include "support/TempDir.h"

#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace qel::platform::linux_impl {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::FakeExecutable;

TEST(ProcApplications, OnlyAnExecutableDirectlyInContentsMacOSBelongsToABundle) {
    const struct {
        const char* file;
        std::optional<fs::path> bundle;
    } cases[] = {
        {"/a/REAPER.app/Contents/MacOS/REAPER", fs::path("/a/REAPER.app")},
        {"/a/Pro Tools.app/Contents/MacOS/helper", fs::path("/a/Pro Tools.app")},
        {"/a/REAPER.app/Contents/Resources/tool", std::nullopt},
        {"/a/REAPER.app/Contents/MacOS/sub/tool", std::nullopt},
        {"/a/REAPER/Contents/MacOS/REAPER", std::nullopt},
        {"/a/.app/Contents/MacOS/x", std::nullopt},
        {"/usr/bin/sleep", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bundleOfExecutable(c.file), c.bundle) << c.file;
}

class SystemWorkspaceTest : public ::testing::Test {
protected:
    std::unique_ptr<Child> start(const fs::path& bundle, FakeExecutable kind) {
        const fs::path executable = bundle / "Contents/MacOS" / bundle.stem();
        std::vector<std::string> argv{executable.string()};
        if (kind == FakeExecutable::program)
            argv.push_back("600");
        std::string error;
        auto child = processes.spawn(argv, {}, {}, &error);
        EXPECT_TRUE(child) << error;
        return child;
    }
    // Waits for the condition, each pause a short wait on the child.
    template <typename Condition> bool eventually(Child& child, Condition condition) {
        for (int poll = 0; poll < 500; ++poll) {
            if (condition())
                return true;
            child.wait(clock.now() + 20ms);
        }
        return condition();
    }

    test::TempDir dir;
    SystemClock clock;
    SystemProcesses processes{clock};
    SystemWorkspace workspace{clock, "ch.qelmedia.orrelin.qa"};
};

TEST_F(SystemWorkspaceTest, ABundleProcessIsListedWithItsInfoAndQuitsOnRequest) {
    const struct {
        FakeExecutable kind;
        const char* name;
        const char* bundleID;
    } cases[] = {
        {FakeExecutable::program, "REAPER", "ch.qelmedia.test.fake-reaper"},
        {FakeExecutable::script, "Reason", "ch.qelmedia.test.fake-reason"},
    };
    for (const auto& c : cases) {
        const fs::path bundle = test::makeApplicationBundle(dir.path(), c.name, c.bundleID, c.kind);
        auto child = start(bundle, c.kind);
        ASSERT_TRUE(child);
        ASSERT_TRUE(eventually(*child, [&] { return !workspace.running(c.bundleID).empty(); })) << c.name;
        const auto listed = workspace.running(c.bundleID);
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0].pid, child->pid());
        EXPECT_EQ(listed[0].bundlePath, bundle.string());
        EXPECT_EQ(listed[0].executable, (bundle / "Contents/MacOS" / c.name).string());
        EXPECT_EQ(listed[0].name, c.name);
        EXPECT_FALSE(listed[0].terminated);

        EXPECT_TRUE(workspace.terminate(child->pid()));
        EXPECT_EQ(child->wait(clock.now() + 30s), (ExitStatus{std::nullopt, SIGTERM})) << c.name;
        EXPECT_TRUE(workspace.running(c.bundleID).empty());
        child->kill(SIGKILL); // the script's background sleep
    }
}

TEST_F(SystemWorkspaceTest, OwnProcessIsListedAndOtherProcessesAreNeverAskedToQuit) {
    const auto own = workspace.running("ch.qelmedia.orrelin.qa");
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].pid, ::getpid());
    EXPECT_EQ(workspace.self().pid(), ::getpid());

    // A tool inside a bundle, but not its executable, is no application.
    const fs::path bundle = test::makeApplicationBundle(dir.path(), "LUNA", "ch.qelmedia.test.fake-luna",
                                                        FakeExecutable::program);
    fs::create_directories(bundle / "Contents/Resources");
    fs::copy_file("/bin/sleep", bundle / "Contents/Resources/tool");
    std::string error;
    auto child = processes.spawn({(bundle / "Contents/Resources/tool").string(), "600"}, {}, {}, &error);
    ASSERT_TRUE(child) << error;
    EXPECT_TRUE(workspace.running("ch.qelmedia.test.fake-luna").empty());
    EXPECT_FALSE(workspace.terminate(child->pid()));
    EXPECT_EQ(child->wait(clock.now() + 50ms), std::nullopt) << "still running";
    child->kill(SIGKILL);
    child->wait(clock.now() + 30s);
}

TEST_F(SystemWorkspaceTest, BundleInfoComesFromTheInfoPlist) {
    const fs::path bundle = test::makeApplicationBundle(dir.path(), "Bitwig Studio",
                                                        "com.bitwig.BitwigStudio", FakeExecutable::script);
    const BundleInfo info = readBundleInfo(bundle);
    EXPECT_EQ(info.identifier, "com.bitwig.BitwigStudio");
    EXPECT_EQ(info.name, "Bitwig Studio");
    EXPECT_EQ(info.executable, "Bitwig Studio");
    fs::remove(bundle / "Contents/Info.plist");
    EXPECT_EQ(readBundleInfo(bundle).identifier, std::nullopt);
}

} // namespace
} // namespace qel::platform::linux_impl
