#pragma once
// The Pro Tools bridge assembled from the simulated platform as `main` assembles it from the real
// one, against a simulated Pro Tools, with every call run on the bridge's own serial queue in
// virtual time.

#include "Orrelin/Bridges/ProTools/ProToolsInsertBridge.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/InsertLog.h"
#include "support/SimulatedPlatform.h"
#include "support/TempDir.h"
#include "support/logic/SceneWorkspace.h"
#include "support/protools/SimulatedProTools.h"
#include "support/sim/SerialQueue.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace qel::test::protools {

// The messages one source wrote into the insert log kept in `folder`, oldest first; messages that
// start with `skipped` (when given) are left out.
inline std::vector<std::string> loggedMessages(const std::filesystem::path& folder, const std::string& source,
                                               std::string_view skipped = {}) {
    InsertLog::flush();
    std::ifstream in(folder / InsertLog::fileName);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> messages;
    for (const auto& entry : InsertLog::decode(text.str()))
        if (entry.source == source && (skipped.empty() || !entry.message.starts_with(skipped)))
            messages.push_back(entry.message);
    return messages;
}

inline Plugin aaxPlugin(const std::string& name, const std::string& maker) {
    Plugin plugin;
    plugin.name = name;
    plugin.manufacturer = maker;
    plugin.id = Plugin::identity(name, maker);
    plugin.installations = {
        Installation("/Library/Application Support/Avid/Audio/Plug-Ins/" + name + ".aaxplugin",
                     PluginFormat::aax, "1.0", "com.example." + Plugin::normalized(name), {"arm64"})};
    return plugin;
}

// One record of an AAX plug-in cache file; type 1 is Native, 2 a DSP type.
inline void writeCacheRecord(const std::filesystem::path& folder, const std::string& name,
                             const std::string& maker, int type) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / (name + ".aaxplugin_1234.plugincache.txt"))
        << "AAX plug-in cache\n\tfileName: " << name << ".aaxplugin\n\tplugin: 0\n\t\tname: " << name
        << "\n\t\tMfgName: " << maker
        << "\n\t\tmanufacturerID: MAKR\n\t\tproductID: " << Plugin::normalized(name)
        << "\n\t\tPlugInType: " << type << "\n\t\tStemFormats.Input: 2\n";
}

struct ProToolsHarness {
    SimulatedPlatform sim;
    logic::SceneWorkspace workspace{sim.workspace, sim.uiScene};
    SimulatedProTools proTools{sim.uiScene};
    TempDir home;
    ProToolsInsertBridge bridge{makeBridge()};

    ProToolsHarness() {
        sim.permissions.setAccessibility(true);
        proTools.offer("Pro-Q 3", "FabFilter");
        proTools.offer("Comp X", "Dynamics");
        proTools.offer("Pro-R", "FabFilter", false, false, "Stereo");
        // Another application has the front until the bridge brings Pro Tools forward.
        sim.uiScene.app(900, "com.example.Mail", "Mail").window("Posteingang", {1500, 0, 300, 200});
        sim.uiScene.bringToFront(900);
    }

    std::filesystem::path cacheDirectory() const { return home.path() / "AAXPlugInCache"; }

    ProToolsInsertBridge makeBridge() {
        auto platform = sim.platform(sim.time);
        return ProToolsInsertBridge({platform.clock, platform.uiScene, workspace, platform.permissions},
                                    {cacheDirectory(), home.path(), proTools.scriptingService()});
    }

    // Runs the call on the bridge's queue and hands back its result or rethrows its failure.
    template <typename Work> auto run(Work work) -> decltype(work()) {
        using Result = decltype(work());
        std::optional<Result> result;
        std::exception_ptr error;
        std::atomic<bool> done = false;
        {
            sim::SerialQueue queue(sim.time, "pro tools bridge");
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

    DAWInsertPlan insert(const Plugin& plugin, std::optional<ProToolsInsertSlot> slot = std::nullopt) {
        return run([&] {
            if (slot)
                return bridge.insert(plugin, {"EQ"}, DAWTarget::proTools, proTools.pid(), *slot);
            return bridge.insert(plugin, {"EQ"}, DAWTarget::proTools, proTools.pid());
        });
    }

    // The kind and German text of the insert's failure.
    std::pair<DAWInsertError::Kind, std::string> failure(const Plugin& plugin) {
        try {
            insert(plugin);
        } catch (const DAWInsertError& error) {
            return {error.kind(), error.what()};
        }
        ADD_FAILURE() << "the insert succeeded";
        return {DAWInsertError::Kind::unavailable, ""};
    }
};

} // namespace qel::test::protools
