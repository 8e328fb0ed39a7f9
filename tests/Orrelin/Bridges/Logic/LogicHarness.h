#pragma once
// The Logic bridge assembled from the simulated platform as `main` assembles it from the real one,
// against a simulated Logic, with every call run on the bridge's own serial queue in virtual time.

#include "Orrelin/Bridges/Logic/LogicInsertBridge.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "support/SimulatedPlatform.h"
#include "support/logic/SceneWorkspace.h"
#include "support/logic/SimulatedLogic.h"
#include "support/sim/SerialQueue.h"
#include "support/sim/UserTimeline.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace qel::test::logic {

inline const MixerAudioUnit proQUnit{0x61756678, 0x46513350, 0x46616246};  // aufx FQ3P FabF
inline const MixerAudioUnit decapUnit{0x61756678, 0x44636170, 0x536f6e78}; // aufx Dcap Sonx

inline Plugin audioUnit(const std::string& name, const std::string& maker, MixerAudioUnit unit) {
    Plugin plugin;
    plugin.name = name;
    plugin.manufacturer = maker;
    plugin.id = Plugin::identity(name, maker);
    plugin.installations = {Installation("/Library/Audio/Plug-Ins/Components/" + name + ".component",
                                         PluginFormat::au, "1.0", "com.example." + Plugin::normalized(name),
                                         {"arm64"}, std::nullopt, std::nullopt, unit.type, unit.subType,
                                         unit.manufacturer)};
    return plugin;
}

inline Plugin logicEffect(const std::string& name) {
    Plugin plugin;
    plugin.name = name;
    plugin.manufacturer = "Apple";
    plugin.id = Plugin::identity(name, "Apple");
    plugin.installations = {Installation("/Applications/Logic Pro.app/" + name, PluginFormat::logic, "11.0",
                                         "com.apple.logic10", {"arm64"})};
    return plugin;
}

struct LogicHarness {
    SimulatedPlatform sim;
    SceneWorkspace workspace{sim.workspace, sim.uiScene};
    SimulatedLogic logic{sim.uiScene};
    sim::UserTimeline user{sim.uiScene};
    LogicInsertBridge bridge{makeBridge()};

    LogicHarness() {
        logic.offer({"Pro-Q 3", "FabFilter", false, proQUnit, {}});
        logic.offer({"Decapitator", "Soundtoys", false, decapUnit, {}});
        logic.offer({"Channel EQ", "EQ", true, {}, {}});
        logic.offer({"ChromaVerb Deluxe", "Reverb", true, {}, "ChromaVerb\u2026"});
        logic.offer({"Stereo Imager", "Imaging", true, {}, {}});
        // Another application has the front until the bridge brings Logic forward.
        sim.uiScene.app(900, "com.example.Mail", "Mail").window("Posteingang", {600, 0, 300, 200});
        sim.uiScene.bringToFront(900);
    }

    LogicInsertBridge makeBridge() {
        auto platform = sim.platform(sim.time);
        return LogicInsertBridge({platform.clock, platform.uiScene, workspace, platform.permissions});
    }

    // Runs the call on the bridge's queue and hands back its result or rethrows its failure.
    template <typename Work> auto run(Work work) -> decltype(work()) {
        using Result = decltype(work());
        std::optional<Result> result;
        std::exception_ptr error;
        std::atomic<bool> done = false;
        {
            sim::SerialQueue queue(sim.time, "logic bridge");
            queue.post([&] {
                try {
                    result.emplace(work());
                } catch (...) {
                    error = std::current_exception();
                }
                done = true;
            });
            EXPECT_TRUE(sim.time.runUntil([&] { return done.load(); }, std::chrono::seconds(120)));
        }
        if (error)
            std::rethrow_exception(error);
        return std::move(*result);
    }

    // The single insert of the insert controller, as work for `run` or `failure`.
    std::function<DAWInsertPlan()> inserting(const Plugin& plugin,
                                             std::optional<DAWInsertVariant> variant = std::nullopt) {
        return [this, plugin, variant] {
            return bridge.insert(plugin, {"EQ"}, DAWTarget::logic, logic.pid(), variant);
        };
    }
    DAWInsertPlan insert(const Plugin& plugin, std::optional<DAWInsertVariant> variant = std::nullopt) {
        return run(inserting(plugin, variant));
    }

    // The German text and kind of the bridge's failure.
    template <typename Work> std::pair<DAWInsertError::Kind, std::string> failure(Work work) {
        try {
            run(work);
        } catch (const DAWInsertError& error) {
            return {error.kind(), error.what()};
        }
        ADD_FAILURE() << "the call succeeded";
        return {DAWInsertError::Kind::unavailable, ""};
    }
};

} // namespace qel::test::logic
