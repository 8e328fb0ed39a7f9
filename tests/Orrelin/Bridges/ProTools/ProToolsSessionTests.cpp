// Reading the Edit window and the selected track of a simulated Pro Tools, the diagnosis files a
// strip leaves behind, and the bounds of the insert-menu walk.

#include "PluginCore/Bridges/ProTools/ProToolsDiagnosisFiles.h"
#include "PluginCore/Insert/DAWInsertion.h"
#include "PluginCore/ProTools/DAWInsertPlanning.h"
#include "PluginCore/ProTools/ProToolsCaptureStop.h"
#include "ProToolsHarness.h"
#include "support/TempDir.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace qel::test::protools {
namespace {

using Kind = DAWInsertError::Kind;

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ProToolsSessionTest : public ::testing::Test {
protected:
    ProToolsInsertBridge::Session read() {
        return h.run([&] { return h.bridge.readSession(h.sim.uiScene.application(h.proTools.pid())); });
    }
    std::pair<Kind, std::string> readFailure() {
        try {
            read();
        } catch (const DAWInsertError& error) {
            return {error.kind(), error.what()};
        }
        ADD_FAILURE() << "the read succeeded";
        return {Kind::unavailable, ""};
    }
    ProToolsHarness h;
};

TEST_F(ProToolsSessionTest, TheSelectedTrackIsReadIntoASnapshot) {
    h.proTools.addTrack("Kick", "Mono");
    const int lead = h.proTools.addTrack("Lead Vox", "Stereo");
    h.proTools.load(lead, 1, "Pro-R");
    h.proTools.select(lead);
    h.proTools.build();
    const auto session = read();
    EXPECT_EQ(session.snapshot.trackName, "Lead Vox");
    EXPECT_EQ(session.snapshot.sessionID, "/Users/test/Pro Tools/Song/Song.ptx|Edit: Song");
    EXPECT_EQ(session.snapshot.trackID, "TrackListName1|Lead Vox - Audio Track strip|Lead Vox");
    EXPECT_EQ(session.snapshot.selectedTrackCount, 1);
    EXPECT_EQ(session.snapshot.channel, DAWChannel::stereo());
    ASSERT_EQ(session.snapshot.slots.size(), 10u);
    EXPECT_EQ(session.snapshot.slots[1], DAWSlotState::occupied("Pro-R"));
    EXPECT_EQ(session.snapshot.slots[0], DAWSlotState::empty());
    EXPECT_EQ(session.selectors.size(), 10u);
    EXPECT_EQ(session.kind, ProToolsMenuIdentity::AudioTrackKind::audio);
}

TEST_F(ProToolsSessionTest, TheEditWindowAndTheSelectionMustBeUnambiguous) {
    h.proTools.addTrack("Kick", "Mono");
    h.proTools.build();
    h.sim.uiScene.appFor(h.proTools.pid()).window("Edit: Other");
    EXPECT_EQ(readFailure().second,
              "In Pro Tools sind 2 Editfenster offen. Schliesse alle bis auf das Editfenster "
              "der Session, in die eingesetzt werden soll.");
}

TEST_F(ProToolsSessionTest, ASheetOnTheEditWindowBlocksTheRead) {
    h.proTools.addTrack("Kick", "Mono");
    h.proTools.build();
    h.sim.uiScene.builder(h.proTools.editWindow()).child("AXSheet");
    EXPECT_EQ(
        readFailure().second,
        "Im Pro-Tools-Editfenster ist ein Dialog offen. Schliesse ihn und klicke erneut auf «Einsetzen».");
}

TEST_F(ProToolsSessionTest, AMissingSlotControlLeavesAPrivateSlotDiagnosis) {
    h.proTools.addTrack("Kick", "Mono");
    h.proTools.build();
    const auto selectorC = h.sim.uiScene.find(h.proTools.pid(), "AXButton", "Insert selector C");
    ASSERT_TRUE(selectorC);
    h.sim.uiScene.remove(*selectorC);
    EXPECT_EQ(readFailure().first, Kind::unknownSlots);
    const auto folder = h.home.path() / "Library/Application Support/QELOrrelin/Diagnose";
    const std::string text = readText(folder / "pro-tools-inserts.txt");
    EXPECT_TRUE(text.starts_with("Spur: Kick\nNicht lesbar ab Insert C\nA: selector[1] «unassigned» · "
                                 "assignment[1] «unassigned»\n"))
        << text;
    EXPECT_NE(text.find("\nC: selector[0]  · assignment[1] «unassigned»\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nAssignment C komplett: "), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((folder / "pro-tools-inserts.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(ProToolsSessionOpenSelector, AnOpenSelectorReadsAsEmptyOnlyOnADSPTrack) {
    for (const bool dspMode : {true, false}) {
        SCOPED_TRACE(dspMode ? "DSP mode" : "native");
        ProToolsHarness h;
        const int track = h.proTools.addTrack("Kick", "Mono");
        h.proTools.setDSPMode(track, dspMode);
        h.proTools.build();
        const auto selector = h.sim.uiScene.find(h.proTools.pid(), "AXButton", "Insert selector A");
        ASSERT_TRUE(selector);
        h.sim.uiScene.setValue(*selector, "AXValue", AXValue("open"));
        const auto app = h.sim.uiScene.application(h.proTools.pid());
        try {
            const auto session = h.run([&] { return h.bridge.readSession(app); });
            EXPECT_TRUE(dspMode);
            EXPECT_EQ(session.snapshot.slots[0], DAWSlotState::empty());
        } catch (const DAWInsertError& error) {
            EXPECT_FALSE(dspMode);
            EXPECT_EQ(error.kind(), Kind::unknownSlots);
            EXPECT_TRUE(std::filesystem::exists(
                h.home.path() / "Library/Application Support/QELOrrelin/Diagnose" / "pro-tools-inserts.txt"));
        }
    }
}

TEST_F(ProToolsSessionTest, AnUnknownFormatLeavesTheFormatDiagnosisAndNamesIt) {
    h.proTools.addTrack("Kick", "Mono");
    h.proTools.build();
    h.sim.uiScene.remove(*h.sim.uiScene.find(h.proTools.pid(), "AXSlider", "Pan"));
    h.sim.uiScene.remove(
        *h.sim.uiScene.find(h.proTools.pid(), "AXPopUpButton", "Audio Output Path selector\nOut 1 (Mono)"));
    EXPECT_EQ(readFailure().second,
              "Vellumo erkennt das Spurenformat von «Kick» nicht eindeutig. Eine Diagnose liegt unter "
              "«~/Library/Application Support/QELOrrelin/Diagnose/pro-tools-spurformat.txt».");
    EXPECT_EQ(
        readText(h.home.path() / "Library/Application Support/QELOrrelin/Diagnose/pro-tools-spurformat.txt"),
        "Spur: Kick\nPanner: \nKennungen: name, opts\n");
}

TEST_F(ProToolsSessionTest, AHiddenBankIsReportedWithItsLabel) {
    h.proTools.addTrack("Kick", "Mono");
    h.proTools.build();
    h.sim.uiScene.remove(*h.sim.uiScene.find(h.proTools.pid(), "AXGroup", "Inserts A\u2013E"));
    try {
        read();
        ADD_FAILURE();
    } catch (const ProToolsHiddenInserts& hidden) {
        EXPECT_EQ(hidden, ProToolsHiddenInserts("Kick", {"Inserts A\u2013E"}, true));
    }
}

TEST_F(ProToolsSessionTest, AccessibilitySwitchedOffDuringTheReadIsAPermissionFailure) {
    h.proTools.addTrack("Kick", "Mono");
    h.proTools.build();
    h.sim.uiScene.fail(sim::Call::attributes, platform::AXError::apiDisabled, 1);
    EXPECT_EQ(readFailure().first, Kind::permission);
}

TEST_F(ProToolsSessionTest, APinnedTrackIsCheckedBeforeEachCaptureStep) {
    const int audio = h.proTools.addTrack("Vox", "Mono");
    const int inst = h.proTools.addTrack("Synth", "Stereo", "Inst Track");
    h.proTools.build();
    platform::RunningApp running;
    running.pid = h.proTools.pid();
    running.bundleID = daw::bundleID(DAWTarget::proTools);
    running.name = "Pro Tools";
    h.sim.workspace.start(running);
    auto captureStop = [&](auto work) -> std::string {
        try {
            h.run([&] {
                work();
                return true;
            });
        } catch (const ProToolsCaptureStop& stop) {
            return stop.what();
        }
        return "passed";
    };
    const auto app = h.sim.uiScene.application(h.proTools.pid());
    EXPECT_EQ(h.run([&] { return h.bridge.pinSelectedTrack(); }).trackName, "Vox");
    EXPECT_EQ(captureStop([&] { h.bridge.checkedSelection(app); }), "passed");

    // An instrument track is refused and the earlier pin stays.
    h.proTools.select(inst);
    EXPECT_EQ(captureStop([&] { h.bridge.pinSelectedTrack(); }),
              "Wähle eine Audio- oder Aux-Spur mit einem freien Insert am Ende.");
    ASSERT_TRUE(h.bridge.selectedCapture());
    EXPECT_EQ(h.bridge.selectedCapture()->snapshot.trackName, "Vox");
    EXPECT_EQ(captureStop([&] { h.bridge.checkedSelection(app); }),
              "Session, Spur oder Inserts haben sich geändert. Wähle die gewünschte Spur und starte den Scan "
              "erneut.");

    // Playback is reported before anything else.
    h.proTools.select(audio);
    h.proTools.setPlaying(true);
    EXPECT_EQ(captureStop([&] { h.bridge.checkedSelection(app); }),
              "Stoppe die Wiedergabe und zeige den Transport im Edit-Fenster.");
}

// The walk's bounds, on a menu that is too large and one that is too deep.
class ProToolsMenuBoundsTest : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(ProToolsMenuBoundsTest, AnOversizedMenuFailsAsAmbiguousWithinItsBudget) {
    ProToolsHarness h;
    h.proTools.fillerRows = GetParam().first;
    h.proTools.nestedFolders = GetParam().second;
    h.proTools.addTrack("Kick", "Mono");
    h.proTools.build();
    const auto plugin = aaxPlugin("Missing", "Nobody Inc");
    const double before = h.sim.time.seconds();
    const auto outcome = h.run([&]() -> std::string {
        const auto app = h.bridge.focusedApp(h.proTools.pid(), {});
        const auto session = h.bridge.readSession(app);
        const auto plan =
            DAWInsertPlanning::plan(plugin, DAWTarget::proTools, session.snapshot, {"EQ"}, std::nullopt);
        const auto menu = h.bridge.openInsertMenu(session, 0, h.proTools.pid(), {});
        try {
            h.bridge.findPath(menu, plugin, plan, {DAWInsertVariant::native}, true);
        } catch (const DAWInsertError& error) {
            return error.what();
        }
        return "found";
    });
    EXPECT_EQ(outcome, DAWInsertError::message(Kind::ambiguous));
    EXPECT_LE(h.bridge.lastVisited(), 6000);
    EXPECT_LT(h.sim.time.seconds() - before, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Bounds, ProToolsMenuBoundsTest,
                         ::testing::Values(std::pair{6100, 0}, // more than 6000 nodes
                                           std::pair{0, 8}));  // a row deeper than 13

TEST(ProToolsMenuBounds, AMenuJustWithinTheBoundsIsWalkedToTheEnd) {
    ProToolsHarness h;
    h.proTools.fillerRows = 5900;
    h.proTools.nestedFolders = 5;
    h.proTools.offersSearch = false;
    h.proTools.addTrack("Kick", "Mono");
    h.proTools.build();
    EXPECT_EQ(h.failure(aaxPlugin("Missing", "Nobody Inc")).second,
              "«Missing» steht in Pro Tools nicht im Insert-Menü für «Kick» (Mono). Manche Plugins gibt es "
              "dort nur "
              "als AudioSuite oder nur für ein anderes Kanalformat. Der Slot blieb unverändert.");
    EXPECT_GT(h.bridge.lastVisited(), 5900);
    EXPECT_FALSE(h.proTools.menuOpen());
}

} // namespace
} // namespace qel::test::protools
