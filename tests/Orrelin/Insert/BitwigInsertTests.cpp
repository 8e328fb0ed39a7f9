// A card insert into Bitwig Studio through the application as `main` assembles it: the real
// controller extension in a JVM under a harness of the controller API, over the exchange files of
// the home folder, in virtual time that ticks the harness at every wait of the bridge.

#include "../Bridges/DAWChildClock.h"
#include "AppInsertTesting.h"
#include "PluginCore/Bridges/Bitwig/BitwigExchange.h"
#include "PluginCore/Model/DAWTarget.h"
#include "PluginCore/Support/Json.h"

namespace qel::test {
namespace {

constexpr std::int64_t startMs = 1'800'000'000'000;
const std::string cid = "0123456789ABCDEF0123456789ABCDEF";

class BitwigInsertTest : public AppInsertTest {
protected:
    BitwigInsertTest() {
        plugin.name = "Comp X";
        plugin.manufacturer = "Acme";
        plugin.id = Plugin::identity(plugin.name, plugin.manufacturer);
        Installation vst3("/vst3/Comp X.vst3", PluginFormat::vst3, "1", "com.acme", {"x86_64"});
        vst3.processorCID = cid;
        plugin.installations.push_back(vst3);

        bitwig = std::make_unique<LineChild>(
            "/usr/bin/env",
            std::vector<std::string>{"-u", "XDG_DATA_HOME", "HOME=" + env.home.path().string(), "java", "-cp",
                                     QEL_BITWIG_HARNESS_CLASSPATH, "BitwigHarness"});
        ask(*bitwig, "time " + std::to_string(startMs));
        ask(*bitwig, "track Bass|audio");
        ask(*bitwig, "select-tracks 0");
        ask(*bitwig, "vst3 " + cid + " Comp X");
        for (const char* device : {"EQ", "Delay"})
            ask(*bitwig, std::string("device ") + device + "|audio-effect|Init|true|false");
        ask(*bitwig, "select-device 0");
        clock.onSleep = [this] {
            if (ticking)
                ask(*bitwig, "tick " + std::to_string(nowMs()));
        };
    }
    ~BitwigInsertTest() override {
        stopApp();
        bitwig.reset();
    }

    std::int64_t nowMs() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(clock.wallNow().time_since_epoch())
            .count();
    }

    // The extension starts in Bitwig, which the workspace lists under the harness's own pid.
    void openBitwig() {
        ask(*bitwig, "start");
        const auto status =
            json::parse(readFile(env.home / ".local/share" / bitwig::exchangeFolder / "status.json"));
        platform::RunningApp bitwigApp;
        bitwigApp.pid = static_cast<platform::Pid>(status.at("pid").asInt64());
        bitwigApp.bundleID = daw::bundleID(DAWTarget::bitwig);
        bitwigApp.name = "Bitwig Studio";
        env.simulated.workspace.start(bitwigApp);
    }

    DAWChildClock clock{std::chrono::system_clock::time_point(std::chrono::milliseconds(startMs))};
    std::unique_ptr<LineChild> bitwig;
    bool ticking = true;
    Plugin plugin;
};

TEST_F(BitwigInsertTest, ACardInsertLandsBehindTheSelectedDevice) {
    openBitwig();
    startApp(clock);
    insertFromCard(plugin, {"Dynamics"});
    EXPECT_TRUE(controller().succeeded()) << controller().message();
    EXPECT_EQ(ask(*bitwig, "chain"), "chain EQ,Comp X,Delay");
}

TEST_F(BitwigInsertTest, AStaleHeartbeatIsRefusedWithTheSetupText) {
    openBitwig();
    startApp(clock);
    ticking = false; // the extension stops beating
    clock.advance(std::chrono::seconds(3));
    insertFromCard(plugin, {"Dynamics"});
    EXPECT_FALSE(controller().succeeded());
    EXPECT_EQ(controller().message(), bitwig::setupMessage());
    EXPECT_EQ(ask(*bitwig, "chain"), "chain EQ,Delay");
}

} // namespace
} // namespace qel::test
