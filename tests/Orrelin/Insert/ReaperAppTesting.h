#pragma once
// The application as `main` assembles it beside a stand-in for REAPER: the real bridge script in
// lua5.4 inside a stand-in that keeps the true FX chains. The stand-in beats in real time, so the
// application runs on the system clock; every wait is on a condition.

#include "AppInsertTesting.h"
#include "Orrelin/Bridges/Reaper/ReaperConnection.h"
#include "Platform/Linux/SystemClock.h"
#include "Platform/Linux/SystemProcesses.h"
#include "PluginCore/Bridges/Reaper/ReaperProtocol.h"
#include "PluginCore/Model/DAWTarget.h"
#include "PluginCore/Support/Files.h"

#include <csignal>
#include <fstream>

namespace qel::test {

inline const std::string reaperScenario = R"LUA(
install { name = "VST3: Comp X (Maker)", ident = "/L/Comp X.vst3", native = "/L/Comp X.vst3<1{0123456789ABCDEF0123456789ABCDEF" }
install { name = "VST3: Delay Z (Maker)", ident = "/L/Delay Z.vst3", native = "/L/Delay Z.vst3<3{00000000000000000000000000000003",
          presets = { "Slapback" } }
vox = add_track { name = "Vox" }
place(vox, "VST3: Comp X (Maker)")
select_only(vox)
)LUA";

// A VST3 effect of "Maker" in the folder the stand-in's plug-ins name.
inline Plugin effect(const std::string& name) {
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
        std::filesystem::create_directories(control);
        bundle = env.home / "Applications/REAPER.app";
        std::filesystem::create_directories(bundle / "Contents/MacOS");
        executable = bundle / "Contents/MacOS/REAPER";
        std::ofstream(executable) << "#!/usr/bin/lua5.4\n" << readFile(QEL_REAPER_HARNESS);
        std::filesystem::permissions(executable, std::filesystem::perms::owner_all);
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
        files::writeAtomically(control / "scenario.lua", reaperScenario + extra);
        platform::SpawnOptions options;
        options.outputLimit = 1 << 16;
        reaper = processes.spawn({executable.string()}, {}, options);
        ASSERT_TRUE(reaper);
        ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(control / "running.pid"); }));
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
                                   std::filesystem::path(QEL_REAPER_TEMPLATE_DIR) / "QELOrrelin.lua"});
    }

    // The true chain of the first track, once the stand-in has run a full round.
    std::vector<std::string> chain() {
        ++acks;
        files::writeAtomically(control / "control.lua", "");
        EXPECT_TRUE(waitUntil([&] {
            std::error_code missing;
            return std::filesystem::exists(control / "ack.txt", missing) &&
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
    std::filesystem::path control;
    ScopedEnvironment controlVariable;
    std::filesystem::path bundle, executable;
    std::unique_ptr<platform::Child> reaper;
    int acks = 0;
};

} // namespace qel::test
