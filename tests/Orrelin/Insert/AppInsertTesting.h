#pragma once
// A card insert through the application as `main` assembles it: the simulated platform over the
// clock of a DAW test, the store's insert controller, and the insert awaited until it has ended.

#include "../App/AppTesting.h"
#include "Orrelin/App/OrrelinApp.h"
#include "Orrelin/Insert/DAWHostInsertBridge.h"
#include "Orrelin/Insert/DAWInsertController.h"
#include "Orrelin/Store/LibraryWriter.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"

#include <chrono>
#include <exception>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qel::test {

// The chain operation of the driver the application assembled, awaited on the UI thread.
inline QCoro::Task<> insertChain(DAWChainInsertDriver* chains, std::vector<ChainEffect> effects,
                                 DAWTarget target, Pid pid, std::optional<DAWInsertPlan>* plan,
                                 std::exception_ptr* failure) {
    try {
        auto call = chains->insertChain(std::move(effects), target, pid, {}, std::nullopt);
        *plan = co_await std::move(call);
    } catch (...) {
        *failure = std::current_exception();
    }
}

class AppInsertTest : public ::testing::Test {
protected:
    // The derived test's clock goes before this part: it ends the application first.
    void stopApp() {
        app.reset();
        LibraryWriter::shared().flush();
    }

    void startApp(platform::Clock& clock) { startApp(env.simulated.platform(clock)); }

    // The simulated platform with a part of the test's own in place of its simulation.
    struct PlatformParts {
        platform::MidiPorts* midiPorts = nullptr;
        platform::Workspace* workspace = nullptr;
        platform::Processes* processes = nullptr;
        platform::DistributedNotifications* distributedNotifications = nullptr;
        platform::HotKeys* hotKeys = nullptr;
    };
    void startApp(platform::Clock& clock, PlatformParts parts) {
        const platform::Platform p = env.simulated.platform(clock);
        startApp(platform::Platform{p.clock,
                                    p.audioUnitRegistry,
                                    p.applicationLocator,
                                    p.mainBundle,
                                    p.runningApplications,
                                    p.applicationInstallation,
                                    p.softwareUpdater,
                                    p.keychain,
                                    p.userAuthentication,
                                    p.userActivity,
                                    p.systemAppearance,
                                    p.fileViewer,
                                    p.workspaceEvents,
                                    parts.midiPorts ? *parts.midiPorts : p.midiPorts,
                                    p.uiScene,
                                    p.textRecognizer,
                                    p.permissions,
                                    parts.workspace ? *parts.workspace : p.workspace,
                                    parts.processes ? *parts.processes : p.processes,
                                    parts.distributedNotifications ? *parts.distributedNotifications
                                                                   : p.distributedNotifications,
                                    parts.hotKeys ? *parts.hotKeys : p.hotKeys});
    }

    void startApp(const platform::Platform& platform) {
        app = std::make_unique<OrrelinApp>(OrrelinApp::assemble(
            platform, env.scheduler, LibraryWriter::shared(), env.settings, env.library()));
    }

    // The bridges and connections of the driver the application assembled.
    const DAWHostInsertBridge::Connections& connections() {
        return dynamic_cast<DAWHostInsertBridge&>(controller().driver()).connections();
    }

    DAWInsertController& controller() {
        return dynamic_cast<DAWInsertController&>(app->store().dawInsertion());
    }

    // The card's insert action with these categories, until the controller is free again.
    void insertFromCard(const Plugin& plugin, std::vector<std::string> categories) {
        controller().insertFromArtwork({plugin}, [categories](const Plugin&) { return categories; });
        ASSERT_TRUE(waitUntil([&] {
            env.scheduler.advance(std::chrono::milliseconds(10));
            return !controller().busy();
        }));
    }

    // The chain through the assembled driver, until it has ended; rethrows its failure.
    DAWInsertPlan insertChainInto(DAWTarget target, Pid pid, std::vector<ChainEffect> effects) {
        auto& chains = dynamic_cast<DAWChainInsertDriver&>(controller().driver());
        std::optional<DAWInsertPlan> plan;
        std::exception_ptr failure;
        insertChain(&chains, std::move(effects), target, pid, &plan, &failure);
        EXPECT_TRUE(waitUntil([&] { return plan || failure; }));
        if (failure)
            std::rethrow_exception(failure);
        return plan.value_or(DAWInsertPlan{});
    }

    AppHome env;
    std::unique_ptr<OrrelinApp> app;
};

} // namespace qel::test
