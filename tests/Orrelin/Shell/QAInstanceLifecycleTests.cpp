#include "EventLoopTesting.h"
#include "Orrelin/Shell/QAInstanceLifecycle.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Text.h"
#include "RunningProgram.h"
#include "support/ChildProcess.h"
#include "support/SimulatedPlatform.h"
#include "support/TempDir.h"

#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

extern char** environ;

namespace {

const std::string testIdentifier = "ch.qelmedia.orrelin.qa";

void makeProgram(const fs::path& bundle) {
    fs::create_directories(bundle / "Contents/MacOS");
    std::ofstream(bundle / "Contents/MacOS/QELOrrelin") << "program";
}

// A test build in "<root>/qa/Orrelin.app", its library folder set.
struct TestBuild : EventLoopApplication {
    TempDir dir;
    fs::path qa = dir / "qa";
    fs::path bundle = qa / "Orrelin.app";
    SimulatedPlatform simulated;
    std::ostringstream err;

    TestBuild() {
        makeProgram(bundle);
        simulated.mainBundle.place(bundle);
        simulated.mainBundle.identifier = testIdentifier;
        simulated.mainBundle.info[QAInstanceLifecycle::testingLibraryKey] = (dir / "qa-library").string();
    }

    std::shared_ptr<SimulatedApplication> older(int pid, const fs::path& location) {
        makeProgram(location);
        return simulated.runningApplications.addProgram(pid, testIdentifier, location);
    }

    bool prepare(std::stop_token stop = {}) {
        QAInstanceLifecycle guard(simulated.platform(), err, stop);
        return serveUntilFinished(guard.prepare());
    }
};

} // namespace

TEST(QAInstanceLifecycle, RecognisesATestBuildOnlyWhenEveryConditionHolds) {
    struct Case {
        const char* name;
        std::function<void(TestBuild&)> change;
        bool testBuild;
    } cases[] = {
        {"as built", [](TestBuild&) {}, true},
        {"a linked test folder",
         [](TestBuild& b) {
             fs::rename(b.qa, b.dir / "real");
             fs::create_directory_symlink(b.dir / "real", b.dir / "qa");
         },
         true},
        {"no library key", [](TestBuild& b) { b.simulated.mainBundle.info.clear(); }, false},
        {"a relative library folder",
         [](TestBuild& b) {
             b.simulated.mainBundle.info[QAInstanceLifecycle::testingLibraryKey] = "qa-library";
         },
         false},
        {"an empty library folder",
         [](TestBuild& b) { b.simulated.mainBundle.info[QAInstanceLifecycle::testingLibraryKey] = ""; },
         false},
        {"a release identifier",
         [](TestBuild& b) { b.simulated.mainBundle.identifier = "ch.qelmedia.orrelin"; }, false},
        {"another maker's test identifier",
         [](TestBuild& b) { b.simulated.mainBundle.identifier = "com.other.orrelin.qa"; }, false},
        {"no identifier", [](TestBuild& b) { b.simulated.mainBundle.identifier.reset(); }, false},
        {"another executable", [](TestBuild& b) { b.simulated.mainBundle.place(b.bundle, "Orrelin"); },
         false},
        {"a bundle that is no app",
         [](TestBuild& b) {
             makeProgram(b.qa / "Orrelin.bundle");
             b.simulated.mainBundle.place(b.qa / "Orrelin.bundle");
         },
         false},
        {"a folder not named qa",
         [](TestBuild& b) {
             makeProgram(b.dir / "nightly/Orrelin.app");
             b.simulated.mainBundle.place(b.dir / "nightly/Orrelin.app");
         },
         false},
        {"a bundle linked to from the test folder",
         [](TestBuild& b) {
             makeProgram(b.dir / "elsewhere/Orrelin.app");
             fs::create_directory_symlink(b.dir / "elsewhere/Orrelin.app", b.qa / "Linked.app");
             b.simulated.mainBundle.place(b.qa / "Linked.app");
         },
         false},
        {"an executable linked to from the bundle",
         [](TestBuild& b) {
             fs::remove(b.bundle / "Contents/MacOS/QELOrrelin");
             std::ofstream(b.dir / "QELOrrelin") << "program";
             fs::create_symlink(b.dir / "QELOrrelin", b.bundle / "Contents/MacOS/QELOrrelin");
         },
         false},
    };
    for (const auto& c : cases) {
        TestBuild build;
        c.change(build);
        auto folder = QAInstanceLifecycle::testFolder(build.simulated.mainBundle);
        EXPECT_EQ(folder.has_value(), c.testBuild) << c.name;
        if (folder) {
            EXPECT_EQ(folder->filename(), "qa") << c.name;
        }
    }
}

TEST(QAInstanceLifecycle, OnlyLiveProgramsOfTheSameTestFolderAreOlderInstances) {
    TestBuild build;
    const fs::path folder = *files::resolvedPath(build.qa);
    makeProgram(build.qa / "Orrelin 41.app");
    makeProgram(build.dir / "other/qa/Orrelin.app");
    makeProgram(build.dir / "elsewhere/Orrelin.app");
    fs::create_directory_symlink(build.dir / "elsewhere/Orrelin.app", build.qa / "Linked.app");
    std::ofstream(build.qa / "Orrelin 41.app/Contents/MacOS/Helper") << "helper";

    const fs::path same = build.qa / "Orrelin 41.app";
    struct Case {
        const char* name;
        SimulatedApplication::Facts facts;
        bool older;
    } cases[] = {
        {"another build of the folder", {2, testIdentifier, same, same / "Contents/MacOS/QELOrrelin"}, true},
        {"the same bundle in another process",
         {3, testIdentifier, build.bundle, build.bundle / "Contents/MacOS/QELOrrelin"},
         true},
        {"this process", {1000, testIdentifier, same, same / "Contents/MacOS/QELOrrelin"}, false},
        {"a release build", {4, "ch.qelmedia.orrelin", same, same / "Contents/MacOS/QELOrrelin"}, false},
        {"no identifier", {5, std::nullopt, same, same / "Contents/MacOS/QELOrrelin"}, false},
        {"another executable", {6, testIdentifier, same, same / "Contents/MacOS/Helper"}, false},
        {"no executable", {7, testIdentifier, same, std::nullopt}, false},
        {"no bundle", {8, testIdentifier, std::nullopt, same / "Contents/MacOS/QELOrrelin"}, false},
        {"another test folder",
         {9, testIdentifier, build.dir / "other/qa/Orrelin.app",
          build.dir / "other/qa/Orrelin.app/Contents/MacOS/QELOrrelin"},
         false},
        {"a bundle linked into the folder",
         {10, testIdentifier, build.qa / "Linked.app", build.qa / "Linked.app/Contents/MacOS/QELOrrelin"},
         false},
        {"an executable outside its bundle",
         {11, testIdentifier, same, build.bundle / "Contents/MacOS/QELOrrelin"},
         false},
    };
    for (const auto& c : cases) {
        SimulatedApplication application(build.simulated.clock, c.facts);
        EXPECT_EQ(QAInstanceLifecycle::isOlderTestInstance(application, 1000, folder), c.older) << c.name;
    }

    SimulatedApplication ended(build.simulated.clock, cases[0].facts);
    ended.endsAt(build.simulated.clock.now());
    EXPECT_FALSE(QAInstanceLifecycle::isOlderTestInstance(ended, 1000, folder));
}

TEST(QAInstanceLifecycle, ANormalBuildNeverLooksAtOtherProcesses) {
    TestBuild build;
    build.simulated.mainBundle.identifier = "ch.qelmedia.orrelin";
    auto other = build.older(2, build.qa / "Orrelin 41.app");
    other->quitsAfter(std::nullopt);

    EXPECT_TRUE(build.prepare());
    EXPECT_EQ(build.simulated.runningApplications.listings(), 0);
    EXPECT_EQ(other->quitRequests(), 0);
    EXPECT_EQ(build.simulated.clock.totalSlept(), 0s);
}

TEST(QAInstanceLifecycle, InstancesOfOtherFoldersAndReleaseBuildsKeepRunningAndCauseNoDelay) {
    TestBuild build;
    auto otherFolder = build.older(2, build.dir / "other/qa/Orrelin.app");
    makeProgram(build.qa / "Release.app");
    auto release =
        build.simulated.runningApplications.addProgram(3, "ch.qelmedia.orrelin", build.qa / "Release.app");
    otherFolder->quitsAfter(std::nullopt);
    release->quitsAfter(std::nullopt);

    EXPECT_TRUE(build.prepare());
    EXPECT_EQ(otherFolder->quitRequests(), 0);
    EXPECT_EQ(release->quitRequests(), 0);
    EXPECT_EQ(build.simulated.clock.totalSlept(), 0s);
    EXPECT_EQ(build.err.str(), "");
}

TEST(QAInstanceLifecycle, WaitsForTheOlderInstancesUntilTheDeadline) {
    // When the older instance ends after its quit request, how long the new one waited in all, and
    // whether it goes on. Checks happen after pauses 1 to 49 only.
    struct Case {
        std::optional<std::chrono::milliseconds> quitsAfter;
        bool goesOn;
        std::chrono::milliseconds waited;
    } cases[] = {
        {0ms, true, 0ms},        {1ms, true, 100ms},
        {100ms, true, 100ms},    {2350ms, true, 2400ms},
        {4900ms, true, 4900ms},  {4901ms, false, 5000ms}, // during the 50th pause: not looked at again
        {5000ms, false, 5000ms}, {std::nullopt, false, 5000ms},
    };
    for (const auto& c : cases) {
        TestBuild build;
        auto older = build.older(2, build.qa / "Orrelin 41.app");
        older->quitsAfter(c.quitsAfter);
        const std::string label = c.quitsAfter ? std::to_string(c.quitsAfter->count()) + " ms" : "never";

        EXPECT_EQ(build.prepare(), c.goesOn) << label;
        EXPECT_EQ(build.simulated.clock.totalSlept(), c.waited) << label;
        EXPECT_EQ(older->quitRequests(), 1) << label; // asked once, never again and never forced
        EXPECT_EQ(build.err.str(), c.goesOn ? "" : QAInstanceLifecycle::refusal) << label;
        EXPECT_EQ(build.simulated.runningApplications.listings(), 1) << label;
    }
}

TEST(QAInstanceLifecycle, AsksEveryOlderInstanceOnceAndGoesOnWhenTheLastHasEnded) {
    TestBuild build;
    auto first = build.older(2, build.qa / "Orrelin 40.app");
    auto second = build.older(3, build.qa / "Orrelin 41.app");
    auto third = build.older(4, build.bundle);
    first->quitsAfter(300ms);
    second->quitsAfter(std::nullopt);
    second->endsAt(build.simulated.clock.now() + 1200ms); // ignores the request, then quits on its own
    third->quitsAfter(0ms);

    EXPECT_TRUE(build.prepare());
    EXPECT_EQ(build.simulated.clock.totalSlept(), 1200ms);
    for (const auto& application : {first, second, third})
        EXPECT_EQ(application->quitRequests(), 1);
}

TEST(QAInstanceLifecycle, AStoppedPauseEndsTheLaunchWithoutAMessage) {
    // A clock whose pauses last until they are stopped.
    class StoppableClock final : public platform::Clock {
    public:
        MonotonicTime now() const override { return {}; }
        WallTime wallNow() const override { return {}; }
        bool sleep(Duration, std::stop_token stop) override {
            std::mutex mutex;
            std::condition_variable_any woken;
            std::unique_lock lock(mutex);
            woken.wait(lock, stop, [] { return false; });
            return false;
        }
    };

    TestBuild build;
    build.older(2, build.qa / "Orrelin 41.app")->quitsAfter(std::nullopt);
    StoppableClock clock;
    platform::Platform platform = build.simulated.platform();
    platform::Platform stoppable{clock,
                                 platform.audioUnitRegistry,
                                 platform.applicationLocator,
                                 platform.mainBundle,
                                 platform.runningApplications,
                                 platform.applicationInstallation,
                                 platform.softwareUpdater,
                                 platform.keychain,
                                 platform.userAuthentication,
                                 platform.userActivity,
                                 platform.systemAppearance,
                                 platform.fileViewer,
                                 platform.workspaceEvents,
                                 platform.midiPorts,
                                 platform.uiScene,
                                 platform.textRecognizer,
                                 platform.permissions,
                                 platform.workspace,
                                 platform.processes,
                                 platform.distributedNotifications,
                                 platform.hotKeys};
    std::stop_source stop;
    QAInstanceLifecycle guard(stoppable, build.err, stop.get_token());
    QTimer::singleShot(20, [&stop] { stop.request_stop(); });
    EXPECT_FALSE(serveUntilFinished(guard.prepare()));
    EXPECT_EQ(build.err.str(), "");

    // Stopped before it starts: no pause at all.
    EXPECT_FALSE(build.prepare(stop.get_token()));
    EXPECT_EQ(build.simulated.clock.totalSlept(), 0s);
    EXPECT_EQ(build.err.str(), "");
}

// The real program, started as a second test instance while an older one runs from the same
// "qa" folder. The older one is a stand-in program installed at the test build's executable path
// and then replaced by the real build, as a rebuild in place would do.
namespace {

struct ProgramInQAFolder {
    TempDir dir;
    fs::path executable = dir / "qa/Orrelin.app/Contents/MacOS/QELOrrelin";
    pid_t older = -1;

    // Starts the stand-in with its arguments, then puts the real program in its place.
    void startOlder(const std::string& standIn, std::vector<std::string> arguments) {
        fs::create_directories(executable.parent_path());
        fs::copy_file(standIn, executable);
        arguments.insert(arguments.begin(), executable.string());
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        ASSERT_EQ(::posix_spawn(&older, executable.c_str(), nullptr, nullptr, argv.data(), environ), 0);
        // Until the stand-in runs from the test folder; the bound only ends a hang.
        for (int i = 0; i < 12'000; ++i) {
            std::error_code error;
            if (fs::read_symlink("/proc/" + std::to_string(older) + "/exe", error) == executable)
                break;
            std::this_thread::sleep_for(10ms);
        }
        const fs::path replacement = executable.parent_path() / "QELOrrelin.new";
        fs::copy_file(QEL_ORRELIN_EXECUTABLE, replacement);
        fs::rename(replacement, executable);
        // The program brings its resource bundle along, as an installed application has it.
        const fs::path resources =
            executable.parent_path().parent_path() / "Resources" / "QELOrrelin_Orrelin.bundle";
        fs::create_directories(resources);
        fs::copy(fs::path(QEL_ORRELIN_EXECUTABLE).parent_path() / "QELOrrelin_Orrelin.bundle", resources,
                 fs::copy_options::recursive);
    }

    ChildResult startNewer() {
        ChildOptions options;
        options.environment["QELTestingLibraryDirectory"] = (dir / "library").string();
        return runChild(executable.string(), {}, options);
    }

    // How the older one ended: the signal, or 0 while it still runs.
    int olderEndedBy() {
        int status = 0;
        for (int i = 0; i < 100; ++i) {
            if (::waitpid(older, &status, WNOHANG) == older) {
                older = -1;
                return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
            }
            std::this_thread::sleep_for(10ms);
        }
        return 0;
    }

    ~ProgramInQAFolder() {
        if (older > 0) {
            ::kill(older, SIGKILL);
            ::waitpid(older, nullptr, 0);
        }
    }
};

bool isTestBuild() {
    return text::endsWith(QEL_APP_IDENTIFIER, ".qa");
}

} // namespace

TEST(QAInstanceLifecycleProgram, ASecondTestInstanceEndsTheFirstAndStarts) {
    if (!isTestBuild())
        GTEST_SKIP() << "not a test build";
    ProgramInQAFolder folder;
    folder.startOlder("/bin/sleep", {"60"});
    // The newer one goes on to its window once the older one has gone.
    RunningProgram newer;
    ASSERT_TRUE(newer.start(folder.executable.string(), folder.dir / "home", folder.dir / "library"));
    ASSERT_TRUE(newer.waitUntilShown()) << newer.err.toStdString();
    EXPECT_EQ(folder.olderEndedBy(), SIGTERM);
    EXPECT_FALSE(newer.err.contains(QAInstanceLifecycle::refusal));
    ASSERT_TRUE(newer.end(SIGTERM));
    EXPECT_EQ(newer.process.exitCode(), 0);
}

TEST(QAInstanceLifecycleProgram, AnOlderInstanceThatStaysKeepsTheNewOneFromStarting) {
    if (!isTestBuild())
        GTEST_SKIP() << "not a test build";
    ProgramInQAFolder folder;
    folder.startOlder("/bin/sh", {"-c", "trap '' TERM; while :; do sleep 1; done"});
    ChildResult newer = folder.startNewer();
    EXPECT_EQ(newer.exitStatus, 0);
    EXPECT_EQ(newer.out, "");
    EXPECT_EQ(newer.err, QAInstanceLifecycle::refusal);
    EXPECT_EQ(folder.olderEndedBy(), 0); // asked once, never forced
}
