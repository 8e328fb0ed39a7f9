// The verified insert against a simulated Pro Tools: the menu walk, the press, the confirmation
// and the failures that must never look like success.

#include "PluginCore/Insert/InsertLog.h"
#include "PluginCore/ProTools/ProToolsCaptureStop.h"
#include "ProToolsHarness.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace qel::test::protools {
namespace {

using Kind = DAWInsertError::Kind;
using Slots = std::array<std::string, 10>;

// Builds the full ten-slot chain a test expects: named indices are filled and the rest stay empty
// strings, so comparing it with `slotNames` also proves that no other slot changed. Index 0 is
// Insert A and 9 is Insert J; `{{2, "Pro-Q 3"}}` means only Insert C is filled. Indices must lie
// in 0 to 9 because `operator[]` does not check them.
Slots slotsWith(std::initializer_list<std::pair<int, std::string>> filled) {
    Slots s{};
    for (const auto& [index, name] : filled)
        s[std::size_t(index)] = name;
    return s;
}

// Each test gets a fresh harness, so tracks, delays and press counts never carry over between
// tests. The harness has already offered three plug-ins and put Mail in front before a test body
// starts.
class ProToolsInsertTest : public ::testing::Test {
protected:
    ProToolsHarness h;
    // Name and maker both match a plug-in the harness offers, so this one can be found under its
    // maker.
    Plugin proQ = aaxPlugin("Pro-Q 3", "FabFilter");
    // The harness offers Comp X under "Dynamics", not "Acme", so looking under the maker finds
    // nothing and the insert has to walk the other menu levels.
    Plugin comp = aaxPlugin("Comp X", "Acme");
};

TEST_F(ProToolsInsertTest, APlugInFoundUnderItsMakerGoesIntoTheFirstFreeSlotAndIsConfirmed) {
    const int track = h.proTools.addTrack("Lead Vox", "Stereo");
    h.proTools.build();
    const auto plan = h.insert(proQ);
    EXPECT_EQ(h.proTools.slotNames(track), slotsWith({{0, "Pro-Q 3"}}));
    EXPECT_EQ(plan.slotIndex, 0);
    EXPECT_EQ(plan.menuName, "Pro-Q 3");
    EXPECT_EQ(plan.variant, DAWInsertVariant::native);
    EXPECT_EQ(plan.destination(), "Lead Vox · Insert A · Stereo");
    EXPECT_EQ(h.proTools.pressedRows(), (std::vector<std::string>{"Pro-Q 3 (stereo)"}));
    // The harness left Mail in front, so this holds only if the insert itself brought Pro Tools
    // forward.
    EXPECT_EQ(h.sim.uiScene.frontmost(), h.proTools.pid());
    // One "Insert AAX" interval, begun and ended once.
    const auto lines = h.bridge.insertTiming().lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "begin Insert AAX"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "end Insert AAX"), 1);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "event Slot and chain confirmed"), lines.end());
    // The scripting service was asked for the transport and the selected track on activation.
    ASSERT_TRUE(h.bridge.lastInsertContext());
    EXPECT_EQ(h.bridge.lastInsertContext()->transport,
              ProToolsProjectImport::InsertContext::Transport::stopped);
    EXPECT_EQ(h.bridge.lastInsertContext()->selectedTrack, std::optional<std::string>("Lead Vox"));
}

TEST_F(ProToolsInsertTest, APlugInFoundByTheFamilyWalkSkipsTheTakenSlotAndWalksEveryLevel) {
    const int track = h.proTools.addTrack("Drums", "Mono");
    // Occupies Insert A, which makes index 1 the first free slot.
    h.proTools.load(track, 0, "EQ3 1-Band");
    h.proTools.build();
    const auto plan = h.insert(comp);
    EXPECT_EQ(h.proTools.slotNames(track), slotsWith({{0, "EQ3 1-Band"}, {1, "Comp X"}}));
    EXPECT_EQ(plan.slotIndex, 1);
    // The pressed row carries the track's format: this track is Mono, so the row ends in "(mono)",
    // where a Stereo track gets "(stereo)".
    EXPECT_EQ(h.proTools.pressedRows(), (std::vector<std::string>{"Comp X (mono)"}));
    // "Dynamics" is an effect category, so the middle level was revealed on its own.
    const auto moves = h.sim.uiScene.transcript().lines();
    EXPECT_GE(std::count_if(moves.begin(), moves.end(),
                            [](const std::string& l) { return l.find("mouse moved") != std::string::npos; }),
              2);
}

TEST_F(ProToolsInsertTest, AFixedSlotIsUsedAndATakenOneRefused) {
    const int track = h.proTools.addTrack("Bass", "Stereo");
    h.proTools.load(track, 3, "Pro-R");
    h.proTools.build();
    // Slots 0 and 1 are free too, so landing in index 2 shows that the requested slot wins over
    // the first free one.
    const auto plan = h.insert(proQ, ProToolsInsertSlot::c);
    EXPECT_EQ(plan.slotIndex, 2);
    EXPECT_EQ(h.proTools.slotNames(track), slotsWith({{2, "Pro-Q 3"}, {3, "Pro-R"}}));
    try {
        // Insert D is index 3, which Pro-R has held since before the first insert.
        h.insert(proQ, ProToolsInsertSlot::d);
        ADD_FAILURE() << "a taken slot was used";
    } catch (const DAWInsertError& error) {
        EXPECT_EQ(error.kind(), Kind::occupiedSlot);
        EXPECT_STREQ(error.what(), "Insert D ist bereits belegt. Wähle einen anderen Slot.");
    }
    // The single press belongs to the insert into C; the refused one must add none.
    EXPECT_EQ(h.proTools.presses(), 1);
}

TEST_F(ProToolsInsertTest, AnAmbiguousPlugInIsHandedToTheSearchAndNothingIsPicked) {
    // Two makers offer the same name and neither is the "Tiny Co" asked for below, so the maker
    // cannot settle which row is meant.
    h.proTools.offer("Twin", "Big Co");
    h.proTools.offer("Twin", "Other Co");
    const int track = h.proTools.addTrack("Keys", "Stereo");
    h.proTools.build();
    try {
        h.insert(aaxPlugin("Twin", "Tiny Co"));
        ADD_FAILURE() << "an ambiguous plug-in was inserted";
    } catch (const ProToolsSearchHandoff& handoff) {
        EXPECT_EQ(handoff.term, std::optional<std::string>("Twin"));
        EXPECT_EQ(
            std::string(handoff.what()),
            "Pro Tools zeigt 2 passende Zeilen für «Twin». Prüfe Hersteller und Kanalvariante für Keys · "
            "Insert A · Stereo. Mit Esc kannst du die Auswahl abbrechen.");
    }
    // Unlike the failures that close the menu, a handoff leaves it open with the term typed in,
    // because the user is expected to finish the choice there.
    EXPECT_TRUE(h.proTools.searchOpen());
    EXPECT_EQ(h.proTools.searchText(), "Twin");
    EXPECT_TRUE(h.proTools.menuOpen());
    EXPECT_TRUE(h.proTools.pressedRows().empty());
    EXPECT_EQ(h.proTools.slotNames(track), Slots{});
}

TEST_F(ProToolsInsertTest, APressThatDoesNotTakeEndsUnconfirmedAfterTheLastPoll) {
    const int track = h.proTools.addTrack("Lead Vox", "Stereo");
    h.proTools.build();
    // The row press is recorded but the slot stays empty, which separates "command sent" from
    // "plug-in loaded".
    h.proTools.ignoresPress = true;
    // Virtual seconds, so the long wait costs no real time. The bound checked below is 3 × 0.05 +
    // 63 × 0.15 = 0.15 + 9.45 = 9.6; it is a lower bound because the steps before the press take
    // time as well.
    const double before = h.sim.time.seconds();
    // `failure` reports a test failure of its own if the insert succeeds, so the kind and text
    // here always come from a caught error or follow a reported failure.
    const auto [kind, text] = h.failure(proQ);
    EXPECT_EQ(kind, Kind::unconfirmed);
    EXPECT_EQ(
        text,
        "Der Insert-Befehl wurde gesendet, aber die Belegung konnte nicht bestätigt werden. Bitte in der "
        "DAW prüfen, bevor du nochmals klickst.");
    // Exactly one press: an unconfirmed insert must not be repeated automatically, since a slow
    // first load could then end up in the chain twice.
    EXPECT_EQ(h.proTools.pressedRows().size(), 1u);
    EXPECT_EQ(h.proTools.slotNames(track), Slots{});
    // 66 checks: three pauses of 0.05 s and 63 of 0.15 s after the first 0.05 s.
    EXPECT_GE(h.sim.time.seconds() - before, 9.6);
    const auto lines = h.bridge.insertTiming().lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "event Insert awaiting host confirmation"), lines.end());
}

TEST_F(ProToolsInsertTest, ASlotThatLoadsLateOrShowsAnotherNameFirstIsStillConfirmed) {
    const int track = h.proTools.addTrack("Lead Vox", "Stereo");
    h.proTools.build();
    // Two seconds is well inside the polling time of roughly 9.6 s, so the insert must keep
    // checking instead of giving up on an empty slot.
    h.proTools.loadDelay = 2.0;
    h.proTools.menuDelay = 0.3;
    // A foreign name in the target slot during loading must be treated as not yet confirmed, not
    // as a final mismatch.
    h.proTools.interimAssignment = "Loading";
    const auto plan = h.insert(proQ);
    EXPECT_EQ(plan.slotIndex, 0);
    EXPECT_EQ(h.proTools.slotNames(track)[0], "Pro-Q 3");
}

TEST_F(ProToolsInsertTest, AnotherSlotChangingDuringTheConfirmationIsUnconfirmed) {
    const int track = h.proTools.addTrack("Lead Vox", "Stereo");
    h.proTools.build();
    // Holds the target slot back for a second after the press, leaving time for another slot to
    // change first.
    h.proTools.loadDelay = 1.0;
    // Fills Insert J, index 9, while the insert is still running. The confirmation covers the
    // whole chain, so even a correct target slot does not count once a neighbour differs. The
    // callback refers to `h` and `track`, which outlive the `failure` call that runs it.
    h.sim.uiScene.after(0.5, "the user loads a plug-in into J",
                        [&](sim::SimulatedUiScene&) { h.proTools.load(track, 9, "Pro-R"); });
    EXPECT_EQ(h.failure(proQ).first, Kind::unconfirmed);
}

TEST_F(ProToolsInsertTest, ANativePlugInOnADSPTrackIsRefusedBeforeAnyMenuOpens) {
    // Pro-Q 3 has only a type 1 record, Native, while the other record supplies a type 2, DSP.
    // Together with the track's DSP mode this is enough to refuse the insert.
    writeCacheRecord(h.cacheDirectory(), "Pro-Q 3", "FabFilter", 1);
    writeCacheRecord(h.cacheDirectory(), "Channel Strip", "Avid", 2);
    const int track = h.proTools.addTrack("Lead Vox", "Stereo");
    h.proTools.setDSPMode(track, true);
    h.proTools.build();
    const auto [kind, text] = h.failure(proQ);
    EXPECT_EQ(kind, Kind::unavailable);
    EXPECT_EQ(text,
              "«Pro-Q 3» gibt es nur als AAX Native, nicht als AAX DSP. «Lead Vox» läuft im DSP-Modus. Wähle "
              "ein DSP-Plugin oder schalte den DSP-Modus der Spur aus. Der Slot blieb unverändert.");
    // Zero presses shows that the decision rests on the cache and the track mode alone, without
    // opening the menu to find out.
    EXPECT_EQ(h.proTools.presses(), 0);
}

TEST_F(ProToolsInsertTest, ACaptureInItsScratchCopySkipsTheDSPCheckAndOneInTheUsersSessionChecksThePin) {
    // The cache facts and the DSP track are the same as in the refusal test above; only the
    // capture context differs, so a successful insert shows that the check was skipped.
    writeCacheRecord(h.cacheDirectory(), "Pro-Q 3", "FabFilter", 1);
    writeCacheRecord(h.cacheDirectory(), "Channel Strip", "Avid", 2);
    const auto scratch = h.home.path() / "Song.ptx";
    std::ofstream(scratch) << "session";
    // The open document has to be the very path given to `ProToolsCaptureScratch` below; that is
    // what ties this session to the scratch copy.
    h.proTools.documentPath = scratch.string();
    const int track = h.proTools.addTrack("Lead Vox", "Stereo");
    h.proTools.setDSPMode(track, true);
    h.proTools.build();
    // `readSession` is called directly below, before any insert has had the chance to bring Pro
    // Tools forward.
    h.sim.uiScene.bringToFront(h.proTools.pid());
    const auto app = h.sim.uiScene.application(h.proTools.pid());
    ProToolsInsertBridge::Request request;
    request.allowSearch = false;
    request.capture = ProToolsInsertBridge::CaptureContext{ProToolsCaptureScratch{scratch},
                                                           h.run([&] { return h.bridge.readSession(app); })};
    const auto verified = h.run([&] {
        return h.bridge.insertEffectVerified(proQ, {"EQ"}, DAWTarget::proTools, h.proTools.pid(), request);
    });
    EXPECT_EQ(verified.plan.slotIndex, 0);
    EXPECT_EQ(h.proTools.slotNames(track)[0], "Pro-Q 3");

    // In the user's own session the pinned track is checked first; nothing is pinned here.
    request.capture->scratch.reset();
    // The first insert filled slot 0, so the old baseline no longer describes the session. Reading
    // it again leaves the missing pin as the reason for the stop.
    request.capture->baseline = h.run([&] { return h.bridge.readSession(app); });
    try {
        h.run([&] {
            return h.bridge.insertEffectVerified(proQ, {"EQ"}, DAWTarget::proTools, h.proTools.pid(),
                                                 request);
        });
        ADD_FAILURE();
    } catch (const ProToolsCaptureStop& stop) {
        EXPECT_STREQ(stop.what(),
                     "Session, Spur oder Inserts haben sich geändert. Wähle die gewünschte Spur und "
                     "starte den Scan erneut.");
    }
    // Only the scratch insert pressed anything; the stop came before a second press.
    EXPECT_EQ(h.proTools.presses(), 1);
}

TEST_F(ProToolsInsertTest, APlugInMissingFromTheMenuOfADSPTrackGetsTheDSPExplanation) {
    const int track = h.proTools.addTrack("Lead Vox", "Mono");
    // The third argument makes the track record-ready as well, which is why the expected text
    // names both conditions and offers lifting record-ready as a way out.
    h.proTools.setDSPMode(track, true, true);
    h.proTools.build();
    // Pro-R is offered on stereo tracks only; without cache facts nothing is known about its engine.
    const auto [kind, text] = h.failure(aaxPlugin("Pro-R", "FabFilter"));
    EXPECT_EQ(kind, Kind::unavailable);
    EXPECT_EQ(
        text,
        "Pro Tools bietet «Pro-R» auf «Lead Vox» nicht an. «Lead Vox» ist aufnahmebereit und läuft im "
        "DSP-Modus. Dort lädt Pro Tools nur AAX-DSP-Plugins. Hebe die Aufnahmebereitschaft auf oder wähle "
        "ein DSP-Plugin. Der Slot blieb unverändert.");
    // The menu had to be opened to learn that the plug-in is missing, so it must be closed again
    // on the way out.
    EXPECT_FALSE(h.proTools.menuOpen());
    EXPECT_TRUE(h.proTools.pressedRows().empty());
}

TEST_F(ProToolsInsertTest, ADisabledLastRowIsNotPressedAndTheMenuIsClosed) {
    // The last argument greys the row out: it is listed in the menu but cannot be chosen.
    h.proTools.offer("Grey EQ", "Acme Grey", false, true);
    // Without the search there is no handoff to the user, so the walk's own result decides the
    // failure.
    h.proTools.offersSearch = false;
    const int track = h.proTools.addTrack("Lead Vox", "Stereo");
    h.proTools.build();
    const auto plugin = aaxPlugin("Grey EQ", "Acme Grey");
    const auto [kind, text] = h.failure(plugin);
    // The walk passes over greyed-out rows, so the menu offers nothing it can take.
    EXPECT_EQ(kind, Kind::unavailable);
    EXPECT_NE(text.find("steht in Pro Tools nicht im Insert-Menü"), std::string::npos) << text;
    // The skipped row is still remembered with its full path, so a diagnosis can tell "greyed out"
    // from "not there".
    EXPECT_EQ(h.bridge.lastDisabledLeaf(),
              std::optional<std::string>("multichannel plug-in > Acme Grey > Grey EQ (stereo)"));
    EXPECT_FALSE(h.proTools.menuOpen());
    EXPECT_EQ(h.proTools.slotNames(track), Slots{});
}

TEST_F(ProToolsInsertTest, AMenuThatNeverOpensFailsWithItsTextAndAnOpenOneRefusesTheInsert) {
    h.proTools.addTrack("Lead Vox", "Stereo");
    h.proTools.build();
    // Longer than the insert is willing to wait, yet the menu still opens later and is then left
    // over from the failed attempt.
    h.proTools.menuDelay = 5;
    EXPECT_EQ(h.failure(proQ).second, "Pro Tools hat das Insert-Menü nicht geöffnet.");
    // The late menu is open now: the next insert sends nothing and leaves it alone.
    h.run([&] { return h.sim.time.sleep(std::chrono::seconds(5)); });
    ASSERT_TRUE(h.proTools.menuOpen());
    // Compared with the count after the second attempt, so presses made by the first one do not
    // matter.
    const int presses = h.proTools.presses();
    EXPECT_EQ(h.failure(proQ).first, Kind::changed);
    EXPECT_EQ(h.proTools.presses(), presses);
    EXPECT_TRUE(h.proTools.menuOpen());
}

TEST_F(ProToolsInsertTest, AnotherApplicationInFrontDuringTheWalkEndsItWithChanged) {
    const int track = h.proTools.addTrack("Lead Vox", "Stereo");
    h.proTools.build();
    h.proTools.menuDelay = 0.12;
    // Mail is the harness's application 900. Taking the front away partway through must end the
    // insert, since continuing would act on a Pro Tools that the user has just left.
    h.sim.uiScene.after(0.1, "the user clicks into Mail",
                        [](sim::SimulatedUiScene& scene) { scene.bringToFront(900); });
    EXPECT_EQ(h.failure(proQ).first, Kind::changed);
    EXPECT_EQ(h.proTools.slotNames(track), Slots{});
    EXPECT_TRUE(h.proTools.pressedRows().empty());
}

TEST_F(ProToolsInsertTest, AProbeMatchIsReusedOnlyWhenTheLiveMakerRowStillConfirmsIt) {
    const int track = h.proTools.addTrack("Lead Vox", "Stereo");
    h.proTools.build();
    ProToolsInsertBridge::Request request;
    request.variant = DAWInsertVariant::native;
    // The path runs from the root row through the maker to the leaf with its format; `path[1]` is
    // therefore the maker row that the second half of this test alters.
    request.placementProbe = ProToolsInsertBridge::MenuMatch{
        {"multichannel plug-in", "FabFilter", "Pro-Q 3 (stereo)"}, DAWInsertVariant::native, "Pro-Q 3"};
    h.run([&] {
        return h.bridge.insertEffectVerified(proQ, {"EQ"}, DAWTarget::proTools, h.proTools.pid(), request);
    });
    EXPECT_EQ(h.proTools.slotNames(track)[0], "Pro-Q 3");
    // No matching ran: the live maker row confirmed the probe.
    EXPECT_TRUE(h.bridge.lastRoots().empty());

    // A probe whose maker row is gone is matched afresh.
    request.placementProbe->path[1] = "Fab Filter Old";
    // No maker row called "Fab Filter Old" is offered, so the probe cannot be confirmed and the
    // plug-in has to be matched from the menu roots.
    h.run([&] {
        return h.bridge.insertEffectVerified(proQ, {"EQ"}, DAWTarget::proTools, h.proTools.pid(), request);
    });
    EXPECT_FALSE(h.bridge.lastRoots().empty());
    // Index 1, because the first insert already took slot 0.
    EXPECT_EQ(h.proTools.slotNames(track)[1], "Pro-Q 3");
}

// The insert log is off in test programs; this test switches it on for a folder of its own.
TEST_F(ProToolsInsertTest, AFailureBeforeThePressIsLoggedWithItsStepAndOneAfterItIsNot) {
    TempDir logs;
    // Directory, clock and the enabled flag are static settings of `InsertLog`, not part of the
    // harness, so they outlast this test's objects unless switched back.
    InsertLog::setDirectory(logs.path());
    InsertLog::setClock(h.sim.clock);
    InsertLog::setEnabled(true);
    h.proTools.addTrack("Lead Vox", "Stereo");
    h.proTools.build();
    // Makes the first insert fail while opening the menu, before any row is pressed.
    h.proTools.menuDelay = 5;
    h.failure(proQ);
    h.run([&] { return h.sim.time.sleep(std::chrono::seconds(5)); });
    // Closes the menu that opened late. Left open, it would make the next insert fail with
    // `changed` and never reach the press this test needs. The `&&` keeps `*menu` from being read
    // when no menu is found.
    h.run([&] {
        auto app = h.sim.uiScene.application(h.proTools.pid());
        auto menu = h.bridge.activeInsertMenu(app);
        return menu &&
               h.bridge.dismissInsertMenu(*menu, app, h.proTools.pid(), h.bridge.readSession(app), {});
    });
    h.proTools.menuDelay = 0;
    // The second insert now gets through to the press and fails only at the confirmation.
    h.proTools.ignoresPress = true;
    EXPECT_EQ(h.failure(proQ).first, Kind::unconfirmed);
    InsertLog::flush();
    // Ends logging before the check, so that later tests in the same program do not write into
    // this test's temporary folder.
    InsertLog::setEnabled(false);
    // Comparing the whole list proves both halves: the first failure is there with its step, and
    // the unconfirmed one left no entry from this source.
    EXPECT_EQ(loggedMessages(logs.path(), "Pro Tools Diagnose"),
              (std::vector<std::string>{
                  "Schritt: Insert-Menü öffnen · Pro Tools hat das Insert-Menü nicht geöffnet."}));
}

TEST_F(ProToolsInsertTest, AnotherTargetIsRefusedAndTheSelectionIsChecked) {
    h.proTools.addTrack("A", "Stereo");
    const int second = h.proTools.addTrack("B", "Stereo");
    h.proTools.build();
    try {
        h.run([&] { return h.bridge.insert(proQ, {"EQ"}, DAWTarget::logic, h.proTools.pid()); });
        ADD_FAILURE();
    } catch (const DAWInsertError& error) {
        EXPECT_EQ(error.kind(), Kind::unsupportedKind);
    }
    // An unsupported target is turned away before timing starts, so not even a begun interval is
    // left behind.
    EXPECT_TRUE(h.bridge.insertTiming().lines().empty());
    // With two tracks selected the destination is ambiguous, and the insert must ask for a single
    // track instead of choosing one.
    h.proTools.alsoSelect(second);
    EXPECT_EQ(h.failure(proQ).second,
              "In Pro Tools sind mehrere Spuren ausgewählt. Klicke auf den Namen genau einer "
              "Spur und klicke erneut auf «Einsetzen».");
}

} // namespace
} // namespace qel::test::protools
