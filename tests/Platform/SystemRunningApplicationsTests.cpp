#include "Platform/Linux/SystemMainBundle.h"
#include "Platform/Linux/SystemRunningApplications.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace qel::platform;
using namespace qel::platform::linux_impl;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

extern char** environ;

namespace {

std::shared_ptr<RunningApplication> find(const std::vector<std::shared_ptr<RunningApplication>>& list,
                                         int pid) {
    for (const auto& application : list)
        if (application->processIdentifier() == pid)
            return application;
    return nullptr;
}

} // namespace

TEST(SystemMainBundle, ABundleIsFoundFromItsExecutable) {
    EXPECT_EQ(SystemMainBundle::bundleOf("/opt/qa/Orrelin.app/Contents/MacOS/QELOrrelin"),
              "/opt/qa/Orrelin.app");
    EXPECT_EQ(SystemMainBundle::bundleOf("/usr/bin/QELOrrelin"), "/usr/bin");
    EXPECT_EQ(SystemMainBundle::bundleOf("/opt/Orrelin.app/MacOS/QELOrrelin"), "/opt/Orrelin.app/MacOS");

    SystemMainBundle own("ch.qelmedia.orrelin.qa");
    ASSERT_TRUE(own.executableLocation());
    EXPECT_EQ(*own.executableLocation(), fs::canonical("/proc/self/exe"));
    EXPECT_EQ(own.bundleLocation(), own.executableLocation()->parent_path());
    EXPECT_EQ(own.bundleIdentifier(), "ch.qelmedia.orrelin.qa");
    EXPECT_EQ(SystemMainBundle().bundleIdentifier(), std::nullopt);
}

TEST(SystemRunningApplications, ListsTheInstancesOfThisProgramAndEndsThemPolitely) {
    // A second instance of this very program, and another program.
    const pid_t instance = ::fork();
    ASSERT_GE(instance, 0);
    if (instance == 0) {
        ::pause();
        ::_exit(0);
    }
    pid_t other = -1;
    char sleepProgram[] = "/bin/sleep";
    char seconds[] = "60";
    char* argv[] = {sleepProgram, seconds, nullptr};
    ASSERT_EQ(::posix_spawn(&other, sleepProgram, nullptr, nullptr, argv, environ), 0);

    SystemRunningApplications running("ch.qelmedia.orrelin.qa");
    EXPECT_EQ(running.currentProcessIdentifier(), ::getpid());
    auto list = running.list();
    EXPECT_NE(find(list, ::getpid()), nullptr);
    EXPECT_EQ(find(list, other), nullptr);
    auto found = find(list, instance);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->bundleIdentifier(), "ch.qelmedia.orrelin.qa");
    EXPECT_EQ(found->executableLocation(), fs::canonical("/proc/self/exe"));
    EXPECT_EQ(found->bundleLocation(), fs::canonical("/proc/self/exe").parent_path());
    EXPECT_FALSE(found->isTerminated());

    EXPECT_TRUE(found->terminate());
    // Until the kernel has ended it; the bound only ends a hang.
    for (int i = 0; i < 12'000 && !found->isTerminated(); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(found->isTerminated()); // ended, even before its parent has collected it
    int status = 0;
    ASSERT_EQ(::waitpid(instance, &status, 0), instance);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    // Its number may go to another process now; the listed one stays ended and is not signalled again.
    EXPECT_TRUE(found->isTerminated());
    EXPECT_FALSE(found->terminate());

    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
}

TEST(SystemRunningApplications, WithoutAnIdentifierTheInstancesCarryNone) {
    auto list = SystemRunningApplications().list();
    auto self = find(list, ::getpid());
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->bundleIdentifier(), std::nullopt);
}
