#include "Orrelin/Insert/DAWApplicationWatch.h"
#include "Orrelin/TestSupport/VirtualScheduler.h"
#include "Platform/Linux/SystemClock.h"
#include "Platform/Linux/SystemProcesses.h"
#include "Platform/Linux/SystemWorkspace.h"
#include "support/FakeApplicationBundle.h"
#include "support/SimulatedWorkspace.h"
#include "support/TempDir.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>

namespace qel {
namespace {

using namespace std::chrono_literals;
using platform::Pid;

// The watch over a scripted workspace, its refreshes run by advancing virtual time.
class ApplicationWatchTest : public ::testing::Test {
protected:
    std::unique_ptr<DAWApplicationWatch> makeWatch() {
        DAWApplicationWatch::Hooks hooks;
        hooks.publish = [this](const DAWInsertAvailability& a) { published.push_back(a); };
        hooks.stopConnection = [this](DAWTarget t) { stopped.push_back(t); };
        hooks.prepareFLStudio = [this] { ++flPrepared; };
        return std::make_unique<DAWApplicationWatch>(workspace, scheduler, std::move(hooks));
    }
    Pid run(DAWTarget target, bool toFront = false) {
        return workspace.start(daw::bundleID(target), daw::title(target), toFront);
    }
    void settle() { scheduler.advance(0ms); }

    test::SimulatedWorkspace workspace;
    test::VirtualScheduler scheduler;
    std::vector<DAWInsertAvailability> published;
    std::vector<DAWTarget> stopped;
    int flPrepared = 0;
};

TEST_F(ApplicationWatchTest, TheFrontmostDAWAtStartIsPreferred) {
    run(DAWTarget::logic, true);
    auto watch = makeWatch();
    EXPECT_EQ(watch->availability(), (DAWInsertAvailability{{DAWTarget::logic}, DAWTarget::logic}));
}

TEST_F(ApplicationWatchTest, APreferredDAWStaysWhileItRunsAndAnActivatedDAWTakesOver) {
    const Pid finder = workspace.start("com.apple.finder", "Finder");
    const Pid reaper = run(DAWTarget::reaper, true);
    run(DAWTarget::proTools);
    auto watch = makeWatch();
    ASSERT_EQ(watch->availability().preferred, DAWTarget::reaper);

    workspace.bringToFront(finder);
    EXPECT_EQ(watch->availability().preferred, DAWTarget::reaper) << "no refresh inside the callout";
    settle();
    EXPECT_EQ(watch->availability().preferred, DAWTarget::reaper);

    workspace.quit(reaper);
    settle();
    EXPECT_EQ(watch->availability(), (DAWInsertAvailability{{DAWTarget::proTools}, std::nullopt}))
        << "Pro Tools is not promoted";

    const Pid bitwig = run(DAWTarget::bitwig);
    settle();
    workspace.bringToFront(bitwig);
    settle();
    EXPECT_EQ(watch->availability().preferred, DAWTarget::bitwig);
}

TEST_F(ApplicationWatchTest, ATerminatedInstanceStillListedDoesNotCount) {
    const Pid reason = run(DAWTarget::reason);
    auto watch = makeWatch();
    ASSERT_TRUE(watch->availability().running.contains(DAWTarget::reason));
    workspace.quit(reason, /*keepListed=*/true);
    settle();
    EXPECT_FALSE(watch->availability().running.contains(DAWTarget::reason));
}

TEST_F(ApplicationWatchTest, ConnectionsFollowTheirDAWsAndUnrelatedAppsPublishNothing) {
    const Pid cubase = run(DAWTarget::cubase);
    run(DAWTarget::nuendo);
    auto watch = makeWatch();
    const auto before = published.size();

    const Pid mail = workspace.start("com.apple.mail", "Mail");
    settle();
    workspace.quit(mail);
    settle();
    EXPECT_EQ(published.size(), before);

    workspace.quit(cubase);
    settle();
    EXPECT_EQ(stopped, std::vector<DAWTarget>{DAWTarget::cubase});

    const Pid fl = run(DAWTarget::flStudio);
    settle();
    workspace.bringToFront(fl);
    settle();
    EXPECT_EQ(flPrepared, 1);
    EXPECT_EQ(watch->availability(),
              (DAWInsertAvailability{{DAWTarget::nuendo, DAWTarget::flStudio}, DAWTarget::flStudio}));
}

TEST_F(ApplicationWatchTest, AnEndedWatchNeitherListensNorRefreshes) {
    auto watch = makeWatch();
    run(DAWTarget::reaper);
    watch.reset();
    EXPECT_EQ(workspace.observerCount(), 0u);
    settle(); // the refresh scheduled before the end finds no watch
    EXPECT_TRUE(published.empty());
}

// The watch over this machine's workspace: bundle-shaped fake DAWs in a temporary folder, started
// by the workspace and by a plain child process, are seen running and then gone.
template <typename Condition> bool eventually(Condition condition) {
    for (int poll = 0; poll < 500; ++poll) {
        if (condition())
            return true;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return condition();
}

TEST(ApplicationWatchOnThisMachine, SeesAFakeDAWStartAndQuit) {
    test::TempDir dir;
    platform::linux_impl::SystemClock clock;
    platform::linux_impl::SystemWorkspace workspace(clock, "ch.qelmedia.orrelin.qa", 50ms);
    platform::linux_impl::SystemProcesses processes(clock);
    QtScheduler scheduler;
    // Other tests on this machine may run fake DAWs of the same kinds meanwhile: only the apps
    // below this test's folder count as ours, and the watch may see a DAW running that is theirs.
    const auto ours = [&](const platform::RunningApp& app) {
        return app.bundlePath && app.bundlePath->starts_with(dir.path().string());
    };
    const auto othersRun = [&](DAWTarget target) {
        for (const auto& app : workspace.running(daw::bundleID(target)))
            if (!ours(app))
                return true;
        return false;
    };
    std::vector<std::pair<platform::AppEvent, std::string>> events;
    auto subscription = workspace.observe([&](platform::AppEvent event, const platform::RunningApp& app) {
        if (ours(app))
            events.emplace_back(event, app.bundleID.value_or(""));
    });
    DAWApplicationWatch watch(workspace, scheduler, {});
    auto running = [&](DAWTarget target) { return watch.availability().running.contains(target); };
    // Not running: neither ours nor, unless another test runs one, any other.
    auto quit = [&](DAWTarget target) { return !running(target) || othersRun(target); };
    ASSERT_TRUE(quit(DAWTarget::digitalPerformer));

    // Launched by the workspace: the bundle's executable is a real program.
    const auto performer = test::makeApplicationBundle(dir.path(), "Digital Performer",
                                                       daw::bundleID(DAWTarget::digitalPerformer),
                                                       test::FakeExecutable::program);
    std::optional<std::optional<std::string>> launched;
    workspace.launch(performer.string(), {.activate = false, .newInstance = false, .arguments = {"600"}},
                     [&](std::optional<std::string> error) { launched = error; });
    ASSERT_TRUE(eventually([&] { return launched.has_value(); }));
    EXPECT_EQ(*launched, std::nullopt);
    ASSERT_TRUE(eventually([&] { return running(DAWTarget::digitalPerformer); }));

    // Started as a plain child: a script whose command line names the bundle, found by the scan.
    const auto mixbus = test::makeApplicationBundle(dir.path(), "Mixbus", daw::bundleID(DAWTarget::mixbus),
                                                    test::FakeExecutable::script);
    auto child = processes.spawn({(mixbus / "Contents/MacOS/Mixbus").string()}, {}, {});
    ASSERT_TRUE(child);
    ASSERT_TRUE(eventually([&] { return running(DAWTarget::mixbus); }));

    std::vector<platform::RunningApp> performerApps;
    for (const auto& app : workspace.running(daw::bundleID(DAWTarget::digitalPerformer)))
        if (ours(app))
            performerApps.push_back(app);
    ASSERT_EQ(performerApps.size(), 1u);
    EXPECT_TRUE(workspace.terminate(performerApps[0].pid));
    ASSERT_TRUE(eventually([&] { return quit(DAWTarget::digitalPerformer); }));
    EXPECT_TRUE(running(DAWTarget::mixbus));

    child->kill(SIGKILL);
    EXPECT_TRUE(child->wait(clock.now() + 30s));
    ASSERT_TRUE(eventually([&] { return quit(DAWTarget::mixbus); }));

    const std::vector<std::pair<platform::AppEvent, std::string>> expected{
        {platform::AppEvent::launched, daw::bundleID(DAWTarget::digitalPerformer)},
        {platform::AppEvent::launched, daw::bundleID(DAWTarget::mixbus)},
        {platform::AppEvent::terminated, daw::bundleID(DAWTarget::digitalPerformer)},
        {platform::AppEvent::terminated, daw::bundleID(DAWTarget::mixbus)},
    };
    EXPECT_EQ(events, expected);
}

// What runs before the watch starts is no news; what starts after it, and the end of either, is.
TEST(ApplicationWatchOnThisMachine, AnApplicationRunningBeforeTheStartIsNotReportedAsLaunched) {
    test::TempDir dir;
    platform::linux_impl::SystemClock clock;
    platform::linux_impl::SystemWorkspace workspace(clock, "ch.qelmedia.orrelin.qa", 50ms);
    platform::linux_impl::SystemProcesses processes(clock);
    const auto spawn = [&](const char* name, const char* bundleID) {
        const auto bundle =
            test::makeApplicationBundle(dir.path(), name, bundleID, test::FakeExecutable::program);
        return processes.spawn({(bundle / "Contents/MacOS" / name).string(), "600"}, {}, {});
    };
    auto before = spawn("REAPER", "ch.qelmedia.test.before-start");
    ASSERT_TRUE(before);
    ASSERT_TRUE(eventually([&] { return !workspace.running("ch.qelmedia.test.before-start").empty(); }));

    std::vector<std::pair<platform::AppEvent, std::string>> events;
    auto subscription = workspace.observe([&](platform::AppEvent event, const platform::RunningApp& app) {
        if (app.bundlePath && app.bundlePath->starts_with(dir.path().string()))
            events.emplace_back(event, app.bundleID.value_or(""));
    });
    auto after = spawn("Reason", "ch.qelmedia.test.after-start");
    ASSERT_TRUE(after);
    const std::pair<platform::AppEvent, std::string> launchedAfter{platform::AppEvent::launched,
                                                                   "ch.qelmedia.test.after-start"};
    ASSERT_TRUE(eventually([&] { return std::ranges::count(events, launchedAfter) == 1; }));
    before->kill(SIGKILL);
    EXPECT_TRUE(before->wait(clock.now() + 30s));
    const std::pair<platform::AppEvent, std::string> endedBefore{platform::AppEvent::terminated,
                                                                 "ch.qelmedia.test.before-start"};
    ASSERT_TRUE(eventually([&] { return std::ranges::count(events, endedBefore) == 1; }));
    after->kill(SIGKILL);
    EXPECT_TRUE(after->wait(clock.now() + 30s));

    const std::vector<std::pair<platform::AppEvent, std::string>> expected{launchedAfter, endedBefore};
    EXPECT_EQ(std::vector(events.begin(), events.begin() + 2), expected);
}

TEST(ApplicationWatchOnThisMachine, ALaunchThatCannotStartSaysWhy) {
    test::TempDir dir;
    platform::linux_impl::SystemClock clock;
    platform::linux_impl::SystemWorkspace workspace(clock);
    const auto luna = test::makeApplicationBundle(dir.path(), "LUNA", daw::bundleID(DAWTarget::luna),
                                                  test::FakeExecutable::script);
    std::filesystem::permissions(luna / "Contents/MacOS/LUNA", std::filesystem::perms::owner_read);
    std::optional<std::optional<std::string>> result;
    workspace.launch(luna.string(), {}, [&](std::optional<std::string> error) { result = error; });
    EXPECT_FALSE(result) << "the answer comes on the UI thread, later";
    ASSERT_TRUE(eventually([&] { return result.has_value(); }));
    ASSERT_TRUE(*result);
    EXPECT_EQ(result->value().rfind("«LUNA» konnte nicht gestartet werden: ", 0), 0u) << **result;

    std::filesystem::remove(luna / "Contents/Info.plist");
    result.reset();
    workspace.launch(luna.string(), {}, [&](std::optional<std::string> error) { result = error; });
    ASSERT_TRUE(eventually([&] { return result.has_value(); }));
    EXPECT_EQ(*result,
              "«LUNA» konnte nicht gestartet werden: Das Programmpaket nennt keine ausführbare Datei.");
}

} // namespace
} // namespace qel
