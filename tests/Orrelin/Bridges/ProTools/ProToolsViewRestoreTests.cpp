// The user's view around a Pro Tools insert: everything prepared for the insert is put back after
// success and after each failure, a plug-in editor in front stays the anchor, a stopped playback is
// told, and the delayed restore after a variant probe runs once, in virtual time, unless a new
// schedule, an immediate restore or the next operation comes first.

#include "PluginCore/Insert/InsertLog.h"
#include "ProToolsHarness.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

namespace qel::test::protools {
namespace {

using Kind = DAWInsertError::Kind;
using Transport = ProToolsProjectImport::InsertContext::Transport;

class ProToolsViewRestoreTest : public ::testing::Test {
protected:
    ProToolsViewRestoreTest() {
        InsertLog::setDirectory(logs.path());
        InsertLog::setClock(h.sim.clock);
        InsertLog::setEnabled(true);
        track = h.proTools.addTrack("Lead Vox", "Stereo");
    }
    ~ProToolsViewRestoreTest() override { InsertLog::setEnabled(false); }

    std::vector<std::string> logged(const std::string& source) {
        // The shortcut for a track the scripting service named is only a diagnosis.
        return loggedMessages(logs.path(), source, "PTSL: ");
    }

    // What the user sees of the Edit window, in one line.
    std::string view() {
        std::ostringstream out;
        for (const char* name : {"Track List", "Inserts A-E", "Inserts F-J", "I/O"})
            out << name << "=" << h.proTools.viewShown(name) << " ";
        for (int i = 0; i < tracks; ++i)
            out << h.proTools.track(i).name << ":" << h.proTools.track(i).height << " ";
        out << "scroll=" << h.proTools.scrollOffset() << " playing=" << h.proTools.playing()
            << " popup=" << h.proTools.heightPopupOpen() << " windows=";
        for (const auto& title : h.proTools.windowTitles())
            out << title << "/";
        return out.str();
    }

    TempDir logs;
    ProToolsHarness h;
    Plugin proQ = aaxPlugin("Pro-Q 3", "FabFilter");
    int track = 0;
    int tracks = 1;
};

// Everything the preparation may change at once: a track scrolled out of the track area and too
// low for its inserts, the Track List and two insert views off, the Mix window over the Edit
// window, playback running.
class ProToolsUserViewTest : public ProToolsViewRestoreTest {
protected:
    ProToolsUserViewTest() {
        for (int i = 1; i < 10; ++i)
            h.proTools.addTrack("Track " + std::to_string(i), "Stereo");
        tracks = 10;
        far = 8;
        h.proTools.select(far);
        h.proTools.setHeight(far, "small");
        h.proTools.setHeight(2, "large");
        for (const char* name : {"Track List", "Inserts A-E", "I/O"})
            h.proTools.setView(name, false);
        h.proTools.build();
        h.proTools.showMix();
        h.proTools.setPlaying(true);
    }
    int far = 0;
};

TEST_F(ProToolsUserViewTest, AfterASuccessfulInsertTheViewIsWhatItWas) {
    const std::string before = view();
    h.insert(proQ);
    EXPECT_EQ(h.proTools.slotNames(far)[0], "Pro-Q 3");
    EXPECT_EQ(view(), before);
    EXPECT_TRUE(h.bridge.viewChanges().empty());
    EXPECT_FALSE(h.bridge.resumePlayback());
    const auto changes = logged("Pro Tools Ansicht");
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.front(), "Editfenster für den Insert nach vorne geholt");
    EXPECT_EQ(changes.back(), "Ansicht wiederhergestellt");
    EXPECT_NE(std::find(changes.begin(), changes.end(), "«Track 8» für die Spurhöhe ins Bild gescrollt"),
              changes.end());
}

struct FailureCase {
    const char* name;
    std::function<void(ProToolsHarness&)> arrange;
    std::string plugin = "Pro-Q 3";
    bool searchLeftOpen = false;
};

class ProToolsUserViewFailureTest : public ProToolsUserViewTest,
                                    public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ProToolsUserViewFailureTest, AfterTheFailureTheViewIsWhatItWasAndNothingWasInserted) {
    const auto& c = GetParam();
    c.arrange(h);
    const std::string before = view();
    EXPECT_ANY_THROW(h.insert(aaxPlugin(c.plugin, "FabFilter")));
    h.proTools.afterScroll = nullptr;
    EXPECT_EQ(view(), before);
    EXPECT_EQ(h.proTools.slotNames(far), (std::array<std::string, 10>{}));
    EXPECT_TRUE(h.bridge.viewChanges().empty());
    // An ambiguous name is left to the user in Pro Tools' search.
    EXPECT_EQ(h.proTools.menuOpen(), c.searchLeftOpen);
    EXPECT_EQ(h.proTools.searchOpen(), c.searchLeftOpen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProToolsUserViewFailureTest,
    ::testing::Values(
        FailureCase{"Recording", [](ProToolsHarness& h) { h.proTools.setRecording(true); }},
        FailureCase{"PlugInNotInTheMenu", [](ProToolsHarness&) {}, "Nowhere EQ", true},
        FailureCase{"MenuNeverOpens", [](ProToolsHarness& h) { h.proTools.menuDelay = 100; }},
        FailureCase{"PressDoesNotTake", [](ProToolsHarness& h) { h.proTools.ignoresPress = true; }},
        FailureCase{"HeightMenuUnusable", [](ProToolsHarness& h) { h.proTools.heightMenuBroken = true; }},
        FailureCase{"AnotherApplicationDuringTheScroll",
                    [](ProToolsHarness& h) {
                        h.proTools.afterScroll = [](SimulatedUiScene& scene) { scene.bringToFront(900); };
                    }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ProToolsViewRestoreTest, AStoppedPlaybackIsToldOnceAndARefusalOrAStoppedTransportTellsNothing) {
    std::vector<std::string> notices;
    h.bridge.setPlaybackNotice([&](const std::string& text) { notices.push_back(text); });
    h.proTools.build();
    h.insert(proQ);
    EXPECT_TRUE(notices.empty());

    h.proTools.setPlaying(true);
    h.insert(proQ);
    EXPECT_EQ(notices, std::vector<std::string>{"Wiedergabe gestoppt · Plugin wird eingesetzt …"});
    EXPECT_TRUE(h.proTools.playing());

    h.proTools.setRecording(true);
    EXPECT_EQ(h.failure(proQ).first, Kind::unavailable);
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(ProToolsViewRestoreTest, AnUncertainServiceRefusesAsUnclearEvenWhenTheButtonsShowARecording) {
    h.proTools.build();
    h.proTools.setRecording(true);
    try {
        h.run([&] {
            h.bridge.stopPlaybackForInsert(h.sim.uiScene.application(h.proTools.pid()), Transport::uncertain,
                                           {});
            return true;
        });
        ADD_FAILURE() << "the guard let the insert go ahead";
    } catch (const DAWInsertError& error) {
        EXPECT_EQ(
            std::string(error.what()),
            "Der Aufnahmestatus ist nicht eindeutig. Stoppe den Transport in Pro Tools und klicke erneut.");
    }
    EXPECT_TRUE(logged("Pro Tools Transport").empty());
    EXPECT_EQ(h.proTools.stopPresses(), 0);
}

struct AnchorCase {
    const char* name;
    bool editorFields = false;
    std::vector<std::string> logged;
};

class ProToolsAnchorTest : public ProToolsViewRestoreTest,
                           public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(ProToolsAnchorTest, AFocusedPlugInEditorStaysInFrontWhenTheEditWindowComesForward) {
    const auto& c = GetParam();
    h.proTools.build();
    h.proTools.showMix();
    auto editor = h.proTools.window("Plug-in: Lead Vox - EQ3", {900, 300, 400, 300});
    if (c.editorFields) {
        editor.child("AXStaticText").identifier("Trck").value(AXValue(std::string("Lead Vox")));
        editor.child("AXStaticText").identifier("Numb").value(AXValue(std::string("a")));
        editor.popUpButton("Plugin Selector\nPackage: AAX Native").value(AXValue(std::string("EQ3")));
    }
    const Element app = h.sim.uiScene.application(h.proTools.pid());
    h.run([&] { return h.bridge.focusedApp(h.proTools.pid(), {}); });
    const auto focused = h.sim.uiScene.attribute(app, "AXFocusedWindow");
    ASSERT_TRUE(focused);
    const auto title = h.sim.uiScene.attribute(*focused->get<Element>(), "AXTitle");
    EXPECT_EQ(*title->get<std::string>(), c.editorFields ? "Plug-in: Lead Vox - EQ3" : "Edit: Song");
    EXPECT_EQ(h.proTools.windowTitles(), (std::vector<std::string>{"Edit: Song", "Mix: Song"}));
    EXPECT_EQ(logged("Pro Tools Ansicht"), c.logged);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProToolsAnchorTest,
                         ::testing::Values(AnchorCase{"Editor",
                                                      true,
                                                      {"Pluginfenster bleibt als Anker fokussiert",
                                                       "Editfenster für den Insert nach vorne geholt"}},
                                           AnchorCase{"WindowWithoutEditorFields",
                                                      false,
                                                      {"Editfenster für den Insert nach vorne geholt"}}),
                         [](const auto& param) { return std::string(param.param.name); });

// The bridge's queue in the application: one worker for the calls and for the delayed restore.
class ProToolsDelayedRestoreTest : public ProToolsViewRestoreTest {
protected:
    ProToolsDelayedRestoreTest() {
        // The application's timer in virtual time: it hands the restore to the bridge's queue.
        h.bridge.setTimer(
            [this](platform::Clock::Duration delay, std::stop_token stop, std::function<void()> fire) {
                h.sim.time.schedule(delay, "delayed view restore", [this, stop, fire] {
                    if (!stop.stop_requested() && queue)
                        queue->post(fire);
                });
            });
        h.proTools.setView("Inserts A-E", false);
        h.proTools.build();
    }
    ~ProToolsDelayedRestoreTest() override { queue.reset(); }

    template <typename Work> void call(Work work) {
        bool done = false;
        queue->post([&] {
            work();
            h.sim.time.change([&] { done = true; });
        });
        ASSERT_TRUE(h.sim.time.runUntil([&] { return done; }, std::chrono::seconds(1000)));
    }
    void prepare() {
        call([&] { h.bridge.focusedApp(h.proTools.pid(), {}); });
        ASSERT_TRUE(h.proTools.viewShown("Inserts A-E"));
    }
    void schedule() {
        call([&] { h.bridge.scheduleViewRestore(h.proTools.pid()); });
    }
    // Virtual seconds on the bridge's queue, as a call that waits that long; a restore handed
    // in meanwhile has run when it returns.
    void wait(double seconds) {
        call([&] {
            h.sim.time.sleep(std::chrono::duration_cast<platform::Clock::Duration>(
                std::chrono::duration<double>(seconds)));
        });
        call([] {});
    }
    // The virtual time at which the delayed restore has put the view back.
    double untilRestored() {
        EXPECT_TRUE(h.sim.time.runUntil([&] { return !h.proTools.viewShown("Inserts A-E"); },
                                        std::chrono::seconds(200)));
        return h.sim.time.seconds();
    }
    long restores() {
        const auto view = logged("Pro Tools Ansicht");
        return std::count(view.begin(), view.end(), "Ansicht wiederhergestellt");
    }

    std::unique_ptr<sim::SerialQueue> queue = std::make_unique<sim::SerialQueue>(h.sim.time, "pro tools");
};

TEST_F(ProToolsDelayedRestoreTest, TheScheduledRestoreRunsOnceAfterItsDelay) {
    prepare();
    const double scheduled = h.sim.time.seconds();
    schedule();
    EXPECT_TRUE(h.bridge.viewRestorePending());
    wait(89);
    EXPECT_TRUE(h.proTools.viewShown("Inserts A-E"));
    const double restored = untilRestored();
    EXPECT_GE(restored - scheduled, 90);
    EXPECT_LT(restored - scheduled, 92);
    wait(300);
    EXPECT_EQ(restores(), 1);
    EXPECT_FALSE(h.bridge.viewRestorePending());
    EXPECT_TRUE(h.bridge.viewChanges().empty());
}

TEST_F(ProToolsDelayedRestoreTest, ASecondScheduleReplacesTheFirst) {
    prepare();
    const double first = h.sim.time.seconds();
    schedule();
    wait(30);
    schedule();
    // Past the first one's time the view is still prepared.
    wait(first + 95 - h.sim.time.seconds());
    EXPECT_TRUE(h.proTools.viewShown("Inserts A-E"));
    const double restored = untilRestored();
    EXPECT_GE(restored - first, 120);
    EXPECT_LT(restored - first, 122);
    wait(300);
    EXPECT_EQ(restores(), 1);
}

TEST_F(ProToolsDelayedRestoreTest, AnImmediateRestoreOrTheNextOperationCancelsTheDelayedOne) {
    // Nothing to restore: nothing is scheduled.
    schedule();
    EXPECT_FALSE(h.bridge.viewRestorePending());

    prepare();
    schedule();
    call([&] { h.bridge.restoreView(h.proTools.pid()); });
    EXPECT_FALSE(h.proTools.viewShown("Inserts A-E"));
    EXPECT_FALSE(h.bridge.viewRestorePending());
    // A view prepared again is not undone by the cancelled restore.
    prepare();
    wait(200);
    EXPECT_TRUE(h.proTools.viewShown("Inserts A-E"));
    EXPECT_EQ(restores(), 1);

    // The next operation on Pro Tools keeps the journal and drops the schedule.
    schedule();
    prepare();
    EXPECT_FALSE(h.bridge.viewRestorePending());
    wait(200);
    EXPECT_TRUE(h.proTools.viewShown("Inserts A-E"));
    EXPECT_EQ(h.bridge.viewChanges().size(), 1u);
    call([&] { h.bridge.restoreView(h.proTools.pid()); });
    EXPECT_FALSE(h.proTools.viewShown("Inserts A-E"));
    EXPECT_EQ(restores(), 2);
}

} // namespace
} // namespace qel::test::protools
