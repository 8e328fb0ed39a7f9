// A card insert into Ableton Live through the application as `main` assembles it: the real remote
// script in python3 against a small fake of Live, over the real exchange files of the home folder.

#include "../Bridges/Live/LiveHarness.h"
#include "AppInsertTesting.h"
#include "Orrelin/Bridges/Live/AbletonConnection.h"
#include "Orrelin/Bridges/Live/AbletonMessages.h"
#include "PluginCore/Model/DAWTarget.h"
#include "PluginCore/Support/Json.h"

#include <QCoreApplication>
#include <condition_variable>
#include <mutex>

namespace qel::test {
namespace {

// A DAW that never answers: every wait that can be stopped lasts until it is.
class EndlessClock final : public platform::Clock {
public:
    MonotonicTime now() const override { return MonotonicTime{}; }
    WallTime wallNow() const override { return WallTime{}; }
    bool sleep(Duration, std::stop_token stop = {}) override {
        if (!stop.stop_possible())
            return true;
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.wait(lock, stop, [] { return false; });
        --waiting_;
        return false;
    }
    int waiting() {
        std::lock_guard lock(mutex_);
        return waiting_;
    }

private:
    std::mutex mutex_;
    std::condition_variable_any changed_;
    int waiting_ = 0;
};

class LiveInsertTest : public AppInsertTest {
protected:
    LiveInsertTest() {
        liveBundle = env.home / "Applications/Ableton Live 12 Suite.app";
        env.home.write("Applications/Ableton Live 12 Suite.app/Contents/Info.plist",
                       "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleShortVersionString"
                       "</key><string>12.4.1</string></dict></plist>");
        plugin.name = "Pro Verb";
        plugin.manufacturer = "Acme Audio";
        plugin.id = Plugin::identity(plugin.name, plugin.manufacturer);
        plugin.installations.emplace_back("/Library/Audio/Plug-Ins/VST3/Pro Verb.vst3", PluginFormat::vst3,
                                          "1.0", "com.acme.verb", std::vector<std::string>{"arm64"});
    }
    ~LiveInsertTest() override {
        stopApp();
        if (harness)
            stopLiveHarness(*harness);
    }

    void openLive() {
        env.simulated.workspace.start(daw::bundleID(DAWTarget::ableton), "Live", false, liveBundle.string());
    }

    // Live runs; the user connected it once (the script lies in the User Library).
    void runLive(const std::string& scenario) {
        openLive();
        AbletonConnection(clock, env.simulated.workspace, env.simulated.applicationLocator,
                          AbletonConnection::Locations::standard())
            .install();
        harness = startLiveHarness(clock, env.home / "Music/Ableton/User Library/Remote Scripts",
                                   env.home.write("scenario.json", scenario));
    }

    std::vector<std::string> devices() {
        harness->writeLine("state");
        const auto state = json::parse(harness->readLine().value_or("{}"));
        std::vector<std::string> names;
        for (const auto& device : state.at("tracks").asArray().front().at("devices").asArray())
            names.push_back(device.at("name").asString());
        return names;
    }

    HarnessClock clock;
    std::filesystem::path liveBundle;
    std::unique_ptr<LineChild> harness;
    Plugin plugin;
};

const std::string verbScenario =
    R"({"tracks":[{"name":"Vocals","devices":[{"name":"EQ Eight","class_name":"Eq8"},)"
    R"({"name":"Glue","class_name":"GlueCompressor"}]}],"selected_device":0,)"
    R"("plugins":[{"name":"VST3","children":[{"name":"Pro Verb",)"
    R"("uri":"query:Plugins#VST3:Acme%20Audio:Pro%20Verb"}]}]})";

TEST_F(LiveInsertTest, AnInsertLandsBehindTheSelectedDeviceWithoutAskingForAccessibility) {
    runLive(verbScenario);
    startApp(clock);
    insertFromCard(plugin, {"Hall"});
    EXPECT_TRUE(controller().succeeded()) << controller().message();
    EXPECT_FALSE(controller().needsPermission());
    EXPECT_EQ(controller().message().rfind("Pro Verb → ", 0), 0u) << controller().message();
    EXPECT_EQ(devices(), (std::vector<std::string>{"EQ Eight", "Pro Verb", "Glue"}));
}

TEST_F(LiveInsertTest, AScriptThatStoppedAnsweringIsRefusedAndNothingIsLoaded) {
    runLive(verbScenario);
    startApp(clock);
    // The script wrote its status and then stopped: its heartbeat grows old.
    clock.harness = nullptr;
    clock.base.advance(std::chrono::seconds(10));
    insertFromCard(plugin, {"Hall"});
    EXPECT_FALSE(controller().succeeded());
    EXPECT_EQ(controller().message(), ableton::notAnsweringMessage);
    clock.harness = harness.get();
    EXPECT_EQ(devices(), (std::vector<std::string>{"EQ Eight", "Glue"}));
}

TEST_F(LiveInsertTest, ALiveThatNeverLoadedTheScriptSaysHowToConnectIt) {
    openLive();
    startApp(clock);
    insertFromCard(plugin, {"Hall"});
    EXPECT_FALSE(controller().succeeded());
    EXPECT_EQ(controller().message(), ableton::connectMessage);
}

TEST_F(LiveInsertTest, QuittingDuringAnInsertEndsTheBridgesWait) {
    EndlessClock endless;
    openLive();
    startApp(endless);
    controller().insertFromArtwork({plugin}, [](const Plugin&) { return std::vector<std::string>{"Hall"}; });
    // The insert waits off the UI thread for a status that never comes.
    ASSERT_TRUE(waitUntil([&] {
        env.scheduler.advance(std::chrono::milliseconds(10));
        return endless.waiting() == 1;
    }));
    EXPECT_TRUE(controller().busy());
    stopApp();
    EXPECT_EQ(endless.waiting(), 0);
    // The ended call's outcome resumes the request's task, which sees the controller gone and ends.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace qel::test
