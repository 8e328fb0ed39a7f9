// A card insert into REAPER through the application as `main` assembles it: the real bridge script
// in lua5.4 inside a stand-in for REAPER that keeps the true FX chains. The stand-in beats in real
// time, so the application runs on the system clock; every wait is on a condition.

#include "AppInsertTesting.h"
#include "Orrelin/Bridges/Reaper/ReaperConnection.h"
#include "Platform/Linux/SystemClock.h"
#include "Platform/Linux/SystemProcesses.h"
#include "PluginCore/Bridges/Reaper/ReaperProtocol.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Model/DAWTarget.h"
#include "PluginCore/Support/Files.h"

#include <csignal>
#include <fstream>

namespace qel::test {
namespace {

namespace fs = std::filesystem;

const std::string scenario = R"LUA(
install { name = "VST3: Comp X (Maker)", ident = "/L/Comp X.vst3", native = "/L/Comp X.vst3<1{0123456789ABCDEF0123456789ABCDEF" }
install { name = "VST3: Delay Z (Maker)", ident = "/L/Delay Z.vst3", native = "/L/Delay Z.vst3<3{00000000000000000000000000000003",
          presets = { "Slapback" } }
vox = add_track { name = "Vox" }
place(vox, "VST3: Comp X (Maker)")
select_only(vox)
)LUA";

// A VST3 effect of "Maker" in the folder the stand-in's plug-ins name.
Plugin effect(const std::string& name) {
    Plugin plugin;
    plugin.name = name;
    plugin.manufacturer = "Maker";
    plugin.id = Plugin::identity(plugin.name, plugin.manufacturer);
    plugin.category = "Effect";
    plugin.installations.emplace_back("/L/" + name + ".vst3", PluginFormat::vst3, "1.0", "com.maker.plugin",
                                      std::vector<std::string>{"arm64"});
    return plugin;
}

class ReaperInsertTest : public AppInsertTest {
protected:
    ReaperInsertTest() : control(env.home / "control"), controlVariable("QEL_FAKE_REAPER", control.string()) {
        fs::create_directories(control);
        bundle = env.home / "Applications/REAPER.app";
        fs::create_directories(bundle / "Contents/MacOS");
        executable = bundle / "Contents/MacOS/REAPER";
        std::ofstream(executable) << "#!/usr/bin/lua5.4\n" << readFile(QEL_REAPER_HARNESS);
        fs::permissions(executable, fs::perms::owner_all);
    }
    ~ReaperInsertTest() override {
        stopApp();
        if (reaper) {
            reaper->kill(SIGKILL);
            reaper->wait(clock.now() + std::chrono::seconds(10));
        }
    }

    // The stand-in runs as the one REAPER of the workspace.
    void openReaper(const std::string& extra = "") {
        files::writeAtomically(control / "scenario.lua", scenario + extra);
        platform::SpawnOptions options;
        options.outputLimit = 1 << 16;
        reaper = processes.spawn({executable.string()}, {}, options);
        ASSERT_TRUE(reaper);
        ASSERT_TRUE(waitUntil([&] { return fs::exists(control / "running.pid"); }));
        platform::RunningApp reaperApp;
        reaperApp.pid = std::stoi(readFile(control / "running.pid"));
        reaperApp.bundleID = daw::bundleID(DAWTarget::reaper);
        reaperApp.name = "REAPER";
        reaperApp.bundlePath = bundle.string();
        reaperApp.executable = executable.string();
        env.simulated.workspace.start(reaperApp);
    }

    // What the connection pane does: the script goes into the bridge folder and REAPER runs it.
    void connect() {
        ReaperConnection::connect({env.simulated.workspace, processes, clock,
                                   ReaperConnection::bridgeDirectory(),
                                   fs::path(QEL_REAPER_TEMPLATE_DIR) / "QELOrrelin.lua"});
    }

    // The true chain of the first track, once the stand-in has run a full round.
    std::vector<std::string> chain() {
        ++acks;
        files::writeAtomically(control / "control.lua", "");
        EXPECT_TRUE(waitUntil([&] {
            std::error_code missing;
            return fs::exists(control / "ack.txt", missing) &&
                   readFile(control / "ack.txt") == std::to_string(acks);
        }));
        const auto dump = ReaperProtocol::decode(readFile(control / "chain.txt"), 1 << 22);
        std::vector<std::string> names;
        for (int i = 0; i < std::stoi(dump.at("track.1.count")); ++i)
            names.push_back(dump.at("track.1.fx." + std::to_string(i) + ".name") +
                            (dump.at("track.1.fx." + std::to_string(i) + ".preset").empty()
                                 ? ""
                                 : " / " + dump.at("track.1.fx." + std::to_string(i) + ".preset")));
        return names;
    }

    // A single insert of the controller with REAPER named as the target, until it has ended.
    void insertInto(const Plugin& plugin, DAWInsertController::Options options) {
        controller().insert(plugin, {"Delay"}, DAWTarget::reaper, std::move(options));
        ASSERT_TRUE(waitUntil([&] {
            env.scheduler.advance(std::chrono::milliseconds(10));
            return !controller().busy();
        }));
    }

    platform::linux_impl::SystemClock clock;
    platform::linux_impl::SystemProcesses processes{clock};
    fs::path control;
    ScopedEnvironment controlVariable;
    fs::path bundle, executable;
    std::unique_ptr<platform::Child> reaper;
    int acks = 0;
};

TEST_F(ReaperInsertTest, ACardInsertAndAPresetLandInTheSelectedTrack) {
    openReaper();
    connect();
    startApp(clock);
    insertFromCard(effect("Delay Z"), {"Delay"});
    EXPECT_TRUE(controller().succeeded()) << controller().message();
    EXPECT_FALSE(controller().needsPermission());
    EXPECT_EQ(chain(), (std::vector<std::string>{"VST3: Comp X (Maker)", "VST3: Delay Z (Maker)"}));

    DAWInsertController::Options withPreset;
    withPreset.preset = "Slapback";
    insertInto(effect("Delay Z"), withPreset);
    EXPECT_TRUE(controller().succeeded()) << controller().message();
    EXPECT_EQ(chain(), (std::vector<std::string>{"VST3: Comp X (Maker)", "VST3: Delay Z (Maker)",
                                                 "VST3: Delay Z (Maker) / Slapback"}));
}

TEST_F(ReaperInsertTest, AChainOfTheAssembledDriverIsPlacedInOrder) {
    openReaper();
    connect();
    startApp(clock);
    insertChainInto(DAWTarget::reaper, 0, {{effect("Delay Z"), {"Delay"}}, {effect("Comp X"), {"Dynamics"}}});
    EXPECT_EQ(chain(), (std::vector<std::string>{"VST3: Comp X (Maker)", "VST3: Delay Z (Maker)",
                                                 "VST3: Comp X (Maker)"}));
}

TEST_F(ReaperInsertTest, APlugInWindowOfTheSelectedTrackInFocusKeepsTheStatusFresh) {
    // The editor of the track's first effect has the focus: GetFocusedFX2 names it.
    openReaper("state.focused = { flags = 1, track_number = 1, fx = 0 }\n");
    connect();
    const fs::path status = ReaperConnection::bridgeDirectory() / "status.txt";
    auto heartbeat = [&]() -> std::string {
        try {
            return ReaperProtocol::decode(files::readBounded(status, {1 << 20, true, true}), 1 << 20)
                .at("heartbeat");
        } catch (const std::exception&) {
            return "";
        }
    };
    std::string first;
    ASSERT_TRUE(waitUntil([&] { return !(first = heartbeat()).empty(); }));
    ASSERT_TRUE(waitUntil([&] { return !heartbeat().empty() && heartbeat() != first; }))
        << reaper->standardError();
    startApp(clock);
    insertFromCard(effect("Delay Z"), {"Delay"});
    EXPECT_TRUE(controller().succeeded()) << controller().message();
    EXPECT_EQ(chain(), (std::vector<std::string>{"VST3: Comp X (Maker)", "VST3: Delay Z (Maker)"}));
}

TEST_F(ReaperInsertTest, AReaperWithoutTheScriptOffersTheConnection) {
    // Listed in the workspace, but the script never ran: no status in the bridge folder.
    platform::RunningApp reaperApp;
    reaperApp.pid = 4242;
    reaperApp.bundleID = daw::bundleID(DAWTarget::reaper);
    reaperApp.name = "REAPER";
    env.simulated.workspace.start(reaperApp);
    startApp(clock);
    insertFromCard(effect("Delay Z"), {"Delay"});
    EXPECT_FALSE(controller().succeeded());
    EXPECT_TRUE(controller().needsReaperSetup());
    EXPECT_EQ(controller().message(), DAWInsertError(DAWInsertError::Kind::reaperSetup).what());

    // The banner's connection reaches the REAPER connection, which needs the program to start.
    controller().connectReaper();
    ASSERT_TRUE(waitUntil([&] {
        env.scheduler.advance(std::chrono::milliseconds(10));
        return !controller().busy();
    }));
    EXPECT_EQ(controller().message(), "Öffne genau eine REAPER-Instanz und verbinde sie erneut.");
}

} // namespace
} // namespace qel::test
