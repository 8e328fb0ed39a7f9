// A card insert into Ableton Live through the application as `main` assembles it: the real remote
// script in python3 against a small fake of Live, over the real exchange files of the home folder.

#include "../App/AppTesting.h"
#include "../Bridges/Live/LiveHarness.h"
#include "Orrelin/App/OrrelinApp.h"
#include "Orrelin/Bridges/Live/AbletonConnection.h"
#include "Orrelin/Bridges/Live/AbletonMessages.h"
#include "Orrelin/Insert/DAWInsertController.h"
#include "Orrelin/Store/Store.h"
#include "PluginCore/Insert/DAWTarget.h"
#include "PluginCore/Support/Json.h"

#include <gtest/gtest.h>

namespace qel::test {
namespace {

class LiveInsertTest : public ::testing::Test {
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
        app.reset();
        if (harness)
            stopLiveHarness(*harness);
        LibraryWriter::shared().flush();
    }

    // Live runs; the user connected it once (the script lies in the User Library).
    void runLive(const std::string& scenario) {
        env.simulated.workspace.start(daw::bundleID(DAWTarget::ableton), "Live", false, liveBundle.string());
        AbletonConnection(clock, env.simulated.workspace, env.simulated.applicationLocator,
                          AbletonConnection::Locations::standard())
            .install();
        harness = startLiveHarness(clock, env.home / "Music/Ableton/User Library/Remote Scripts",
                                   env.home.write("scenario.json", scenario));
    }

    void startApp() {
        app = std::make_unique<OrrelinApp>(OrrelinApp::assemble(env.simulated.platform(clock), env.scheduler,
                                                                LibraryWriter::shared(), env.settings,
                                                                env.library()));
    }

    DAWInsertController& controller() {
        return dynamic_cast<DAWInsertController&>(app->store().dawInsertion());
    }

    void insertFromCard() {
        controller().insertFromArtwork({plugin},
                                       [](const Plugin&) { return std::vector<std::string>{"Hall"}; });
        ASSERT_TRUE(waitUntil([&] {
            env.scheduler.advance(std::chrono::milliseconds(10));
            return !controller().busy();
        }));
    }

    std::vector<std::string> devices() {
        harness->writeLine("state");
        const auto state = json::parse(harness->readLine().value_or("{}"));
        std::vector<std::string> names;
        for (const auto& device : state.at("tracks").asArray().front().at("devices").asArray())
            names.push_back(device.at("name").asString());
        return names;
    }

    AppHome env;
    HarnessClock clock;
    std::filesystem::path liveBundle;
    std::unique_ptr<LineChild> harness;
    std::unique_ptr<OrrelinApp> app;
    Plugin plugin;
};

const std::string verbScenario =
    R"({"tracks":[{"name":"Vocals","devices":[{"name":"EQ Eight","class_name":"Eq8"},)"
    R"({"name":"Glue","class_name":"GlueCompressor"}]}],"selected_device":0,)"
    R"("plugins":[{"name":"VST3","children":[{"name":"Pro Verb",)"
    R"("uri":"query:Plugins#VST3:Acme%20Audio:Pro%20Verb"}]}]})";

// Disabled until the application feeds the DAW application watch into the controller: today no
// running DAW reaches its availability, so every insert stops at "Öffne eine DAW".
TEST_F(LiveInsertTest, DISABLED_AnInsertLandsBehindTheSelectedDeviceWithoutAskingForAccessibility) {
    runLive(verbScenario);
    startApp();
    insertFromCard();
    EXPECT_TRUE(controller().succeeded()) << controller().message();
    EXPECT_FALSE(controller().needsPermission());
    EXPECT_EQ(controller().message().rfind("Pro Verb → ", 0), 0u) << controller().message();
    EXPECT_EQ(devices(), (std::vector<std::string>{"EQ Eight", "Pro Verb", "Glue"}));
}

TEST_F(LiveInsertTest, DISABLED_ALiveWithoutTheScriptRunningSaysHowToConnectIt) {
    // Installed but Live never loaded the script: nobody answers in the exchange folder.
    env.simulated.workspace.start(daw::bundleID(DAWTarget::ableton), "Live", false, liveBundle.string());
    startApp();
    insertFromCard();
    EXPECT_FALSE(controller().succeeded());
    EXPECT_NE(controller().message().find("Live"), std::string::npos) << controller().message();
    EXPECT_EQ(controller().message().find("noch nicht verfügbar"), std::string::npos);
}

} // namespace
} // namespace qel::test
