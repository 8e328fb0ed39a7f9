#pragma once
// The LUNA bridge assembled from the simulated platform as `main` assembles it from the real one,
// against a simulated LUNA, with every call run on the bridge's own serial queue in virtual time.

#include "Orrelin/Bridges/Luna/LunaInsertBridge.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "support/SimulatedPlatform.h"
#include "support/logic/SceneWorkspace.h"
#include "support/luna/SimulatedLuna.h"
#include "support/sim/SerialQueue.h"
#include "support/sim/UserTimeline.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <gtest/gtest.h>
#include <optional>

namespace qel::test::luna {

inline Plugin audioUnit(const std::string& name, const std::string& maker = "Universal Audio") {
    Plugin plugin;
    plugin.name = name;
    plugin.manufacturer = maker;
    plugin.id = Plugin::identity(name, maker);
    plugin.installations = {Installation("/Library/Audio/Plug-Ins/Components/" + name + ".component",
                                         PluginFormat::au, "1.0", "com.example." + Plugin::normalized(name),
                                         {"arm64"})};
    return plugin;
}

struct LunaHarness {
    SimulatedPlatform sim;
    logic::SceneWorkspace workspace{sim.workspace, sim.uiScene};
    SimulatedLuna luna{sim.uiScene};
    sim::UserTimeline user{sim.uiScene};
    LunaInsertBridge bridge{{sim.time, sim.uiScene, workspace, sim.permissions}};

    LunaHarness() {
        platform::RunningApp app;
        app.pid = luna.pid();
        app.bundleID = daw::bundleID(DAWTarget::luna);
        app.name = "LUNA";
        sim.workspace.start(app);
        // Another application has the front until the bridge brings LUNA forward.
        sim.uiScene.app(900, "com.example.Mail", "Mail").window("Posteingang", {1500, 0, 300, 200});
        sim.uiScene.bringToFront(900);
    }

    // Runs the call on the bridge's queue and hands back its result or rethrows its failure.
    template <typename Work> auto run(Work work) -> decltype(work()) {
        using Result = decltype(work());
        std::optional<Result> result;
        std::exception_ptr error;
        std::atomic<bool> done = false;
        {
            sim::SerialQueue queue(sim.time, "luna bridge");
            queue.post([&] {
                try {
                    result.emplace(work());
                } catch (...) {
                    error = std::current_exception();
                }
                done = true;
            });
            EXPECT_TRUE(sim.time.runUntil([&] { return done.load(); }, std::chrono::seconds(120)))
                << sim.uiScene.transcript().text();
        }
        // LUNA_DEBUG=1 prints what the scene answered before a call failed.
        if (error && std::getenv("LUNA_DEBUG"))
            std::fprintf(stderr, "%s", sim.uiScene.transcript().text().c_str());
        if (error)
            std::rethrow_exception(error);
        return std::move(*result);
    }

    DAWInsertPlan insert(const Plugin& plugin, std::vector<std::string> categories = {"EQ"}) {
        return run([&] { return bridge.insert(plugin, categories, DAWTarget::luna, luna.pid()); });
    }

    // The kind and German text of the insert's failure.
    std::pair<DAWInsertError::Kind, std::string> failure(const Plugin& plugin,
                                                         std::vector<std::string> categories = {"EQ"}) {
        try {
            insert(plugin, std::move(categories));
        } catch (const DAWInsertError& error) {
            return {error.kind(), error.what()};
        }
        ADD_FAILURE() << "the insert succeeded";
        return {DAWInsertError::Kind::unavailable, ""};
    }

    // Lines of the transcript that contain the text.
    std::size_t count(const std::string& part) {
        std::size_t n = 0;
        for (const auto& line : sim.uiScene.transcript().lines())
            n += line.find(part) != std::string::npos;
        return n;
    }
};

} // namespace qel::test::luna
