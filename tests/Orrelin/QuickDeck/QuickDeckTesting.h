#pragma once
// The application as `main` assembles it, over the simulated platform, with the scripted insert
// bridge standing in for the DAWs: the Quick Deck is the application's own, attached to its store.

#include "../App/AppTesting.h"
#include "Orrelin/App/ApplicationQuickDeck.h"
#include "Orrelin/App/OrrelinApp.h"
#include "Orrelin/Insert/DAWApplicationWatch.h"
#include "Orrelin/Store/LibraryWriter.h"
#include "Orrelin/Store/Store.h"
#include "PluginCore/Insert/InsertLog.h"
#include "tests/Orrelin/Insert/InsertControllerFixture.h"

#include <gtest/gtest.h>

namespace qel::test {

class QuickDeckTest : public ::testing::Test {
protected:
    // With `notifications`, the settings broadcast goes between processes.
    explicit QuickDeckTest(platform::DistributedNotifications* notifications = nullptr) {
        env.simulated.mainBundle.identifier = "ch.qelmedia.orrelin.qa";
        bridge = std::make_shared<ScriptedInsertBridge>(env.scheduler);
        platform::Platform machine = env.simulated.platform(
            env.simulated.clock, notifications ? *notifications : env.simulated.distributedNotifications);
        auto context = OrrelinApp::assemble(machine, env.scheduler, LibraryWriter::shared(), env.settings,
                                            env.library());
        context.services.makeInsertController = [this]() -> std::unique_ptr<InsertController> {
            platform::Platform platform = env.simulated.platform();
            DAWInsertController::Context insert{platform.workspace, platform.clock, env.scheduler, feedback};
            insert.accessibilityTrusted = [this] { return env.simulated.permissions.accessibilityTrusted(); };
            insert.discardSteinbergOffer = [this](const SteinbergEndOffer& offer) {
                discarded.push_back(offer);
            };
            auto made = std::make_unique<DAWInsertController>(std::move(insert), bridge);
            DAWInsertController* published = made.get();
            DAWApplicationWatch::Hooks hooks;
            hooks.publish = [published](const DAWInsertAvailability& a) { published->setAvailability(a); };
            hooks.stopConnection = [](DAWTarget) {};
            hooks.prepareFLStudio = [] {};
            made->keepApplicationWatch(
                std::make_unique<DAWApplicationWatch>(platform.workspace, env.scheduler, std::move(hooks)));
            return made;
        };
        app = std::make_unique<OrrelinApp>(std::move(context));
        shell = dynamic_cast<ApplicationQuickDeck*>(&app->quickDeck());
        deck().setAlertRunner([this](const QuickDeckAlert& alert) {
            alerts.push_back(alert);
            return answer;
        });
    }
    ~QuickDeckTest() override {
        app.reset();
        LibraryWriter::shared().flush();
        InsertLog::flush();
        InsertLog::setEnabled(false);
    }

    QuickDeck& deck() { return shell->deck(); }
    Store& store() { return app->store(); }
    DAWInsertController& insertion() { return dynamic_cast<DAWInsertController&>(store().dawInsertion()); }
    // What the shell does when the library window comes up.
    void attach() {
        app->quickDeck().attach(store(), [this] { ++reopened; });
        settle();
    }
    void settle() { env.scheduler.advance(Scheduler::Duration::zero()); }
    // The registered hot keys of the Pro Tools choice (ids from 100 on).
    std::size_t choiceKeys() const {
        std::size_t n = 0;
        for (const auto& [registration, key] : env.simulated.hotKeys.registered)
            n += key.id >= 100;
        return n;
    }

    Plugin add(std::vector<PluginFormat> formats, std::string name) {
        Plugin plugin = testPlugin(std::move(formats), std::move(name));
        Library library = store().document().library();
        library.plugins.push_back(plugin);
        store().document().setLibrary(std::move(library));
        return plugin;
    }
    // A DAW of the simulated workspace, in front when asked.
    platform::Pid run(DAWTarget target, bool front = true) {
        const auto pid = env.simulated.workspace.start(daw::bundleID(target), daw::title(target), front);
        settle();
        return pid;
    }

    struct Replies {
        std::vector<StreamDeckResponse> answers;
        QuickDeckReply callback() {
            return [this](const StreamDeckResponse& response) { answers.push_back(response); };
        }
    };

    AppHome env;
    RecordingInsertFeedback feedback;
    std::shared_ptr<ScriptedInsertBridge> bridge;
    std::unique_ptr<OrrelinApp> app;
    ApplicationQuickDeck* shell = nullptr;
    std::vector<SteinbergEndOffer> discarded;
    std::vector<QuickDeckAlert> alerts;
    QuickDeckAlertAnswer answer{1001, false};
    int reopened = 0;
};

} // namespace qel::test
