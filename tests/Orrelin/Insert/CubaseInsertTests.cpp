// A card insert into Cubase through the application as `main` assembles it: the real MIDI Remote
// script the application installed, run by node against a fake of the MIDI Remote API, its MIDI
// through the project's JACK relay to the application's real "Orrelin Cubase" ports on a JACK
// server the test starts. The clock is the harness's: each wait of the bridge lets the script run.

#include "../Bridges/Cubase/CubaseHarness.h"
#include "AppInsertTesting.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Support/Json.h"
#include "support/cubase/SimulatedMixConsole.h"

#include <cstdio>

namespace qel::test {
namespace {

using Names = std::vector<std::string>;
// Used in braces both in the script's catalogue and in the plugin's installation; the two have to
// agree for the insert to find the plugin.
const std::string verbID = "0A1B2C3D4E5F6A7B8C9D0E1F2A3B4C5D";

// "Vocals" with these inserts (empty: a free slot) and a catalogue holding Pro Verb.
std::string scenario(const Names& inserts) {
    // Builds the JSON array's content: {"Comp", ""} becomes "Comp",null. Names are pasted in
    // without escaping, so they must not contain quotes or backslashes.
    std::string list;
    for (std::size_t i = 0; i < inserts.size(); ++i)
        list += std::string(i ? "," : "") + (inserts[i].empty() ? "null" : "\"" + inserts[i] + "\"");
    // Only one channel exists, so reading the first channel back is enough to see the result of an
    // insert.
    return "{\"host_version\":\"16.0.20\",\"channels\":[{\"name\":\"Vocals\",\"uid\":\"T-1\",\"inserts\":[" +
           list +
           "]}],\"plugins\":[{\"mPluginName\":\"Pro Verb\",\"mPluginVendor\":\"Acme Audio\","
           "\"mFormatVersion\":\"VST3\",\"mSubCategories\":\"Fx|Reverb\",\"mPluginUID\":\"{" +
           verbID + "}\"}]}";
}

// The clock drives everything here: once it holds the connection and the harness, waits in the
// bridge let the script run. Both are raw pointers, so they are set only when both sides are up
// and cleared before either goes away. The server is started per test, and each test asserts that
// it came up before opening Cubase.
class CubaseInsertTest : public AppInsertTest {
protected:
    CubaseInsertTest() {
        plugin.name = "Pro Verb";
        plugin.manufacturer = "Acme Audio";
        plugin.id = Plugin::identity(plugin.name, plugin.manufacturer);
        // The last argument is the class ID, in the same braced form as in the scenario's
        // catalogue.
        plugin.installations.emplace_back("/Library/Audio/Plug-Ins/VST3/Pro Verb.vst3", PluginFormat::vst3,
                                          "1.0", "com.acme.verb", std::vector<std::string>{"arm64"},
                                          std::nullopt, "{" + verbID + "}");
        // Cubase 16 from its bundle, so that the MixConsole moves can check the version.
        const auto plist = env.home.write("Applications/Cubase.app/Contents/Info.plist",
                                          "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>"
                                          "<key>CFBundleShortVersionString</key><string>16.0.20</string>"
                                          "</dict></plist>\n");
        // Going up twice from Info.plist, past Contents, gives Cubase.app, the bundle path the
        // running application reports. Cubase runs before the application is assembled, so it is
        // found at start rather than through a launch event.
        pid = env.simulated.workspace.start(daw::bundleID(DAWTarget::cubase), "Cubase", false,
                                            plist.parent_path().parent_path().string());
    }
    ~CubaseInsertTest() override {
        // Cleared before the application stops: stopping destroys the connection the clock points
        // to, and a wait during shutdown must no longer reach the harness.
        clock.harness = nullptr;
        clock.connection = nullptr;
        stopApp();
        // Null if the test ended before Cubase was opened. Otherwise the process is asked to quit,
        // and both the answer and the exit are awaited with a limit, so a hanging script cannot
        // block the run.
        if (harness) {
            harness->writeLine("quit");
            harness->readLine(std::chrono::seconds(5));
            harness->wait(std::chrono::seconds(5));
        }
    }

    // The application's connection opens its ports, then Cubase runs the script it installed.
    void openCubase(const Names& inserts) {
        // Only the MIDI ports are real; the other parts stay simulated because their pointers are
        // left null.
        startApp(clock, {.midiPorts = &ports});
        auto* connection = connections().cubase.get();
        ASSERT_NE(connection, nullptr);
        // Comes before the harness starts, since the command line below names the installed script
        // and the port the relay has to join.
        connection->start();
        const auto file = env.home.write("scenario.json", scenario(inserts));
        char start[64];
        // The script's time begins at the clock's current wall time, passed as seconds with six
        // decimals, so both sides count from the same moment.
        std::snprintf(start, sizeof start, "%.6f", clock.wallSeconds());
        harness = std::make_unique<LineChild>(
            "/usr/bin/node",
            std::vector<std::string>{QEL_CUBASE_HARNESS, connection->installedScript().string(),
                                     file.string(), start, QEL_MIDI_RELAY, server.name(),
                                     connection->configuration().portName()});
        // This line has to be consumed first; otherwise it would be taken for the answer to a
        // later command.
        ASSERT_EQ(harness->readLine(), "ready");
        // Attached only now that the script is ready. From here on the bridge's waits involve the
        // harness, which could not have answered earlier.
        clock.connection = connection;
        clock.harness = harness.get();
        clock.sync();
    }

    // The editor of the first insert is in front, and the one behind it is taken: Cubase offers the end.
    void offerTheEnd() {
        env.simulated.permissions.setAccessibility(true);
        // The window title tells the bridge which insert the user is looking at: the first one,
        // counted from one, on Vocals.
        env.simulated.uiScene.app(pid, daw::bundleID(DAWTarget::cubase), "Cubase")
            .window("Vocals: Ins. 1 - Comp");
        // Returns although nothing is loaded yet: a pending offer leaves the controller free, so
        // waiting for it to be idle is enough.
        insertFromCard(plugin, {"Hall"});
    }

    // Its MixConsole showing Vocals with the user's editor of the first insert in front; moves and
    // editors in the console reach the script's model.
    void showMixConsole(const Names& inserts) {
        env.simulated.permissions.setAccessibility(true);
        // The simulated console and the script each keep the inserts, so the names given here must
        // be those of the scenario, and every change in the console is passed on as a line.
        console = std::make_unique<SimulatedMixConsole>(env.simulated.uiScene, env.simulated.workspace, pid,
                                                        daw::bundleID(DAWTarget::cubase), "Vocals", inserts,
                                                        [this](const std::string& line) {
                                                            harness->writeLine(line);
                                                            // The reply is read and dropped. Left unread, it
                                                            // would be returned to the next query, such as the
                                                            // one in vocals().
                                                            harness->readLine();
                                                        });
        // Counted from zero, so this is the editor of the first insert.
        console->openEditor(0);
    }

    // Answers the pending offer with "Dazwischen" and waits for the insert to end.
    void answerBetween() {
        // Dereferenced without a check, so callers assert first that an offer is pending. It is
        // copied because the answer is the same offer with one flag changed.
        auto offer = *controller().steinbergEndRequest();
        offer.insertBetween = true;
        DAWInsertController::Options options;
        options.confirmedEnd = offer;
        controller().insert(plugin, {"Hall"}, DAWTarget::cubase, std::move(options));
        // The insert only starts with the call above; virtual time has to move until the
        // controller is free again.
        ASSERT_TRUE(waitUntil([&] {
            env.scheduler.advance(std::chrono::milliseconds(10));
            return !controller().busy();
        }));
    }

    // Asks the script's own model, so the tests see what arrived in Cubase and not what the
    // controller believes.
    Names vocals() {
        harness->writeLine("state");
        Names names;
        const auto state = json::parse(harness->readLine().value_or("{}"));
        for (const auto& slot : state.at("channels").asArray()[0].at("inserts").asArray())
            names.push_back(slot.isNull() ? "" : slot.asString());
        // Brought to exactly four entries so that expectations can be written out in full: a lone
        // "Comp" reads as "Comp" and three empty names. Slots after the fourth are cut off and
        // cannot be checked this way.
        names.resize(4);
        return names;
    }

    // The server is declared before the ports, which are built with its name, and so it also
    // outlives them.
    JackServer server;
    platform::linux_impl::JackMidiPorts ports{server.name()};
    CubaseHarnessClock clock;
    std::unique_ptr<LineChild> harness;
    platform::Pid pid = 0;
    Plugin plugin;
    std::unique_ptr<SimulatedMixConsole> console;
};

// No editor window is shown here, so there is no position to ask about: the plugin goes straight
// into the first free slot after EQ.
TEST_F(CubaseInsertTest, ACardInsertLandsAtTheEndOfTheSelectedChannel) {
    ASSERT_TRUE(server.started()) << server.log();
    openCubase({"Comp", "EQ"});
    insertFromCard(plugin, {"Hall"});
    EXPECT_TRUE(controller().succeeded()) << controller().message();
    EXPECT_EQ(vocals(), (Names{"Comp", "EQ", "Pro Verb", ""}));
}

TEST_F(CubaseInsertTest, TheEndOfferReachesTheControllerAndItsAnswerInsertsAtTheEnd) {
    ASSERT_TRUE(server.started()) << server.log();
    openCubase({"Comp", "EQ"});
    offerTheEnd();
    ASSERT_TRUE(controller().steinbergEndRequest()) << controller().message();
    // Slots count from zero: Comp is 0 and EQ is 1, so the end is 2. The chain checked next is
    // unchanged, since an offer alone loads nothing.
    EXPECT_EQ(controller().steinbergEndRequest()->slot, 2);
    EXPECT_EQ(vocals(), (Names{"Comp", "EQ", "", ""}));

    DAWInsertController::Options options;
    // Passed back as it came, without the flag for inserting between, which confirms the end.
    options.confirmedEnd = controller().steinbergEndRequest();
    controller().insert(plugin, {"Hall"}, DAWTarget::cubase, std::move(options));
    ASSERT_TRUE(waitUntil([&] {
        env.scheduler.advance(std::chrono::milliseconds(10));
        return !controller().busy();
    }));
    EXPECT_TRUE(controller().succeeded()) << controller().message();
    EXPECT_EQ(vocals(), (Names{"Comp", "EQ", "Pro Verb", ""}));
}

// With the editor of slot 0 in front, the wanted place is slot 1, which EQ occupies. One move
// takes EQ from 1 to 2, and Pro Verb then loads into the freed slot.
TEST_F(CubaseInsertTest, DazwischenMovesTheNextInsertDownInTheMixConsole) {
    ASSERT_TRUE(server.started()) << server.log();
    openCubase({"Comp", "EQ"});
    showMixConsole({"Comp", "EQ"});
    insertFromCard(plugin, {"Hall"});
    ASSERT_TRUE(controller().steinbergEndRequest()) << controller().message();
    EXPECT_EQ(controller().steinbergEndRequest()->betweenSlot, 1);
    answerBetween();
    EXPECT_TRUE(controller().succeeded()) << controller().message();
    EXPECT_EQ(vocals(), (Names{"Comp", "Pro Verb", "EQ", ""}));
    EXPECT_EQ(console->moves(), 1);
}

TEST_F(CubaseInsertTest, DazwischenRefusedByTheMixConsoleSaysSoAndLoadsNothing) {
    ASSERT_TRUE(server.started()) << server.log();
    openCubase({"Comp", "EQ"});
    showMixConsole({"Comp", "EQ"});
    // Refused before the insert, yet the offer still appears: the refusal only shows once the
    // answer makes the bridge try the move.
    console->refuseDrags();
    insertFromCard(plugin, {"Hall"});
    ASSERT_TRUE(controller().steinbergEndRequest()) << controller().message();
    answerBetween();
    EXPECT_FALSE(controller().succeeded());
    EXPECT_EQ(controller().message(),
              "Die MixConsole hat keine Verschiebung gestartet. Der bisherige Effektplatz "
              "bleibt zur Prüfung sichtbar. Vellumo hat den neuen Effekt noch nicht geladen.");
    // The move comes before the load, so a refused move leaves the chain exactly as it was.
    EXPECT_EQ(vocals(), (Names{"Comp", "EQ", "", ""}));
}

TEST_F(CubaseInsertTest, ADeclinedOfferIsSentToTheScriptToDrop) {
    ASSERT_TRUE(server.started()) << server.log();
    openCubase({"Comp", "EQ"});
    offerTheEnd();
    ASSERT_TRUE(controller().steinbergEndRequest()) << controller().message();
    // Counted before the offer is discarded, so the wait below can ask for exactly one further
    // request.
    const auto sent = connections().cubase->requestsSent();
    controller().discardSteinbergEndOffer(*controller().steinbergEndRequest(), "Einsetzen abgebrochen.");
    // The offer is gone from the controller at once, while the message to the script may take a
    // moment and is awaited.
    EXPECT_FALSE(controller().steinbergEndRequest());
    EXPECT_TRUE(waitUntil([&] { return connections().cubase->requestsSent() == sent + 1; }));
    EXPECT_EQ(vocals(), (Names{"Comp", "EQ", "", ""}));
}

TEST_F(CubaseInsertTest, QuittingCubaseClosesItsPortsAndTheNextStartOpensThem) {
    ASSERT_TRUE(server.started()) << server.log();
    openCubase({"Comp"});
    // The reference stays valid after the quit: the ports close, but the connection object remains
    // and can be started again.
    auto& connection = *connections().cubase;
    ASSERT_TRUE(connection.isConnected());
    // Has to come before the quit, or waits while disconnecting would still turn to the harness
    // for an answer.
    clock.harness = nullptr; // Cubase is gone: nothing answers any more
    env.simulated.workspace.quit(pid);
    EXPECT_TRUE(waitUntil([&] {
        env.scheduler.advance(std::chrono::milliseconds(10));
        return !connection.isConnected();
    }));
    connection.start();
    EXPECT_TRUE(connection.isConnected());
}

TEST_F(CubaseInsertTest, AFullChainIsRefusedWithItsText) {
    ASSERT_TRUE(server.started()) << server.log();
    // Fills FX0 to FX15, sixteen inserts, which leaves no free slot; the refusal must carry the
    // text for that case.
    Names full;
    for (int i = 0; i < 16; ++i)
        full.push_back("FX" + std::to_string(i));
    openCubase(full);
    insertFromCard(plugin, {"Hall"});
    EXPECT_FALSE(controller().succeeded());
    EXPECT_EQ(controller().message(), DAWInsertError::message(DAWInsertError::Kind::noFreeSlot));
}

} // namespace
} // namespace qel::test
