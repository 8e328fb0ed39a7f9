// The Digital Performer bridge end to end: the real bridge over a real TCP connection to a fake DP on
// 127.0.0.1, with DP's Mixing Board and effects windows as a simulated scene that shares the fake's
// tracks and slots. Waits run on a simulated clock.

#include "Orrelin/Bridges/DigitalPerformer/DigitalPerformerInsertBridge.h"
#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Insert/ChainInsertFailure.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Support/Text.h"
#include "support/SimulatedClock.h"
#include "support/SimulatedPermissions.h"
#include "support/SimulatedWorkspace.h"
#include "support/TempDir.h"
#include "support/dp/FakeDigitalPerformer.h"
#include "support/sim/SimulatedTextRecognizer.h"
#include "support/sim/SimulatedUiScene.h"
#include "support/sim/VirtualTime.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace qel {
namespace {

namespace fs = std::filesystem;
using Fault = test::FakeDigitalPerformer::Fault;
using K = DAWInsertError::Kind;
using platform::Point;
using platform::Rect;

Plugin au(std::string name) {
    Plugin p;
    p.id = Plugin::identity(name, "Acme");
    p.name = std::move(name);
    p.manufacturer = "Acme";
    p.installations.push_back(
        Installation("/au/" + p.name + ".component", PluginFormat::au, "1", "com.acme", {}));
    return p;
}

std::vector<std::string> names(const DAWTrackSnapshot& s) {
    std::vector<std::string> out;
    for (const auto& slot : s.slots)
        out.push_back(slot.name);
    return out;
}

class DigitalPerformerBridgeTest : public ::testing::Test {
protected:
    test::SimulatedClock clock;
    test::sim::VirtualTime sceneTime;
    test::sim::SimulatedUiScene scene{sceneTime};
    test::SimulatedWorkspace workspace;
    test::SimulatedPermissions permissions{clock};
    test::sim::SimulatedTextRecognizer recognizer;
    test::TempDir library;
    test::FakeDigitalPerformer dp;
    platform::Pid pid = 0;
    // The OSC read time-out: a bound for a hung fake, not a measure of a quick one (a read returns
    // as soon as the fake answers, however loaded the machine). Tests of the time-out set their own.
    double timeout = 120.0;

    void SetUp() override {
        pid = workspace.start(std::string(test::FakeDigitalPerformer::bundleID), "Digital Performer", true);
        permissions.setAccessibility(true);
        permissions.setScreenCapture(true);
        scene.setDisplays({{1, Rect{0, 0, 1920, 1080}, 1.0}});
        dp.change([](auto& m) {
            m.tracks = {{"Drums", false, {"Kick", "", "", ""}}, {"Bass", true, {"Comp", "", "", ""}}};
            m.entries = {"AU: Delay (stereo)", "AU: Verb (mono)", "VST: Echo (stereo)", "AU: Gate (mono)",
                         "AU: Echo (stereo)"};
        });
    }
    void build() { dp.buildScene(scene, pid); }
    DigitalPerformerInsertBridge bridge() {
        return DigitalPerformerInsertBridge({clock, workspace, scene, permissions, recognizer},
                                            {library.path(), dp.port(), timeout});
    }
    DAWInsertPlan insert(const std::string& name = "Echo") {
        return bridge().insert(au(name), {}, DAWTarget::digitalPerformer, pid);
    }
    std::string failure(const std::function<void()>& f) {
        try {
            f();
        } catch (const DAWInsertError& e) {
            return e.kind() == K::unavailable ? std::string(e.what())
                                              : "kind " + std::to_string(int(e.kind()));
        } catch (const std::exception& e) {
            return std::string("other: ") + e.what();
        }
        return "no error";
    }
    std::string insertFailure(const std::string& name = "Echo") {
        return failure([&] { insert(name); });
    }
    static std::string kind(K k) { return "kind " + std::to_string(int(k)); }
    // What DP received once it has served every connection to its end.
    int count(const std::string& address) {
        dp.waitIdle();
        auto list = dp.received();
        return int(std::count(list.begin(), list.end(), address));
    }
    // The effects window of Bass, over the Mixing Board's insert rows.
    std::string effectsWindow(const std::string& header = "Insert A", const std::string& track = "Bass") {
        dp.openEffectsWindow("Effects: Seq-1: " + track, Rect{300, 70, 400, 260}, header);
        return "Effects: Seq-1: " + track;
    }
    int lists() {
        dp.waitIdle();
        return dp.openLists();
    }
    std::optional<Point> windowOrigin(const std::string& title) {
        for (const auto& w : DigitalPerformerMixingBoard::windows(scene, pid))
            if (w.title == title)
                return Point{w.frame.x, w.frame.y};
        return std::nullopt;
    }
};

TEST_F(DigitalPerformerBridgeTest, InsertsBehindTheLastInsertOfTheSelectedTrack) {
    build();
    const auto plan = insert();
    EXPECT_EQ(plan.slotIndex, 1);
    EXPECT_EQ(plan.slotLabel(), "B");
    EXPECT_EQ(plan.shiftedEffectCount, 0);
    EXPECT_EQ(plan.menuName, "AU: Echo (stereo)");
    EXPECT_EQ(plan.snapshot.sessionID, std::to_string(pid) + ":Seq-1");
    EXPECT_EQ(plan.snapshot.trackID, "1");
    EXPECT_EQ(plan.snapshot.trackName, "Bass");
    EXPECT_EQ(plan.snapshot.slots,
              (std::vector<DAWSlotState>{DAWSlotState::occupied("Comp"), DAWSlotState::occupied("Echo"),
                                         DAWSlotState::empty(), DAWSlotState::empty()}));
    EXPECT_EQ(dp.slots(1), (std::vector<std::string>{"Comp", "Echo", "", ""}));
    EXPECT_EQ(lists(), 0);

    const std::vector<std::string> slotReads{"/TrackList/1/InsertList/Get",
                                             "/TrackList/1/InsertList/0/EffectSelList/Get_Name",
                                             "/TrackList/1/InsertList/1/EffectSelList/Get_Name",
                                             "/TrackList/1/InsertList/2/EffectSelList/Get_Name",
                                             "/TrackList/1/InsertList/3/EffectSelList/Get_Name"};
    std::vector<std::string> expected{"/API_Version/Get",
                                      "/ModalDialogUp/Get",
                                      "/PlayChunk/Get_Name",
                                      "/Get_ChunkChangeCount",
                                      "/TrackList/Get",
                                      "/TrackList/0/Name/Get_Name",
                                      "/TrackList/1/Name/Get_Name",
                                      "/TrackList/0/Selected/Get",
                                      "/TrackList/1/Selected/Get"};
    expected.insert(expected.end(), slotReads.begin(), slotReads.end());
    expected.push_back("/TrackList/1/InsertList/1/EffectSelList/Get_NewSelList");
    expected.push_back("/Get_ChunkChangeCount");
    expected.insert(expected.end(), slotReads.begin(), slotReads.end());
    expected.push_back("/TrackList/1/Name/Get_Name");
    expected.push_back("/SelList_Set");
    expected.push_back("/SelList_Delete");
    expected.insert(expected.end(), slotReads.begin(), slotReads.end());
    dp.waitIdle();
    EXPECT_EQ(dp.received(), expected);
    const auto set = dp.receivedMessages()[expected.size() - slotReads.size() - 2];
    EXPECT_EQ(set.arguments, (std::vector<dposc::Value>{dposc::Value::int32(17), dposc::Value::int32(4)}));
    EXPECT_EQ(dp.connections(), 1);
}

TEST_F(DigitalPerformerBridgeTest, PlacesByTheSlotsAndTheSelection) {
    build();
    dp.change([](auto& m) { m.tracks[1].slots = {"Comp", "EQ", "", "Verb"}; });
    EXPECT_EQ(insert().slotIndex, 2) << "no slot follows the last occupied one";

    dp.change([](auto& m) { m.tracks[1].slots = {"Comp", "EQ", "Gate", "Verb"}; });
    EXPECT_EQ(insertFailure(),
              "«Bass» hat keinen freien Insert-Platz. Zeige im Mixing Board mehr Insert-Zeilen "
              "an oder entferne einen Effekt.");
    // Fifteen occupied slots before the first free one: the shared planning refuses.
    dp.change([](auto& m) {
        m.tracks[1].slots.assign(16, "FX");
        m.tracks[1].slots[15] = "";
    });
    EXPECT_EQ(insertFailure(), kind(K::noFreeSlot));
    EXPECT_EQ(count("/SelList_Set"), 1) << "nothing committed after the first insert";

    dp.change([](auto& m) { m.tracks[1].selected = false; });
    EXPECT_EQ(insertFailure(),
              "Wähle in Digital Performer eine Spur aus. Vellumo setzt den Effekt am Ende ihrer "
              "Inserts ein.");
    dp.change([](auto& m) { m.tracks = {{"A", true, {""}}, {"B", true, {""}}, {"C", true, {""}}}; });
    EXPECT_EQ(insertFailure(),
              "In Digital Performer sind 3 Spuren ausgewählt. Wähle genau eine Spur oder öffne "
              "das Effektfenster des Inserts, hinter dem du einsetzen möchtest.");
    dp.change([](auto& m) { m.tracks.clear(); });
    EXPECT_EQ(insertFailure(), "Öffne in Digital Performer ein Projekt mit mindestens einer Spur.");
    dp.change([](auto& m) { m.tracks = {{"Solo", true, {}}}; });
    EXPECT_EQ(insertFailure(),
              "Digital Performer meldet für «Solo» keine Insert-Plätze. Zeige im Mixing Board den "
              "Insert-Bereich an und versuche es erneut.");
    dp.change([](auto& m) { m.tracks = {{"Solo", true, std::vector<std::string>(65, "")}}; });
    EXPECT_EQ(insertFailure(), kind(K::unknownSlots));
}

TEST_F(DigitalPerformerBridgeTest, RefusesBeforeTalkingOrWhenDPIsNotReady) {
    build();
    EXPECT_EQ(failure([&] { bridge().insert(au("Echo"), {}, DAWTarget::reaper, pid); }),
              kind(K::unsupportedKind));
    Plugin vst = au("Echo");
    vst.installations = {Installation("/vst3/Echo.vst3", PluginFormat::vst3, "1", "com.acme", {})};
    EXPECT_EQ(failure([&] { bridge().insert(vst, {}, DAWTarget::digitalPerformer, pid); }),
              kind(K::incompatible));
    EXPECT_EQ(failure([&] { bridge().insert(au("Echo"), {"Instrument"}, DAWTarget::digitalPerformer, pid); }),
              kind(K::unsupportedKind));
    EXPECT_EQ(failure([&] { bridge().insert(au("Echo"), {}, DAWTarget::digitalPerformer, pid + 1); }),
              kind(K::changed));
    EXPECT_EQ(dp.connections(), 0) << "no OSC request before these checks";

    const std::string unreachable = "Vellumo erreicht Digital Performer nicht. Richte in DP unter «Setup → "
                                    "Control Surface Setup» mit «+» ein "
                                    "«Open Sound Control» mit Port 8008 ein und aktiviere «Listen to control "
                                    "surfaces in background». macOS "
                                    "muss DP den Zugriff auf das lokale Netzwerk erlauben.";
    dp.change([](auto& m) { m.apiVersion = 6; });
    EXPECT_EQ(insertFailure(), unreachable);
    dp.change([](auto& m) { m.apiVersion = 7; });
    dp.rawReply("/API_Version/Get", dposc::encode("/API_Version/Get", {dposc::Value::string("7")}));
    EXPECT_EQ(insertFailure(), unreachable);
    dp.fault("/API_Version/Get", Fault::drop);
    EXPECT_EQ(insertFailure(), unreachable);

    dp.change([](auto& m) { m.modal = dposc::Value::int32(1); });
    EXPECT_EQ(insertFailure(),
              "Digital Performer zeigt ein Dialogfenster. Schliesse es zuerst und versuche es erneut.");
    // A dialog flag of another type, or none at all, is ignored.
    dp.change([](auto& m) { m.modal = dposc::Value::string("1"); });
    EXPECT_EQ(insert().slotIndex, 1);
    dp.change([](auto& m) { m.modal.reset(); });
    EXPECT_EQ(insert().slotIndex, 2);
}

TEST_F(DigitalPerformerBridgeTest, OSCFailuresReachTheUserAsGermanMessagesNamingTheRequest) {
    build();
    timeout = 0.25;
    struct Case {
        Fault fault;
        std::string text;
    } cases[] = {
        {Fault::silent,
         "Digital Performer hat bei «/TrackList/Get» nicht rechtzeitig geantwortet. Bitte in DP "
         "prüfen und erneut versuchen."},
        {Fault::oversize,
         "Digital Performer hat bei «/TrackList/Get» eine unlesbare oder unerwartete OSC-Antwort "
         "geschickt. Bitte in DP prüfen und erneut versuchen."},
        {Fault::drop,
         "Die OSC-Verbindung zu Digital Performer ist bei «/TrackList/Get» abgebrochen. Bitte in DP "
         "prüfen und erneut versuchen."},
    };
    for (const auto& c : cases) {
        dp.fault("/TrackList/Get", c.fault);
        EXPECT_EQ(insertFailure(), "other: " + c.text);
    }
    // Seven foreign messages before replies are skipped; eight end the request.
    dp.fault("/TrackList/1/Name/Get_Name", Fault::foreign, -1, 7);
    EXPECT_EQ(insert().slotIndex, 1);
    dp.fault("/TrackList/1/InsertList/Get", Fault::foreign, 1, 8);
    EXPECT_EQ(insertFailure(),
              "other: Digital Performer hat bei «/TrackList/1/InsertList/Get» eine unlesbare oder "
              "unerwartete OSC-Antwort geschickt. Bitte in DP prüfen und erneut versuchen.");
    EXPECT_EQ(dp.slots(1), (std::vector<std::string>{"Comp", "Echo", "", ""}));
}

TEST_F(DigitalPerformerBridgeTest, ConfirmsTheCommitOrSaysWhatDPShows) {
    build();
    // DP shows the name in another case: the normalised names are equal.
    dp.change([](auto& m) { m.shows = [](const std::string&) { return std::string("echo"); }; });
    EXPECT_EQ(names(insert().snapshot), (std::vector<std::string>{"Comp", "echo", "", ""}));

    dp.change([](auto& m) { m.shows = [](const std::string&) { return std::string("Flanger"); }; });
    EXPECT_EQ(insertFailure(),
              "Digital Performer zeigt in Insert C von «Bass» «Flanger» statt «Echo». Bitte in DP "
              "prüfen.");

    // The right name, but another slot changed at the same time.
    dp.change([](auto& m) { m.shows = {}; });
    dp.onMessage = [this](const dposc::Message& m) {
        if (m.address == "/SelList_Set")
            dp.change([](auto& model) { model.tracks[1].slots[0] = "Limiter"; });
    };
    EXPECT_EQ(insertFailure(),
              "Digital Performer zeigt in Insert D von «Bass» «Echo» statt «Echo». Bitte in DP "
              "prüfen.");
    dp.onMessage = nullptr;

    dp.change([](auto& m) {
        m.tracks[1].slots = {"Comp", "", "", ""};
        m.applySet = false;
    });
    const auto before = clock.now();
    const int reads = count("/TrackList/1/InsertList/Get");
    EXPECT_EQ(insertFailure(), kind(K::unconfirmed));
    EXPECT_EQ(count("/TrackList/1/InsertList/Get") - reads, 2 + 12);
    EXPECT_NEAR(std::chrono::duration<double>(clock.now() - before).count(), 0.15 + 11 * 0.25, 1e-6);
    EXPECT_EQ(lists(), 0);
}

TEST_F(DigitalPerformerBridgeTest, AChangeBeforeTheCommitSendsNothingAndReleasesTheList) {
    build();
    struct Case {
        const char* what;
        std::function<void(test::FakeDigitalPerformer::Model&)> change;
    } cases[] = {
        {"the project", [](auto& m) { ++m.changeCount; }},
        {"the slots", [](auto& m) { m.tracks[1].slots[3] = "Gate"; }},
        {"the track name", [](auto& m) { m.tracks[1].name = "Bass 2"; }},
    };
    for (const auto& c : cases) {
        dp.onMessage = [&](const dposc::Message& m) {
            if (text::endsWith(m.address, "/Get_NewSelList"))
                dp.change(c.change);
        };
        EXPECT_EQ(insertFailure(), kind(K::changed)) << c.what;
        EXPECT_EQ(lists(), 0) << c.what;
        dp.onMessage = nullptr;
        dp.change([](auto& m) { m.tracks[1] = {"Bass", true, {"Comp", "", "", ""}}; });
    }
    // The change count unreadable at the start but read before the commit.
    dp.rawReply("/Get_ChunkChangeCount", dposc::encode("/Get_ChunkChangeCount", {}));
    EXPECT_EQ(insertFailure(), kind(K::changed));
    EXPECT_EQ(count("/SelList_Set"), 0);
    EXPECT_EQ(lists(), 0);
    // The slot re-read fails: the list is still released.
    dp.onMessage = [&](const dposc::Message& m) {
        if (text::endsWith(m.address, "/Get_NewSelList"))
            dp.rawReply("/TrackList/1/InsertList/Get", dposc::encode("/TrackList/1/InsertList/Get", {}));
    };
    EXPECT_NE(insertFailure().find("«/TrackList/1/InsertList/Get»"), std::string::npos);
    EXPECT_EQ(count("/SelList_Set"), 0);
    EXPECT_EQ(lists(), 0);
    dp.onMessage = nullptr;
}

TEST_F(DigitalPerformerBridgeTest, ShiftsLaterInsertsDownBehindTheEffectsWindowsInsert) {
    dp.change([](auto& m) {
        m.tracks[0] = {"Drums", true, {"Kick", "", "", "", ""}};
        m.tracks[1] = {"Bass", false, {"Comp", "EQ", "Gate", "", ""}};
    });
    build();
    const auto window = effectsWindow("Insert A");
    const Point windowAt = windowOrigin(window).value();
    scene.post({platform::MouseEvent::Kind::moved, platform::MouseButton::left, Point{1500, 900}});

    const auto plan = insert();
    EXPECT_EQ(plan.slotIndex, 1);
    EXPECT_EQ(plan.shiftedEffectCount, 2);
    EXPECT_EQ(plan.snapshot.trackName, "Bass");
    EXPECT_EQ(names(plan.snapshot), (std::vector<std::string>{"Comp", "Echo", "EQ", "Gate", ""}));
    EXPECT_EQ(dp.slots(1), (std::vector<std::string>{"Comp", "Echo", "EQ", "Gate", ""}));
    EXPECT_EQ(dp.slots(0), (std::vector<std::string>{"Kick", "", "", "", ""}));
    EXPECT_EQ(dp.drags(), (std::vector<std::string>{"1:2→1:3", "1:1→1:2"}));
    EXPECT_EQ(count("/TrackList/0/Selected/Get"), 0) << "the window decides, not the selection";
    EXPECT_EQ(windowOrigin(window), windowAt) << "the effects window is back";
    EXPECT_EQ(scene.pointer(), (Point{1500, 900})) << "the cursor is back";
    EXPECT_EQ(lists(), 0);
}

TEST_F(DigitalPerformerBridgeTest, ShiftFailuresRestoreWindowsAndCursorAndListWhatMoved) {
    dp.change([](auto& m) {
        m.tracks[0] = {"Drums", false, {"Kick", "", "", "", ""}};
        m.tracks[1] = {"Bass", true, {"Comp", "EQ", "Gate", "", ""}};
    });
    build();
    const auto window = effectsWindow("Insert A");
    const Point windowAt = windowOrigin(window).value();
    const Point cursor{1500, 900};
    auto reset = [&] {
        scene.post({platform::MouseEvent::Kind::moved, platform::MouseButton::left, cursor});
        dp.change([](auto& m) { m.tracks[1].slots = {"Comp", "EQ", "Gate", "", ""}; });
    };
    auto restored = [&](const char* what) {
        EXPECT_EQ(windowOrigin(window), windowAt) << what;
        EXPECT_EQ(scene.pointer(), cursor) << what;
        EXPECT_EQ(count("/SelList_Set"), 0) << what;
        EXPECT_EQ(lists(), 0) << what;
    };

    // DP takes the drag of Gate but not the one of EQ.
    reset();
    dp.change([](auto& m) { m.acceptsDrag = [](int, int from, int) { return from == 2; }; });
    EXPECT_EQ(insertFailure(), "Digital Performer hat «EQ» nicht von Insert B nach C verschoben. Bereits "
                               "verschoben: «Gate». Bitte im Mixing Board prüfen.");
    EXPECT_EQ(dp.slots(1), (std::vector<std::string>{"Comp", "EQ", "", "Gate", ""}));
    restored("refused drag");

    // DP moves the insert but shows another change too.
    reset();
    dp.change([](auto& m) { m.acceptsDrag = {}; });
    dp.onMessage = [&](const dposc::Message&) {
        if (dp.drags().size() == 3)
            dp.change([](auto& m) { m.tracks[1].slots[0] = "Limiter"; });
    };
    EXPECT_EQ(insertFailure(),
              "Digital Performer zeigt nach dem Verschieben von «Gate» eine unerwartete Belegung. "
              "Bitte im Mixing Board prüfen.");
    dp.onMessage = nullptr;
    restored("unexpected occupancy");

    // DP copies the insert instead of moving it: both slots occupied fails at the first read.
    reset();
    dp.change([](auto& m) { m.acceptsDrag = [](int, int, int) { return false; }; });
    const auto before = dp.drags().size();
    dp.onMessage = [&](const dposc::Message&) {
        if (dp.drags().size() == before + 1)
            dp.change([](auto& m) { m.tracks[1].slots[3] = "Gate"; });
    };
    const int reads = count("/TrackList/1/InsertList/Get");
    EXPECT_EQ(insertFailure(),
              "Digital Performer zeigt nach dem Verschieben von «Gate» eine unerwartete Belegung. "
              "Bitte im Mixing Board prüfen.");
    EXPECT_EQ(count("/TrackList/1/InsertList/Get") - reads, 4) << "slots, occupancy, step, one confirmation";
    dp.onMessage = nullptr;
    dp.change([](auto& m) { m.acceptsDrag = {}; });
    restored("copied insert");

    // The board cannot be captured once the effects window is parked.
    reset();
    dp.onMessage = [&](const dposc::Message& m) {
        if (m.address == "/TrackList/0/InsertList/Get")
            scene.failCapture(1);
    };
    EXPECT_EQ(insertFailure(), "other: the window list for capture failed");
    dp.onMessage = nullptr;
    restored("capture failure");

    // Cancelled while a move is being confirmed.
    reset();
    std::stop_source stop;
    const auto drags = dp.drags().size();
    dp.onMessage = [&](const dposc::Message&) {
        if (dp.drags().size() == drags + 1)
            stop.request_stop();
    };
    EXPECT_THROW(bridge().insert(au("Echo"), {}, DAWTarget::digitalPerformer, pid, stop.get_token()),
                 CancellationError);
    dp.onMessage = nullptr;
    restored("cancelled");

    // Without the screen-recording permission nothing moves.
    reset();
    permissions.setScreenCapture(false);
    EXPECT_NE(insertFailure().find("Bildschirmaufnahme"), std::string::npos);
    EXPECT_EQ(dp.drags().size(), drags + 1);
}

TEST_F(DigitalPerformerBridgeTest, AnEffectsWindowCoversAPointWithinFourPoints) {
    build();
    dp.openEffectsWindow("Effects: Seq-1: Bass", Rect{300, 500, 200, 100}, "Insert A");
    auto b = bridge();
    EXPECT_TRUE(b.coveredByEffectsWindow({Point{503, 550}}, pid)) << "3 points right of the frame";
    EXPECT_FALSE(b.coveredByEffectsWindow({Point{505, 550}}, pid)) << "5 points right of the frame";
    EXPECT_TRUE(b.coveredByEffectsWindow({Point{10, 10}, Point{350, 497}}, pid));
    EXPECT_FALSE(b.coveredByEffectsWindow({Point{100, 100}}, pid)) << "the Mixing Board does not count";
}

TEST_F(DigitalPerformerBridgeTest, AnUnreadableBoardWritesPrivateDiagnostics) {
    // Another application's window lies over the board's strips.
    dp.change([](auto& m) {
        m.tracks[0] = {"Drums", false, {"Kick", "", ""}};
        m.tracks[1] = {"Bass", false, {"Comp", "EQ", ""}};
    });
    build();
    effectsWindow("Insert A");
    scene.app(9100, "com.example.notes", "Notes").window("Notes", Rect{45, 45, 240, 200});
    EXPECT_EQ(insertFailure(),
              "Vellumo findet die Inserts von «Bass» im Mixing Board nicht eindeutig. Zeige das "
              "Mixing Board mit allen Spuren und ihren Inserts an. Bitte im Mixing Board prüfen.");
    const fs::path folder = library.path() / "Diagnose";
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    for (const char* name : {"dp-mixing-board.png", "dp-mixing-board.txt"}) {
        ASSERT_EQ(::stat((folder / name).c_str(), &info), 0) << name;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
    }
    std::ifstream text(folder / "dp-mixing-board.txt");
    std::string first;
    std::getline(text, first);
    EXPECT_TRUE(text::startsWith(first, "board ")) << first;
    EXPECT_EQ(dp.slots(1), (std::vector<std::string>{"Comp", "EQ", ""})) << "nothing moved";
}

TEST_F(DigitalPerformerBridgeTest, EffectsWindowsNeedTheirChunkAHeaderAndPermissions) {
    build();
    // A window of another chunk, or one without a track name, does not count: the selection decides.
    dp.openEffectsWindow("Effects: Seq-2: Bass", Rect{300, 70, 400, 260}, "Insert A");
    dp.openEffectsWindow("Effects: Seq-1: ", Rect{320, 90, 400, 260}, "Insert A");
    EXPECT_EQ(insert().slotIndex, 1);

    effectsWindow("Insert D");
    EXPECT_EQ(insertFailure(),
              "Insert D von «Bass» ist leer. Öffne das Effektfenster eines belegten Inserts oder "
              "schliesse es, um am Ende einzusetzen.");
    permissions.setScreenCapture(false);
    EXPECT_EQ(insertFailure(),
              "Für «Dazwischen» liest Vellumo im Effektfenster, welcher Insert offen ist. Erlaube "
              "Vellumo die Bildschirmaufnahme oder schliesse das Effektfenster, um am Ende "
              "einzusetzen.");
    permissions.setAccessibility(false);
    EXPECT_EQ(insertFailure(), kind(K::permission));
    // Without a chunk name no window can anchor, and the session id ends with ":".
    permissions.setAccessibility(true);
    dp.change([](auto& m) { m.chunk.reset(); });
    EXPECT_EQ(insert().snapshot.sessionID, std::to_string(pid) + ":");
}

TEST_F(DigitalPerformerBridgeTest, TheHeaderIsReadOnlyFromTheOneMatchingWindow) {
    build();
    const std::string title = effectsWindow("Insert C");
    const Rect frame{300, 70, 400, 260};
    auto b = bridge();
    EXPECT_EQ(b.insertIndex(pid, title, frame, {}), 2);
    EXPECT_EQ(b.insertIndex(pid, title, frame.translated(2, -2), {}), 2) << "2 points off";
    const std::string header =
        "Vellumo konnte im Effektfenster von Digital Performer nicht lesen, welcher Insert "
        "offen ist. Lass die Kopfzeile des Fensters sichtbar oder schliesse es, um am Ende "
        "einzusetzen.";
    EXPECT_EQ(failure([&] { b.insertIndex(pid, title, frame.translated(4, 0), {}); }), header)
        << "4 points off";
    EXPECT_EQ(failure([&] { b.insertIndex(pid, title + " ", frame, {}); }), header) << "another title";
    dp.openEffectsWindow("Effects: Seq-1: Keys", Rect{300, 400, 150, 260}, "Insert A");
    EXPECT_EQ(failure([&] {
                  b.insertIndex(pid, "Effects: Seq-1: Keys", Rect{300, 400, 150, 260}, {});
              }),
              header)
        << "too narrow";
    // Text recognition ran only for the windows that matched.
    EXPECT_EQ(recognizer.calls(), 2);
}

TEST_F(DigitalPerformerBridgeTest, AnUnreadableHeaderOrAnAmbiguousTrackChangesNothing) {
    dp.change([](auto& m) { m.tracks[0].name = "Bass"; });
    build();
    effectsWindow("Insert A");
    EXPECT_EQ(insertFailure(),
              "Das offene Effektfenster gehört zu «Bass», Vellumo findet diese Spur aber nicht "
              "eindeutig. Gib der Spur einen eindeutigen Namen oder schliesse das Effektfenster, "
              "um am Ende der ausgewählten Spur einzusetzen.");
    recognizer.misread("Insert A", "Insert A Pro");
    EXPECT_EQ(insertFailure(),
              "Vellumo konnte im Effektfenster von Digital Performer nicht lesen, welcher Insert "
              "offen ist. Lass die Kopfzeile des Fensters sichtbar oder schliesse es, um am Ende "
              "einzusetzen.");
    EXPECT_EQ(count("/SelList_Set"), 0);
}

TEST_F(DigitalPerformerBridgeTest, AChainGoesOneEffectBehindTheOther) {
    build();
    const auto last = bridge().insertChain({{au("Echo"), {}}, {au("Delay"), {}}, {au("Verb"), {}}}, pid);
    EXPECT_EQ(last.slotIndex, 3);
    EXPECT_EQ(dp.slots(1), (std::vector<std::string>{"Comp", "Echo", "Delay", "Verb"}));
    EXPECT_EQ(dp.connections(), 3);

    // The second effect fails: the first stays in DP.
    dp.change([](auto& m) { m.tracks[1].slots = {"Comp", "", "", ""}; });
    try {
        bridge().insertChain({{au("Echo"), {}}, {au("Flanger"), {}}, {au("Verb"), {}}}, pid);
        ADD_FAILURE() << "no failure";
    } catch (const ChainInsertFailure& e) {
        EXPECT_EQ(e.inserted, 1);
        EXPECT_EQ(e.total, 3);
        EXPECT_EQ(e.effect, "Flanger");
        try {
            std::rethrow_exception(e.underlying);
        } catch (const DAWInsertError& inner) {
            EXPECT_EQ(inner.kind(), K::unavailable);
        }
    }
    EXPECT_EQ(dp.slots(1), (std::vector<std::string>{"Comp", "Echo", "", ""}));
    EXPECT_EQ(failure([&] { bridge().insertChain({}, pid); }), kind(K::unsupportedKind));
}

} // namespace
} // namespace qel
