// The Reason bridge end to end against the simulated Reason: its windows are read from pictures and
// its recogniser from their text annotations; the assertions are on the chains the simulated song
// holds afterwards. Waits run on a simulated clock.

#include "Orrelin/Bridges/Reason/ReasonInsertBridge.h"
#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Insert/ChainInsertFailure.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/InsertLog.h"
#include "support/SimulatedClock.h"
#include "support/SimulatedPermissions.h"
#include "support/SimulatedWorkspace.h"
#include "support/TempDir.h"
#include "support/logic/SceneWorkspace.h"
#include "support/reason/SimulatedReason.h"
#include "support/sim/SimulatedTextRecognizer.h"
#include "support/sim/VirtualTime.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace qel {
namespace {

using K = DAWInsertError::Kind;
using Names = std::vector<std::string>;
using Device = test::reason::SimulatedReason::Device;

// Builds a plug-in with a single VST3 installation. The id is computed while both arguments still
// hold their text; after the moves the path has to be made from p.name, since name is moved-from.
Plugin vst3(std::string name, std::string maker) {
    Plugin p;
    p.id = Plugin::identity(name, maker);
    p.name = std::move(name);
    p.manufacturer = std::move(maker);
    p.installations.push_back(
        Installation("/vst3/" + p.name + ".vst3", PluginFormat::vst3, "1", "com.x", {}));
    return p;
}

// The test's clock with a hook on every sleep (to cancel or change Reason at a chosen wait).
class HookedClock final : public platform::Clock {
public:
    MonotonicTime now() const override { return inner.now(); }
    WallTime wallNow() const override { return inner.wallNow(); }
    bool sleep(Duration duration, std::stop_token stop = {}) override {
        // The hook runs before the inner sleep, so a stop it requests is already visible to that
        // same sleep through the token.
        if (onSleep)
            onSleep(duration);
        return inner.sleep(duration, stop);
    }
    test::SimulatedClock inner;
    std::function<void(Duration)> onSleep;
};

// Held as a std::string so that comparing it with what() compares the text and not two pointers.
const std::string mixerMessage = ReasonVisualState::mixerMessage;

class ReasonBridgeTest : public ::testing::Test {
protected:
    // Leaves the host in a state where an insert succeeds once a channel exists: running, in
    // front, both permissions granted, three effects on offer. A test then takes one condition
    // away, which gives its refusal a single cause.
    ReasonBridgeTest() {
        // The bridge judges the version by this file inside the bundle that app.bundlePath names,
        // so a test can change the version of the running host by writing it again.
        bundle.write("Reason.app/Contents/Info.plist", infoPlist(test::reason::SimulatedReason::version));
        platform::RunningApp app;
        app.pid = pid;
        app.bundleID = "se.propellerheads.reason";
        app.bundlePath = (bundle / "Reason.app").string();
        app.name = "Reason";
        app.finishedLaunching = true;
        simulatedWorkspace.start(app, true);
        permissions.setAccessibility(true);
        permissions.setScreenCapture(true);
        scene.bringToFront(pid);
        reason.offer("FabFilter", "Pro-Q 3");
        reason.offer("FabFilter", "Pro-C 2");
        reason.offer("Acme", "Delay");
        // The log is process-wide state and not a member, so each test points it at its own folder
        // and clock before switching it on.
        InsertLog::setDirectory(logFolder.path());
        InsertLog::setClock(clock.inner);
        InsertLog::setEnabled(true);
    }
    // Flushing comes first because the log folder and the clock are members and go away right
    // after this body; entries still waiting then would have neither.
    ~ReasonBridgeTest() override {
        InsertLog::flush();
        InsertLog::setEnabled(false);
    }

    static std::string infoPlist(const std::string& version) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>CFBundleIdentifier</key><string>se.propellerheads.reason</string>"
               "<key>CFBundleShortVersionString</key><string>" +
               version + "</string></dict></plist>\n";
    }

    DAWInsertPlan insert(const Plugin& plugin = vst3("Pro-Q 3", "FabFilter"), std::stop_token stop = {}) {
        return bridge.insert(plugin, {"EQ"}, DAWTarget::reason, pid, stop);
    }
    // The error an insert ends with.
    DAWInsertError failure(const Plugin& plugin = vst3("Pro-Q 3", "FabFilter")) {
        try {
            insert(plugin);
        } catch (const DAWInsertError& e) {
            return e;
        }
        // Reached when nothing was thrown. The returned error only lets the test run on; its kind
        // may happen to match an expectation, but the failure recorded here still fails the test.
        ADD_FAILURE() << "the insert succeeded";
        return DAWInsertError(K::changed);
    }
    // Flushes first, so that entries logged just before are in the file when it is read. If no
    // file was written, the text is empty.
    std::vector<InsertLog::Entry> log() {
        InsertLog::flush();
        std::ifstream file(logFolder.path() / InsertLog::fileName);
        std::stringstream text;
        text << file.rdbuf();
        return InsertLog::decode(text.str());
    }
    static Device device(const std::string& name, const std::string& vendor = "Acme") {
        return {name, vendor, true, {90, 90, 110, 255}};
    }
    static std::vector<Device> devices(const Names& names) {
        std::vector<Device> out;
        int k = 0;
        // Gives the cards different red values, 70, 100, 130 and so on, because the bridge tells
        // devices apart by their pictures. Seven names reach 250; an eighth would wrap around to
        // 24, which is still a different colour.
        for (const auto& n : names)
            out.push_back({n, "Acme", true, {std::uint8_t(70 + 30 * k++), 90, 110, 255}});
        return out;
    }
    // The user marks a card in the rack of the selected channel and leaves the rack in front.
    void markCard(int card) {
        // The rack has to be showing before a card in it can be marked, and it gets the focus last
        // so that the bridge finds it in front.
        reason.showRack();
        reason.markCard(card);
        reason.focusRack();
    }

    const platform::Pid pid = 4242;
    HookedClock clock;
    // The scene runs on its own virtual time, apart from the clock that the bridge sleeps on.
    // Hooks on that clock therefore see the bridge's waits and not the scene's.
    test::sim::VirtualTime sceneTime;
    test::sim::SimulatedUiScene scene{sceneTime};
    test::SimulatedWorkspace simulatedWorkspace;
    test::logic::SceneWorkspace workspace{simulatedWorkspace, scene};
    test::SimulatedPermissions permissions{clock};
    test::sim::SimulatedTextRecognizer recognizer;
    test::TempDir bundle;
    test::TempDir logFolder;
    test::reason::SimulatedReason reason{scene, pid};
    // Counts the menu windows a test has built, to give each a title of its own.
    int menus = 0;
    // Declared last, so the services it is built from exist before it and are destroyed after it.
    ReasonInsertBridge bridge{{clock, workspace, scene, permissions, recognizer}};
};

TEST_F(ReasonBridgeTest, AnEffectGoesIntoAnEmptyChainThroughTheCreateMenu) {
    const int bass = reason.addChannel("Bass");
    const int drums = reason.addChannel("Drums");
    // Selects the second channel, so an insert that simply took the first strip would show up in
    // the bass channel.
    reason.select(drums);
    const auto plan = insert();
    EXPECT_EQ(reason.devices(drums), (Names{"Pro-Q 3"}));
    EXPECT_TRUE(reason.devices(bass).empty());
    EXPECT_EQ(plan.slotIndex, 0);
    EXPECT_EQ(plan.shiftedEffectCount, 0);
    EXPECT_EQ(plan.menuName, "Pro-Q 3");
    EXPECT_EQ(plan.snapshot.trackName, "Drums");
    // The id joins the strip's left edge and the name, so two channels with the same name still
    // have different ids.
    EXPECT_EQ(plan.snapshot.trackID, std::to_string(test::reason::stripLeft(drums)) + ":Drums");
    EXPECT_EQ(plan.snapshot.sessionID, std::to_string(reason.mixerWindow()));
    // The snapshot shows the chain as it was before the insert: an empty chain is one free slot.
    ASSERT_EQ(plan.snapshot.slots.size(), 1u);
    EXPECT_EQ(plan.snapshot.slots[0], DAWSlotState::empty());
}

TEST_F(ReasonBridgeTest, AnEffectGoesDirectlyAfterTheMarkedCard) {
    const int drums = reason.addChannel("Drums", devices({"Comp", "Gate", "Verb"}));
    // Cards count from 0, so this marks Gate. The new effect takes slot 2, directly behind it, and
    // Verb is the one effect that moves.
    markCard(1);
    const auto plan = insert();
    EXPECT_EQ(reason.devices(drums), (Names{"Comp", "Gate", "Pro-Q 3", "Verb"}));
    EXPECT_EQ(plan.slotIndex, 2);
    EXPECT_EQ(plan.shiftedEffectCount, 1);
    // Three occupied slots and the free one at the end, still without the new effect, since the
    // plan describes the chain it was made for.
    EXPECT_EQ(plan.snapshot.slots,
              (std::vector<DAWSlotState>{DAWSlotState::occupied("Comp"), DAWSlotState::occupied("Gate"),
                                         DAWSlotState::occupied("Verb"), DAWSlotState::empty()}));
}

TEST_F(ReasonBridgeTest, TheFifthEffectIsTheLastAChannelTakes) {
    const int drums = reason.addChannel("Drums", devices({"A", "B", "C", "D"}));
    // Slots count from 0, so slot 4 is the fifth and last place. The next insert must be refused.
    EXPECT_EQ(insert().slotIndex, 4);
    EXPECT_EQ(reason.devices(drums), (Names{"A", "B", "C", "D", "Pro-Q 3"}));
    const auto refused = failure(vst3("Pro-C 2", "FabFilter"));
    EXPECT_STREQ(refused.what(),
                 "«Drums» hat schon 5 Insert-Effekte. Vellumo kann in Reason bis zu fünf Effekte "
                 "pro Kanal prüfen und setzt deshalb keinen weiteren ein.");
    // Counts what the simulated host really took in: the first insert and not the refused one.
    EXPECT_EQ(reason.inserts(), 1);
}

TEST_F(ReasonBridgeTest, ChecksBeforeReasonIsTouched) {
    reason.addChannel("Drums");
    Plugin au = vst3("Echo", "Acme");
    // With an Audio Unit as its single installation the plug-in has no VST3 for the host to load.
    au.installations = {Installation("/au/Echo.component", PluginFormat::au, "1", "com.x", {})};
    EXPECT_EQ(failure(au).kind(), K::incompatible);
    try {
        // Calls the bridge directly, because the helper above always passes an EQ category.
        bridge.insert(vst3("Synth", "Acme"), {"Instrument"}, DAWTarget::reason, pid);
        ADD_FAILURE();
    } catch (const DAWInsertError& e) {
        EXPECT_EQ(e.kind(), K::unsupportedKind);
    }
    // The order of these two steps matters. Screen capture goes first and is named by itself; when
    // accessibility goes as well, both are missing and the accessibility error has to win.
    permissions.setScreenCapture(false);
    EXPECT_EQ(failure().kind(), K::reasonScreenRecording);
    permissions.setAccessibility(false);
    EXPECT_EQ(failure().kind(), K::permission);
    EXPECT_EQ(reason.inserts(), 0);
}

TEST_F(ReasonBridgeTest, OnlyTheSupportedBuildIsDriven) {
    reason.addChannel("Drums");
    bundle.write("Reason.app/Contents/Info.plist", infoPlist("14.1d100 build 20458"));
    EXPECT_STREQ(failure().what(), "Die Reason-Vorschau unterstützt Reason 14.1.0 (Build 20457).");
    // Restores the supported version, so the refusal that follows can only come from the process
    // id, which belongs to no running host.
    bundle.write("Reason.app/Contents/Info.plist", infoPlist(test::reason::SimulatedReason::version));
    try {
        bridge.insert(vst3("Pro-Q 3", "FabFilter"), {"EQ"}, DAWTarget::reason, pid + 1);
        ADD_FAILURE();
    } catch (const DAWInsertError& e) {
        EXPECT_STREQ(e.what(), ReasonInsertBridge::versionMessage);
    }
    EXPECT_EQ(reason.inserts(), 0);
}

TEST_F(ReasonBridgeTest, AnOpenDialogIsRefusedEvenWithTheMixerVisible) {
    reason.addChannel("Drums");
    // The channel and mixer are as in a successful insert, so the dialog alone causes the refusal.
    // Its text tells the user what to close.
    reason.showDialog("Preferences", "AXSystemDialog");
    EXPECT_STREQ(failure().what(),
                 "Reason zeigt ein Dialogfenster. Schliesse es zuerst und klicke dann erneut.");
    EXPECT_EQ(reason.inserts(), 0);
}

TEST_F(ReasonBridgeTest, WindowTitlesThatGiveNoSongAndMixerAreRefused) {
    reason.addChannel("Drums");
    // One more title that is neither the song nor its mixer makes the set unusable;
    // SongAndMixerTitles below checks the same rule on bare titles.
    scene.appFor(pid).window("Other", {300, 700, 600, 300});
    EXPECT_EQ(failure().what(), mixerMessage);
}

TEST_F(ReasonBridgeTest, AnEffectMissingFromTheRacksMenuClosesTheMenuAgain) {
    const int drums = reason.addChannel("Drums", devices({"Comp", "Gate"}));
    markCard(0);
    // The effect was never offered to the simulated host, so the search fails with the menu
    // already open. The bridge has to close it again and leave the chain as it was.
    EXPECT_EQ(failure(vst3("Saturn 2", "FabFilter")).kind(), K::pluginNotFound);
    EXPECT_FALSE(reason.rackMenuOpen());
    EXPECT_EQ(reason.devices(drums), (Names{"Comp", "Gate"}));
}

TEST_F(ReasonBridgeTest, AChangedFaceplateBetweenMarkingAndReadingRejectsTheMarking) {
    const int drums = reason.addChannel("Drums", devices({"Comp", "Gate", "Verb"}));
    markCard(1);
    // Set after markCard(), so the opening it waits for is one the bridge causes itself. The done
    // flag limits the repaint to the first such opening.
    reason.onEvent = [&, done = false](test::reason::SimulatedReason& r, const std::string& event) mutable {
        if (event == "rack opened" && !done) {
            done = true;
            // Repaints Verb, not the marked Gate: one changed neighbour is enough to make the
            // place of the marking doubtful, and the bridge then inserts nothing.
            r.repaint(drums, 2, {200, 200, 30, 255});
        }
    };
    EXPECT_STREQ(failure().what(), ReasonInsertBridge::markedCardMessage);
    EXPECT_EQ(reason.devices(drums), (Names{"Comp", "Gate", "Verb"}));
    const auto entries = log();
    ASSERT_EQ(entries.size(), 1u);
    // The user gets the general message about the marked card, while the log holds the precise
    // reason as an ignored entry.
    EXPECT_EQ(entries[0].source, "Reason Diagnose");
    EXPECT_EQ(entries[0].outcome, InsertOutcome::ignored);
    EXPECT_EQ(entries[0].message, "Markierung abgelehnt: Karte keinem Platz zugeordnet");
}

TEST_F(ReasonBridgeTest, AMarkingOfAnotherChannelIsRejected) {
    const int drums = reason.addChannel("Drums", devices({"Comp"}));
    reason.addChannel("Bass", devices({"Amp"}));
    markCard(0);
    // The rack label belongs to another channel than the one the mixer's name field reads.
    reason.setRackLabel(drums, "Drums", "Bass");
    EXPECT_STREQ(failure().what(), ReasonInsertBridge::markedCardMessage);
    const auto entries = log();
    ASSERT_EQ(entries.size(), 1u);
    // Same message to the user as for a changed faceplate, but another reason in the log. That
    // entry is what tells the two refusals apart.
    EXPECT_EQ(entries[0].message, "Markierung abgelehnt: Spurname im Rack passt nicht");
}

TEST_F(ReasonBridgeTest, AShortenedRackNameIsConfirmedThroughBothNameFields) {
    const int vocals = reason.addChannel("Lead Vocals", devices({"Comp"}));
    // The label shows just "Lead Voc" while the mixer has "Lead Vocals". A shortened label is no
    // mismatch as long as the full names agree, so the insert goes ahead.
    reason.setRackLabel(vocals, "Lead Voc");
    EXPECT_EQ(insert().slotIndex, 1);
    EXPECT_EQ(reason.devices(vocals), (Names{"Comp", "Pro-Q 3"}));
}

TEST_F(ReasonBridgeTest, AShortenedRackNameThatReadsOtherwiseCannotBeVerified) {
    const int vocals = reason.addChannel("Lead Vocals", devices({"Comp"}));
    // The same short label, but the name behind it now reads "Lead Vocals 2". The visible part
    // fits both channels, so the bridge must go by the full name and leave the chain alone.
    reason.setRackLabel(vocals, "Lead Voc", "Lead Vocals 2");
    EXPECT_EQ(failure().kind(), K::changed);
    EXPECT_EQ(reason.devices(vocals), (Names{"Comp"}));
}

TEST_F(ReasonBridgeTest, AChainCutOffAtTheBottomIsScrolledIntoViewAndLogged) {
    const int drums = reason.addChannel("Drums", devices({"A"}));
    // One card's group runs 23 rows past the bottom; with the new card it runs further.
    reason.setRackTop(352);
    reason.setRackHeight(600);
    EXPECT_EQ(insert().slotIndex, 1);
    EXPECT_EQ(reason.devices(drums), (Names{"A", "Pro-Q 3"}));
    // 180 is three times the 60 that a single scrollRackDown() moves, as the test of the held
    // mouse button shows.
    EXPECT_EQ(reason.rackScroll(), 180);
    const auto entries = log();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].source, "Reason Ansicht");
    EXPECT_EQ(entries[0].message, "Rack nach unten gescrollt, um die ganze Kette zu lesen");
}

TEST_F(ReasonBridgeTest, AnOldDeviceThatLooksDifferentAfterTheInsertLeavesItUnconfirmed) {
    const int drums = reason.addChannel("Drums", devices({"Comp", "Gate"}));
    // Once the new device is in, the first card gets another look, as if the user had changed it
    // at that moment.
    reason.onEvent = [&](test::reason::SimulatedReason& r, const std::string& event) {
        if (event == "inserted") {
            r.onEvent = nullptr;
            r.repaint(drums, 0, {250, 250, 250, 255});
        }
    };
    // The insert did take place, yet the old cards no longer match what was read before it. The
    // bridge may claim neither success nor an untouched chain, so it reports unconfirmed and
    // leaves the device where it is.
    EXPECT_EQ(failure().kind(), K::unconfirmed);
    EXPECT_EQ(reason.devices(drums), (Names{"Comp", "Gate", "Pro-Q 3"}));
}

TEST_F(ReasonBridgeTest, CancellingDuringTheSettleWaitLeavesTheInsertUnconfirmed) {
    const int drums = reason.addChannel("Drums");
    std::stop_source stop;
    clock.onSleep = [&](platform::Clock::Duration d) {
        // Picks the settle wait by its length of 700 ms. If the bridge waited for another time
        // there, nothing would cancel and the ADD_FAILURE below would report it.
        if (d == std::chrono::milliseconds(700))
            stop.request_stop();
    };
    try {
        insert(vst3("Pro-Q 3", "FabFilter"), stop.get_token());
        ADD_FAILURE();
    } catch (const DAWInsertError& e) {
        // At this wait the device is already in the chain, so a plain cancellation would wrongly
        // suggest that nothing had happened.
        EXPECT_EQ(e.kind(), K::unconfirmed);
    }
    EXPECT_EQ(reason.devices(drums), (Names{"Pro-Q 3"}));
}

TEST_F(ReasonBridgeTest, CancellingDuringAFocusWaitIsACancellation) {
    reason.addChannel("Drums");
    // The rack stays in front of the mixer: raising the mixer fails.
    reason.showRack();
    // Makes the accessibility action fail, so the mixer cannot come to the front and the bridge
    // keeps waiting for the focus.
    scene.fail(test::sim::Call::perform, platform::AXError::cannotComplete, -1);
    std::stop_source stop;
    clock.onSleep = [&](platform::Clock::Duration d) {
        // Picks the focus wait by its length of 65 ms, which comes before anything is inserted.
        if (d == std::chrono::milliseconds(65))
            stop.request_stop();
    };
    // Unlike the cancelled settle wait above, nothing has changed yet, so this is reported as a
    // cancellation and not as a DAWInsertError.
    EXPECT_THROW(insert(vst3("Pro-Q 3", "FabFilter"), stop.get_token()), CancellationError);
    EXPECT_EQ(reason.inserts(), 0);
}

TEST_F(ReasonBridgeTest, AChainFollowsItsOwnEffects) {
    const int drums = reason.addChannel("Drums", devices({"Comp"}));
    const auto plan = bridge.insertChain({{vst3("Pro-Q 3", "FabFilter"), {"EQ"}},
                                          {vst3("Pro-C 2", "FabFilter"), {"Dynamik"}},
                                          {vst3("Delay", "Acme"), {"Delay"}}},
                                         pid);
    // The returned plan is that of the last effect. With Comp in slot 0, the three new ones take
    // slots 1, 2 and 3.
    EXPECT_EQ(plan.slotIndex, 3);
    EXPECT_EQ(reason.devices(drums), (Names{"Comp", "Pro-Q 3", "Pro-C 2", "Delay"}));
}

TEST_F(ReasonBridgeTest, AChainAfterAMarkedCardKeepsItsOrderBeforeTheLaterCards) {
    const int drums = reason.addChannel("Drums", devices({"Comp", "Gate", "Verb"}));
    markCard(0);
    const auto plan = bridge.insertChain(
        {{vst3("Pro-Q 3", "FabFilter"), {"EQ"}}, {vst3("Pro-C 2", "FabFilter"), {"Dynamik"}}}, pid);
    // The second effect goes behind the first and not behind the marked card again, which would
    // reverse the two. Its plan therefore has slot 2, with Gate and Verb as the two effects
    // shifted.
    EXPECT_EQ(plan.slotIndex, 2);
    EXPECT_EQ(plan.shiftedEffectCount, 2);
    EXPECT_EQ(reason.devices(drums), (Names{"Comp", "Pro-Q 3", "Pro-C 2", "Gate", "Verb"}));
}

TEST_F(ReasonBridgeTest, AChainStopsAtTheFirstEffectThatFails) {
    const int drums = reason.addChannel("Drums", devices({"Comp"}));
    try {
        bridge.insertChain({{vst3("Pro-Q 3", "FabFilter"), {"EQ"}}, {vst3("Missing", "Nobody"), {"EQ"}}},
                           pid);
        ADD_FAILURE();
    } catch (const ChainInsertFailure& f) {
        // One of two was inserted before the failure. Effects already in place are not taken out
        // again, so the exception has to say how far the chain got and which effect stopped it.
        EXPECT_EQ(f.inserted, 1);
        EXPECT_EQ(f.total, 2);
        EXPECT_EQ(f.effect, "Missing");
    }
    EXPECT_EQ(reason.devices(drums), (Names{"Comp", "Pro-Q 3"}));
    // An empty chain is an error and not a success without work.
    EXPECT_THROW(bridge.insertChain({}, pid), DAWInsertError);
}

TEST_F(ReasonBridgeTest, TheMasterSectionAppendsThroughItsRack) {
    reason.addChannel("Drums");
    // The one existing device takes slot 0, so the appended effect must report slot 1 and stand
    // second in the master section.
    reason.addMasterDevice(device("Limiter"));
    reason.selectMaster();
    const auto plan = insert();
    EXPECT_EQ(plan.slotIndex, 1);
    ASSERT_EQ(reason.masterDevices().size(), 2u);
    EXPECT_EQ(reason.masterDevices()[1].name, "Pro-Q 3");
}

TEST_F(ReasonBridgeTest, ReadingANameRefusesWhileTheUserHoldsAModifier) {
    reason.addChannel("Drums");
    const auto ax = scene.application(pid);
    const auto window = bridge.identify(*scene.find(pid, "AXWindow", "Demo"), pid, {});
    ASSERT_TRUE(window);
    // A point on the first channel's strip in screen coordinates: the window's origin plus the
    // strip's offset inside it.
    const platform::Point field{test::reason::SimulatedReason::mixerFrame.x + test::reason::stripLeft(0) + 31,
                                test::reason::SimulatedReason::mixerFrame.y + 333 + 36};
    // Reading succeeds with the very same arguments first, so the later refusal is due to the held
    // Shift key.
    EXPECT_EQ(bridge.readName(field, *window, ax, {}), "Drums");
    scene.holdModifiers(platform::ModifierFlag::shift);
    try {
        bridge.readName(field, *window, ax, {});
        ADD_FAILURE();
    } catch (const DAWInsertError& e) {
        EXPECT_EQ(e.kind(), K::changed);
    }
}

TEST_F(ReasonBridgeTest, WindowServicesRefuseWhatTheUserChanged) {
    reason.addChannel("Drums");
    const auto ax = scene.application(pid);
    const auto mixerElement = *scene.find(pid, "AXWindow", "Demo");
    const auto mixer = bridge.identify(mixerElement, pid, {});
    ASSERT_TRUE(mixer);
    // Turns a call into the kind of error it ends with, or nullopt when it returns normally. Other
    // exceptions pass through and fail the test.
    auto kind = [](auto&& f) {
        try {
            f();
        } catch (const DAWInsertError& e) {
            return std::optional(e.kind());
        }
        return std::optional<K>();
    };

    // Captures of windows at the smallest width.
    for (const double width : {579.0, 580.0}) {
        // Each window needs its own title, because identify() gives up when two windows share one,
        // as the end of this test shows.
        const std::string title = "Width " + std::to_string(int(width));
        scene.appFor(pid).window(title, {0, 700, width, 300});
        const auto window = bridge.identify(*scene.find(pid, "AXWindow", title), pid, {});
        ASSERT_TRUE(window);
        EXPECT_EQ(kind([&] { bridge.capture(*window, {}); }),
                  width < 580 ? std::optional(K::changed) : std::nullopt);
    }

    // The strip read before is no longer the selected one: nothing is clicked.
    ReasonVisualState::Mixer other =
        ReasonVisualState::mixer(bridge.capture(*mixer, {}).image, {recognizer, {}});
    other.name = "Bass";
    // Brings the mixer to the front, so that a lost focus cannot be the reason for the refusal.
    scene.raise(reason.mixerWindow());
    EXPECT_EQ(kind([&] { bridge.openSelectedChain(*mixer, other, ax, {}); }), K::changed);
    EXPECT_FALSE(reason.rackWindow());

    // No rack to close; two of them cannot be closed.
    EXPECT_EQ(kind([&] { bridge.closeRack(*mixer, ax, {}); }), std::nullopt);
    scene.appFor(pid).window("Demo (Rack)", {0, 0, 600, 400});
    scene.appFor(pid).window("Demo (Rack)", {0, 0, 600, 400});
    EXPECT_EQ(kind([&] { bridge.closeRack(*mixer, ax, {}); }), std::optional(K::unavailable));

    // A sheet in the focused window.
    scene.raise(reason.mixerWindow());
    // Passes with the mixer focused, which shows that the sheet added next is what changes the
    // result.
    EXPECT_EQ(kind([&] { bridge.ensureFocused(*mixer, ax); }), std::nullopt);
    scene.builder(mixerElement).child("AXSheet");
    EXPECT_EQ(kind([&] { bridge.ensureFocused(*mixer, ax); }), K::changed);

    // Two windows of Reason with one title identify as nothing.
    scene.appFor(pid).window("Demo", {0, 0, 700, 400});
    EXPECT_FALSE(bridge.identify(mixerElement, pid, {}));
}

TEST_F(ReasonBridgeTest, TheEffectMenuItemIsTheOneVST3EntryOfThePlugInsMaker) {
    // Builds a menu of the form Effect Devices, then maker, then effect, and returns the elements
    // below it as the bridge collects them. The counter keeps the window titles apart.
    auto menu = [&](const std::vector<std::pair<std::string, std::string>>& entries) {
        auto root =
            scene.appFor(pid).window("Menus " + std::to_string(++menus), {0, 0, 600, 400}).child("AXMenu");
        auto vendors = root.menuItem("Effect Devices").child("AXMenu");
        for (const auto& [vendor, title] : entries)
            vendors.menuItem(vendor).child("AXMenu").menuItem(title).action("AXPress");
        return bridge.elements(root, "AXChildren");
    };
    auto plan = [] {
        DAWInsertPlan p;
        p.pluginName = p.menuName = "Pro-Q 3";
        p.manufacturer = "FabFilter";
        return p;
    }();
    // The suffix marks the format and belongs to the menu entry; the name handed back is without
    // it.
    EXPECT_EQ(bridge.effectMenuItem(plan, menu({{"FabFilter", "Pro-Q 3 (VST3)"}})).second, "Pro-Q 3");
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;
        K kind;
    };
    // Two makers with the same entry are ambiguous although one of them is the plug-in's own. A
    // single entry of another maker, or one without the suffix, counts as not found.
    for (const Case& c :
         {Case{"two makers", {{"FabFilter", "Pro-Q 3 (VST3)"}, {"Other", "Pro-Q 3 (VST3)"}}, K::ambiguous},
          Case{"other maker", {{"Other", "Pro-Q 3 (VST3)"}}, K::pluginNotFound},
          Case{"no suffix", {{"FabFilter", "Pro-Q 3"}}, K::pluginNotFound}}) {
        try {
            bridge.effectMenuItem(plan, menu(c.entries));
            ADD_FAILURE() << c.what;
        } catch (const DAWInsertError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.what;
        }
    }
}

TEST_F(ReasonBridgeTest, TheRackIsNotScrolledWhileTheUserHoldsTheMouseButton) {
    reason.addChannel("Drums", devices({"A"}));
    reason.showRack();
    const auto rack = bridge.identify(*scene.find(pid, "AXWindow", "Demo (Rack)"), pid, {});
    ASSERT_TRUE(rack);
    const auto frame = bridge.capture(*rack, {}).frame;
    platform::MouseEvent down;
    down.kind = platform::MouseEvent::Kind::down;
    down.at = {5, 5};
    scene.post(down);
    // With the button down the call returns without scrolling and without an error, so the user's
    // drag is not disturbed.
    bridge.scrollRackDown(*rack, frame);
    EXPECT_EQ(reason.rackScroll(), 0);
    // The same event is posted again as a release, and the identical call then moves the rack by
    // one step of 60.
    down.kind = platform::MouseEvent::Kind::up;
    scene.post(down);
    bridge.scrollRackDown(*rack, frame);
    EXPECT_EQ(reason.rackScroll(), 60);
}

TEST(ReasonMixerTitlesTest, SongAndMixerTitles) {
    using Pair = std::optional<std::pair<std::string, std::string>>;
    struct Case {
        std::vector<std::string> titles;
        Pair result;
    };
    // The order of the titles does not matter, and a lone title serves as both song and mixer. An
    // empty title, an unrelated one or a third one gives no result, since guessing could drive the
    // wrong window.
    for (const Case& c : {Case{{"S", "S (Main Mixer)"}, Pair{{"S", "S (Main Mixer)"}}},
                          Case{{"S (Hauptmixer)", "S"}, Pair{{"S", "S (Hauptmixer)"}}},
                          Case{{"Demo", "Other"}, std::nullopt}, Case{{""}, std::nullopt},
                          Case{{"S"}, Pair{{"S", "S"}}}, Case{{"A", "A (Main Mixer)", "B"}, std::nullopt}})
        EXPECT_EQ(ReasonInsertBridge::mixerTitles(c.titles), c.result) << c.titles.front();
}

} // namespace
} // namespace qel
