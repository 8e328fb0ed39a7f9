// The application's insert controller as `main` assembles it, over the simulated platform: with no
// DAW running the card and the inspector say so, and a running DAW meets the permission check.

#include "../App/AppTesting.h"
#include "Orrelin/App/OrrelinApp.h"
#include "Orrelin/Insert/DAWInsertController.h"
#include "Orrelin/PluginInspector/InspectorHeader.h"
#include "Orrelin/Store/Store.h"

#include <gtest/gtest.h>

namespace qel::test {
namespace {

class ApplicationInsertTest : public ::testing::Test {
protected:
    ApplicationInsertTest() {
        app = std::make_unique<OrrelinApp>(OrrelinApp::Context{env.simulated.platform(),
                                                               env.scheduler,
                                                               LibraryWriter::shared(),
                                                               env.settings,
                                                               env.library(),
                                                               {},
                                                               std::make_unique<RecordingQuickDeck>()});
        plugin.id = Plugin::identity("Comp X", "Acme");
        plugin.name = "Comp X";
        plugin.manufacturer = "Acme";
        plugin.installations.push_back(Installation("/Library/Audio/Plug-Ins/Components/Comp X.component",
                                                    PluginFormat::au, "1.0", "com.acme.compx", {"arm64"}));
        plugin.installations.push_back(
            Installation("/Library/Application Support/Avid/Audio/Plug-Ins/Comp X.aaxplugin",
                         PluginFormat::aax, "1.0", "com.acme.compx", {"arm64"}));
    }
    ~ApplicationInsertTest() override {
        app.reset();
        LibraryWriter::shared().flush();
    }

    InsertController& insertion() { return app->store().dawInsertion(); }

    AppHome env;
    std::unique_ptr<OrrelinApp> app;
    Plugin plugin;
};

TEST_F(ApplicationInsertTest, WithNoDAWRunningTheCardAndTheInspectorSayWhatToOpen) {
    auto* controller = dynamic_cast<DAWInsertController*>(&insertion());
    ASSERT_NE(controller, nullptr);

    insertion().insertFromArtwork({plugin},
                                  [](const Plugin&) { return std::vector<std::string>{"Dynamik"}; });
    EXPECT_EQ(insertion().progress().message, "Öffne eine DAW, um «Comp X» einzusetzen.");
    EXPECT_EQ(insertion().progress().pluginID, plugin.id);
    EXPECT_FALSE(insertion().progress().busy);

    // The inspector offers its Pro Tools slots only while Pro Tools runs; a slot insert says so.
    EXPECT_FALSE(ProToolsSlotMenu::of(app->store(), plugin, {"Dynamik"}));
    ProToolsSlotMenu::choose(app->store(), plugin, {"Dynamik"}, ProToolsInsertSlot::b);
    EXPECT_EQ(insertion().progress().message,
              "Öffne Pro Tools, lade ein Projekt und wähle genau eine Spur aus.");
}

TEST_F(ApplicationInsertTest, ARunningProToolsMeetsTheAccessibilityCheckThisPlatformNeverPasses) {
    env.simulated.workspace.start(daw::bundleID(DAWTarget::proTools), "Pro Tools");
    auto& controller = dynamic_cast<DAWInsertController&>(insertion());
    controller.insert(plugin, {"Dynamik"}, DAWTarget::proTools, DAWInsertController::Options{});
    EXPECT_TRUE(controller.needsPermission());
    EXPECT_EQ(controller.message(), DAWInsertError::message(DAWInsertError::Kind::permission));
    EXPECT_FALSE(controller.busy());
    EXPECT_TRUE(env.simulated.workspace.activations.empty());
}

} // namespace
} // namespace qel::test
