// The application's insert controller as `main` assembles it, over the simulated platform: the
// running DAWs of the workspace reach the card and the inspector, the platform's permissions are
// asked at each request, every outcome is a line of the insert log, and the installed DAWs are read
// from the application folders.

#include "../App/AppTesting.h"
#include "Orrelin/App/OrrelinApp.h"
#include "Orrelin/Bridges/Cubase/CubaseConnection.h"
#include "Orrelin/Bridges/FLStudio/FLStudioConnection.h"
#include "Orrelin/Insert/DAWInsertController.h"
#include "Orrelin/PluginInspector/InspectorHeader.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "PluginCore/Insert/InsertLog.h"
#include "PluginCore/Support/Files.h"
#include "support/FakeApplicationBundle.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace qel::test {
namespace {

// This fixture assembles the application in its constructor, so a test changes permissions,
// folders and running DAWs underneath an application that already exists. It therefore sees
// whether the application picks up each change or asks for the state again.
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
        // The identity is built from the same name and manufacturer that are set below, and a test
        // compares it with the plugin ID that the progress reports.
        plugin.id = Plugin::identity("Comp X", "Acme");
        plugin.name = "Comp X";
        plugin.manufacturer = "Acme";
        // The plugin is installed as an Audio Unit and as AAX. AAX is the format Pro Tools loads,
        // so the Pro Tools tests depend on the second installation.
        plugin.installations.push_back(Installation("/Library/Audio/Plug-Ins/Components/Comp X.component",
                                                    PluginFormat::au, "1.0", "com.acme.compx", {"arm64"}));
        plugin.installations.push_back(
            Installation("/Library/Application Support/Avid/Audio/Plug-Ins/Comp X.aaxplugin",
                         PluginFormat::aax, "1.0", "com.acme.compx", {"arm64"}));
    }
    ~ApplicationInsertTest() override {
        // The application goes first, so nothing of it can queue more work while the writer and
        // the log are flushed. The log is switched on and off through static calls, so it is
        // turned off here and does not stay on for later tests in the same process.
        app.reset();
        LibraryWriter::shared().flush();
        InsertLog::flush();
        InsertLog::setEnabled(false);
    }

    // Looked up through the application on each call, because a test may replace the application;
    // a reference kept from before would dangle.
    InsertController& insertion() { return app->store().dawInsertion(); }
    // The watch refreshes after the workspace's callout, on the UI thread.
    void settle() { env.scheduler.advance(Scheduler::Duration::zero()); }
    // Returns without waiting. A refusal given at once can be read straight after it, while an
    // insert that reaches a bridge has to be awaited by the test.
    void insertFromCard() {
        insertion().insertFromArtwork({plugin},
                                      [](const Plugin&) { return std::vector<std::string>{"Dynamik"}; });
    }
    std::vector<InsertLog::Entry> logEntries() {
        // Flushed first, so that lines still on their way to the file are part of what is read.
        InsertLog::flush();
        std::ifstream file(app->store().document().directory() / InsertLog::fileName);
        std::stringstream text;
        // If the file was never written, the stream yields nothing and the decoder gets an empty
        // text.
        text << file.rdbuf();
        return InsertLog::decode(text.str());
    }

    // Declared before the application, and so destroyed after it: the application is built on the
    // settings, scheduler and simulated platform held here.
    AppHome env;
    std::unique_ptr<OrrelinApp> app;
    Plugin plugin;
};

TEST_F(ApplicationInsertTest, WithNoDAWRunningTheCardAndTheInspectorSayWhatToOpen) {
    // The store only exposes the controller interface. The cast proves that the application put
    // the DAW controller behind it.
    auto* controller = dynamic_cast<DAWInsertController*>(&insertion());
    ASSERT_NE(controller, nullptr);

    // Nothing is advanced between this call and the checks: with no DAW running, the refusal is
    // complete when the call returns.
    insertion().insertFromArtwork({plugin},
                                  [](const Plugin&) { return std::vector<std::string>{"Dynamik"}; });
    EXPECT_EQ(insertion().progress().message, "Öffne eine DAW, um «Comp X» einzusetzen.");
    EXPECT_EQ(insertion().progress().pluginID, plugin.id);
    EXPECT_FALSE(insertion().progress().busy);

    // The inspector offers its Pro Tools slots only while Pro Tools runs; a slot insert says so.
    EXPECT_FALSE(ProToolsSlotMenu::of(app->store(), plugin, {"Dynamik"}));
    // Chosen although no menu is offered, which shows that the choice checks for Pro Tools itself
    // and does not rely on the menu being hidden.
    ProToolsSlotMenu::choose(app->store(), plugin, {"Dynamik"}, ProToolsInsertSlot::b);
    EXPECT_EQ(insertion().progress().message,
              "Öffne Pro Tools, lade ein Projekt und wähle genau eine Spur aus.");
}

// Covers a refusal that comes before any bridge work: the controller is free again at once, and
// Pro Tools is not brought to the front.
TEST_F(ApplicationInsertTest, ARunningProToolsWithoutAccessibilityGetsThePermissionRefusalAndOneLogLine) {
    // The log is switched on before the insert so that its outcome is recorded; the destructor
    // switches it off again.
    InsertLog::setClock(env.simulated.clock);
    InsertLog::setEnabled(true);
    // Withdrawn after the application was assembled, so the refusal below can only come from
    // asking at the time of the request.
    env.simulated.permissions.setAccessibility(false);
    env.simulated.workspace.start(daw::bundleID(DAWTarget::proTools), "Pro Tools");
    // Without this step the watch would not yet have taken in the started DAW, and the insert
    // would end with the text for no running DAW.
    settle();
    ASSERT_TRUE(ProToolsSlotMenu::of(app->store(), plugin, {"Dynamik"}))
        << "the inspector sees Pro Tools run";

    insertFromCard();
    auto& controller = dynamic_cast<DAWInsertController&>(insertion());
    EXPECT_TRUE(controller.needsPermission());
    EXPECT_EQ(insertion().progress().message, DAWInsertError::message(DAWInsertError::Kind::permission));
    EXPECT_FALSE(insertion().progress().busy);
    EXPECT_TRUE(env.simulated.workspace.activations.empty());

    const auto entries = logEntries();
    // Asserted rather than expected, because the checks below index the first entry.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].outcome, InsertOutcome::failed);
    EXPECT_EQ(entries[0].source, "Insert");
    EXPECT_EQ(entries[0].plugin, "Comp X");
    EXPECT_EQ(entries[0].message, DAWInsertError::message(DAWInsertError::Kind::permission));
}

TEST_F(ApplicationInsertTest, WithAccessibilityAProToolsWithoutAnEditWindowSaysSoAndAQuitDAWIsNotOpenAgain) {
    env.simulated.permissions.setAccessibility(true);
    // The pid is kept because quitting further down needs it to name the same process.
    const platform::Pid proTools =
        env.simulated.workspace.start(daw::bundleID(DAWTarget::proTools), "Pro Tools");
    settle();
    auto& controller = dynamic_cast<DAWInsertController&>(insertion());
    EXPECT_EQ(controller.availability().running, std::set<DAWTarget>{DAWTarget::proTools});

    insertFromCard();
    // The bridge works on Pro Tools' own queue; this Pro Tools shows no window at all.
    EXPECT_TRUE(waitUntil([&] {
        // The result comes from another queue, so real time has to pass, while the scheduler must
        // still be run to deliver it on the UI thread. A zero step does that without moving
        // virtual time.
        settle();
        return !insertion().progress().busy;
    }));
    // Tells this failure apart from the permission refusal: the request got past that check and
    // failed for lack of a window.
    EXPECT_FALSE(controller.needsPermission());
    EXPECT_EQ(insertion().progress().message, "Öffne das Editfenster der gewünschten Pro-Tools-Session. Dort "
                                              "liest Vellumo die ausgewählte Spur und ihre Inserts A–J.");

    // After the quit the availability, the slot menu and the card must all agree again that
    // nothing runs, and the card's text is the one from before any DAW was started.
    env.simulated.workspace.quit(proTools);
    settle();
    EXPECT_TRUE(controller.availability().running.empty());
    EXPECT_FALSE(ProToolsSlotMenu::of(app->store(), plugin, {"Dynamik"}));
    insertFromCard();
    EXPECT_EQ(insertion().progress().message, "Öffne eine DAW, um «Comp X» einzusetzen.");
}

// Of the two bundles only REAPER may be counted, although its identifier carries an extra ending;
// Notes shows that an unrelated application is left out.
TEST_F(ApplicationInsertTest, TheLibraryWindowFindsADAWBundleInTheApplicationFolder) {
    const auto applications = env.home / "Applications";
    std::filesystem::create_directories(applications);
    makeApplicationBundle(applications, "REAPER", "com.cockos.reaper.test", FakeExecutable::script);
    makeApplicationBundle(applications, "Notes", "com.example.notes", FakeExecutable::script);
    // Set before the window opens, so that the reading of installed DAWs which follows already
    // finds this folder.
    env.simulated.applicationLocator.folders = {applications};

    app->openWindow(AppWindows::mainID);
    env.scheduler.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(app->store().hosts().installedDAWs(), std::set<DAWTarget>{DAWTarget::reaper});
}

TEST_F(ApplicationInsertTest, TheLaunchBringsAnOutdatedCubaseScriptUpToThisVersionInTheBackground) {
    // Cubase was connected before, by an older version whose script is still installed.
    const auto locations = CubaseConnection::Locations::standard();
    // The shipped script is dereferenced below to work out the expected text, so the test cannot
    // go on without it.
    ASSERT_TRUE(locations.script);
    // A second connection on the same simulated parts, used only to learn the paths and the
    // configuration. It is not started here, so the update has to come from the application.
    CubaseConnection cubase(DAWTarget::cubase,
                            {env.simulated.clock, env.simulated.midiNetwork, env.simulated.workspace,
                             env.simulated.uiScene, env.simulated.permissions},
                            locations);
    std::filesystem::create_directories(cubase.directory());
    const auto installed = cubase.installedScript();
    std::filesystem::create_directories(installed.parent_path());
    files::writeAtomically(installed, "// an older script\n");
    // The expected text is the shipped script with the configuration filled in, not the raw file,
    // so the installed copy must match both.
    const auto wanted = cubase.configuration().script(files::readWhole(*locations.script));

    app->openWindow(AppWindows::mainID);
    // The script is replaced in the background, so the loop polls the file and advances virtual
    // time in small steps until the texts are equal.
    EXPECT_TRUE(waitUntil([&] {
        env.scheduler.advance(std::chrono::milliseconds(10));
        return files::readWhole(installed) == wanted;
    }));
}

// Launches twice on the same home folder. The bridge folder, created by the test in between, is
// what marks the bridge as used.
TEST_F(ApplicationInsertTest, TheLaunchOpensTheFLStudioPortOnlyWhenTheBridgeWasUsedBefore) {
    app->openWindow(AppWindows::mainID);
    env.scheduler.advance(std::chrono::milliseconds(100));
    EXPECT_TRUE(env.simulated.midiNetwork.clients().empty()) << "never used: no port of its own";
    // The first application must be gone and its writes finished before the second is built on the
    // same settings and library.
    app.reset();
    LibraryWriter::shared().flush();

    std::filesystem::create_directories(FLStudioConnection::Locations::standard().bridgeFolder());
    app = std::make_unique<OrrelinApp>(OrrelinApp::Context{env.simulated.platform(),
                                                           env.scheduler,
                                                           LibraryWriter::shared(),
                                                           env.settings,
                                                           env.library(),
                                                           {},
                                                           std::make_unique<RecordingQuickDeck>()});
    app->openWindow(AppWindows::mainID);
    EXPECT_TRUE(waitUntil([&] {
        env.scheduler.advance(std::chrono::milliseconds(10));
        return !env.simulated.midiNetwork.clients().empty();
    }));
}

} // namespace
} // namespace qel::test
