// The LUNA bridge end to end against the simulated LUNA: the slot picked by probing context menus,
// the browser search by the plug-in's terms, the confirmation, the move behind the marked effect,
// chains, and the user's doings on the timeline. Assertions read what LUNA now holds.

#include "LunaHarness.h"
#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Insert/ChainInsertFailure.h"
#include "PluginCore/Insert/InsertLog.h"
#include "PluginCore/Support/Text.h"
#include "support/TempDir.h"

#include <fstream>
#include <memory>
#include <sstream>

namespace qel::test::luna {
namespace {

using Kind = DAWInsertError::Kind;
using Slots = std::vector<std::string>;

// Slots of a track: the given names, then empty ones up to eight.
Slots eight(Slots names) {
    // Pads with empty strings, so {"Pro-Q 3"} becomes that name and seven blanks. A list of more
    // than eight names would be cut here without notice. Comparing all eight slots also catches a
    // plug-in left behind in a later slot.
    names.resize(8);
    return names;
}

// Each test gets its own fixture and so its own simulated LUNA. Tests that need several setups
// build further LunaHarness objects, which start without the plug-ins offered in this constructor
// and must offer what they expect to be found.
class LunaInsert : public ::testing::Test {
protected:
    LunaInsert() {
        // Offered under a shorter name than the one `pultec` carries, and the term-by-term search
        // test depends on that difference. "Fairchild 670" must stay out of this list, because two
        // tests need a plug-in the browser does not know.
        h.luna.offer("Pultec EQP-1A");
        h.luna.offer("LA-2A Tube Compressor");
        h.luna.offer("Pro-Q 3");
        h.luna.offer("Neve 1073");
    }
    // Puts effects straight into the simulated LUNA without the bridge, so a name need not be
    // offered in the browser. The position in the list is the zero-based slot; an empty string
    // leaves its slot as it was.
    void fill(int track, const Slots& names) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (!names[i].empty())
                h.luna.load(track, int(i), names[i]);
    }

    LunaHarness h;
    Plugin pultec = audioUnit("UADx Pultec EQP-1A AU");
    Plugin proQ = audioUnit("Pro-Q 3", "FabFilter");
    Plugin neve = audioUnit("Neve 1073");
};

TEST_F(LunaInsert, AnEmptyTrackGetsThePluginInItsOneShownSlot) {
    const int vocals = h.luna.addTrack("Gesang");
    auto plan = h.insert(proQ);
    EXPECT_EQ(h.luna.inserts(vocals), eight({"Pro-Q 3"}));
    // Plan indices count from 0 while LUNA's own labels count from 1, so index 0 here is the
    // "Insert 1" in the editor title below.
    EXPECT_EQ(plan.slotIndex, 0);
    EXPECT_EQ(plan.shiftedEffectCount, 0);
    EXPECT_EQ(plan.menuName, "Pro-Q 3");
    EXPECT_EQ(plan.target, DAWTarget::luna);
    EXPECT_EQ(plan.snapshot.trackName, "Gesang");
    EXPECT_EQ(plan.snapshot.trackID, "Gesang");
    EXPECT_EQ(plan.snapshot.sessionID, std::to_string(h.luna.pid()));
    EXPECT_EQ(plan.snapshot.selectedTrackCount, 1);
    // The snapshot holds the strip as it was before the insert, and just the slots LUNA showed: a
    // single empty one for a fresh track, although inserts() reports all eight.
    EXPECT_EQ(plan.snapshot.slots, std::vector<DAWSlotState>{DAWSlotState::empty()});
    // The editor stays open; no menu or browser is left behind; LUNA came to the front.
    EXPECT_EQ(h.luna.editorTitles(), (Slots{"Gesang, Insert 1"}));
    EXPECT_FALSE(h.luna.menuOpen());
    EXPECT_FALSE(h.luna.browserOpen());
    EXPECT_EQ(h.sim.uiScene.frontmost(), h.luna.pid());
    // The shown Focus Channel was read, not switched by the menu.
    EXPECT_EQ(h.count("perform #" + std::to_string(h.luna.focusCommandId()) + " "), 0u);
}

TEST_F(LunaInsert, WithoutMarkedEffectTheLastShownSlotOrElseTheFirstFreeOneIsTaken) {
    const int vocals = h.luna.addTrack("Gesang");
    // Slots 0 and 1 are taken and no editor is open, so nothing is marked and the plug-in belongs
    // in slot 2.
    fill(vocals, {"Neve 1073", "LA-2A Tube Compressor"});
    auto plan = h.insert(proQ);
    EXPECT_EQ(h.luna.inserts(vocals), eight({"Neve 1073", "LA-2A Tube Compressor", "Pro-Q 3"}));
    EXPECT_EQ(plan.slotIndex, 2);

    // A full strip of eight with insert 1 emptied: insert 1, no move.
    LunaHarness full;
    // This second harness does not share the fixture's offers.
    full.luna.offer("Pro-Q 3");
    const int bass = full.luna.addTrack("Bass");
    // Starts at 1 so that slot 0 stays the one gap in the strip.
    for (int i = 1; i < 8; ++i)
        full.luna.load(bass, i, "Neve 1073");
    // Loads slot 7 a second time, now under a different name from the slots before it.
    full.luna.load(bass, 7, "LA-2A Tube Compressor");
    auto first = full.insert(proQ);
    EXPECT_EQ(first.slotIndex, 0);
    EXPECT_EQ(full.luna.inserts(bass)[0], "Pro-Q 3");
    // With nothing marked there is no position to reach behind an effect, so the free slot is
    // filled where it lies and no drag follows.
    EXPECT_EQ(full.luna.moves(), 0);
}

TEST_F(LunaInsert, AFullTrackIsRefusedWithItsText) {
    const int vocals = h.luna.addTrack("Gesang");
    // The parentheses matter: this is the vector constructor for eight copies of one name, which
    // leaves no slot free.
    fill(vocals, Slots(8, "Neve 1073"));
    EXPECT_EQ(h.failure(proQ),
              std::pair(Kind::unavailable, std::string("«Gesang» hat keinen freien Insert-Platz mehr. "
                                                       "LUNA bietet bis zu acht Inserts pro Spur.")));
    EXPECT_EQ(h.luna.inserts(vocals), Slots(8, "Neve 1073"));
    EXPECT_FALSE(h.luna.menuOpen());
}

TEST_F(LunaInsert, AfterAMarkedEffectAFreeNextSlotIsAssignedDirectly) {
    const int vocals = h.luna.addTrack("Gesang");
    // Inserts 1 and 2 taken, insert 3 free (shown as the strip's last).
    fill(vocals, {"Neve 1073", "LA-2A Tube Compressor"});
    // An open effect editor is what marks an effect. Slot 1 is marked here, so the target is slot
    // 2, which is free and can be filled without a drag.
    h.luna.openEditor(vocals, 1);
    auto plan = h.insert(proQ);
    EXPECT_EQ(h.luna.inserts(vocals), eight({"Neve 1073", "LA-2A Tube Compressor", "Pro-Q 3"}));
    EXPECT_EQ(plan.slotIndex, 2);
    EXPECT_EQ(plan.shiftedEffectCount, 0);
    EXPECT_EQ(h.luna.moves(), 0);
}

TEST_F(LunaInsert, AfterAMarkedEffectATakenNextSlotMeansTheEndAndOneConfirmedDrag) {
    const int vocals = h.luna.addTrack("Gesang");
    // Seven slots are taken, so only slot 7 is free. "A" to "D" are just labels that make the
    // order readable after the move.
    fill(vocals, {"Neve 1073", "LA-2A Tube Compressor", "Pultec EQP-1A", "A", "B", "C", "D"});
    // Marks slot 1, whose neighbour, slot 2, is taken. The plug-in therefore goes into slot 7
    // first and is then dragged to slot 2.
    h.luna.openEditor(vocals, 1);
    auto plan = h.insert(proQ);
    EXPECT_EQ(h.luna.inserts(vocals),
              (Slots{"Neve 1073", "LA-2A Tube Compressor", "Pro-Q 3", "Pultec EQP-1A", "A", "B", "C", "D"}));
    EXPECT_EQ(plan.slotIndex, 2);
    // The drag to slot 2 pushes the effects from slots 2 to 6 back by one: Pultec EQP-1A, A, B, C
    // and D, which makes five.
    EXPECT_EQ(plan.shiftedEffectCount, 5);
    EXPECT_EQ(h.luna.moves(), 1);
}

TEST_F(LunaInsert, MarkedEffectsThatCannotAnchorAreRefusedBeforeAnyClick) {
    // `menus` is the number of context menus a case may open before the refusal. It separates
    // refusals made from the windows alone (0) from the one that first has to probe a slot (1).
    struct Case {
        const char* what;
        std::function<void(SimulatedLuna&)> arrange;
        std::string message;
        std::size_t menus;
    } cases[] = {
        {"on another track",
         [](SimulatedLuna& l) {
             int a = l.addTrack("Gesang"), b = l.addTrack("Bass");
             l.load(b, 0, "Neve 1073");
             l.openEditor(b, 0);
             // Leaves the selection on one track while the open editor belongs to the other, which
             // is the conflict the message names.
             l.select(a);
         },
         "Das offene Effektfenster gehört zu «Bass», ausgewählt ist aber «Gesang». Wähle die Spur des "
         "Effekts oder "
         "klicke in die Timeline, um am Ende einzusetzen.",
         0},
        {"in the last shown slot",
         [](SimulatedLuna& l) {
             int a = l.addTrack("Gesang");
             for (int i = 0; i < 8; ++i)
                 l.load(a, i, "Neve 1073");
             l.openEditor(a, 7);
         },
         "LUNA zeigt Insert 8 nicht im Focus Channel von «Gesang». Schliesse alte Effektfenster und versuche "
         "es "
         "erneut.",
         0},
        {"in insert 2 of three, insert 3 taken",
         [](SimulatedLuna& l) {
             // A strip of three, filled completely below, so there is neither a free slot behind
             // the marked one nor a free end from which to drag.
             int a = l.addTrack("Gesang", 3);
             l.load(a, 0, "Neve 1073");
             l.load(a, 1, "LA-2A Tube Compressor");
             l.load(a, 2, "Pultec EQP-1A");
             l.openEditor(a, 1);
         },
         "Hinter dem markierten Effekt ist kein Platz frei, und am Ende von «Gesang» auch nicht. Entferne "
         "einen "
         "Insert und versuche es erneut.",
         1},
    };
    for (const auto& c : cases) {
        // Pro-Q 3 is not offered in this harness. The refusal has to come before the browser
        // search, or the message would be the one for a plug-in LUNA cannot find.
        LunaHarness fresh;
        std::size_t menus = 0;
        fresh.luna.onContextMenu = [&](int, int, const std::string&) { ++menus; };
        c.arrange(fresh.luna);
        auto [kind, message] = fresh.failure(proQ);
        EXPECT_EQ(kind, Kind::unavailable) << c.what;
        EXPECT_EQ(message, c.message) << c.what;
        EXPECT_EQ(menus, c.menus) << c.what;
        // The case that probes a slot is left out, as the check for no mouse events is meant for
        // refusals that open no menu.
        if (c.menus == 0) {
            EXPECT_EQ(fresh.count("mouse "), 0u) << c.what;
        }
        EXPECT_EQ(fresh.luna.moves(), 0) << c.what;
    }
}

TEST_F(LunaInsert, TheBrowserIsSearchedTermByTermUntilOneShowsHits) {
    const int vocals = h.luna.addTrack("Gesang");
    auto plan = h.insert(pultec);
    // The search terms run from the full name, to the name without its trailing "AU", to the name
    // also without its leading "UADx". Only the last equals the offered "Pultec EQP-1A".
    const std::string first = "UADx Pultec EQP-1A AU", second = "UADx Pultec EQP-1A";
    const std::string del = "\u232B";
    std::string expected = first;
    // One delete key per character clears the field before the next term: 21 for the first term,
    // 18 for the second. size() counts bytes, which matches the characters only because these
    // names are plain ASCII.
    for (std::size_t i = 0; i < first.size(); ++i)
        expected += del;
    expected += second;
    for (std::size_t i = 0; i < second.size(); ++i)
        expected += del;
    // Return follows the third term alone. A Return after an earlier term would confirm a search
    // without hits.
    expected += "Pultec EQP-1A\u23CE";
    EXPECT_EQ(h.luna.browserKeys(), expected);
    EXPECT_EQ(h.luna.inserts(vocals)[0], "Pultec EQP-1A");
    // The plan keeps the name of the requested plug-in, not the shorter one under which the
    // browser listed it.
    EXPECT_EQ(plan.menuName, "UADx Pultec EQP-1A AU");
}

TEST_F(LunaInsert, APluginTheBrowserDoesNotListIsRefusedAndTheBrowserClosed) {
    const int vocals = h.luna.addTrack("Gesang");
    EXPECT_EQ(h.failure(audioUnit("Fairchild 670")),
              std::pair(Kind::unavailable,
                        std::string("LUNA findet «Fairchild 670» in seiner Plugin-Auswahl nicht. "
                                    "Prüfe in LUNA unter «Plug-Ins», ob das Audio Unit aktiviert "
                                    "ist.")));
    EXPECT_FALSE(h.luna.browserOpen());
    EXPECT_EQ(h.luna.inserts(vocals), Slots(8));
}

TEST_F(LunaInsert, ABrowserOrEditorThatNeverShowsEndsTheInsert) {
    struct Case {
        const char* what;
        std::function<void(SimulatedLuna&)> arrange;
        std::pair<Kind, std::string> failure;
    } cases[] = {
        {"no browser",
         [](SimulatedLuna& l) { l.browserOpens = false; },
         {Kind::unavailable, "LUNA hat die Plugin-Auswahl für Insert 1 von «Gesang» nicht geöffnet."}},
        {"no editor",
         [](SimulatedLuna& l) { l.editorOpens = false; },
         {Kind::pluginNotFound, DAWInsertError::message(Kind::pluginNotFound)}},
    };
    for (const auto& c : cases) {
        LunaHarness fresh;
        fresh.luna.offer("Pro-Q 3");
        fresh.luna.addTrack("Gesang");
        c.arrange(fresh.luna);
        // Compares kind and text together. A missing browser gets a message naming slot and track,
        // while a missing editor counts as pluginNotFound with that kind's general text.
        EXPECT_EQ(fresh.failure(proQ), c.failure) << c.what;
        EXPECT_FALSE(fresh.luna.menuOpen()) << c.what;
        EXPECT_FALSE(fresh.luna.browserOpen()) << c.what;
    }
}

TEST_F(LunaInsert, AnotherLoadedPluginIsRemovedAgain) {
    LunaHarness other;
    // The second name is what lands in the slot when the first is chosen, so the bridge asks for
    // Neve 1073 and finds Neve 1084 loaded.
    other.luna.offer("Neve 1073", "Neve 1084");
    const int vocals = other.luna.addTrack("Gesang");
    EXPECT_EQ(
        other.failure(neve),
        std::pair(Kind::unavailable, std::string("LUNA hat für «Neve 1073» zuerst «Neve 1084» gefunden. "
                                                 "Vellumo hat diesen Effekt wieder entfernt.")));
    EXPECT_EQ(other.luna.inserts(vocals), Slots(8));
    EXPECT_EQ(other.luna.removals(), 1);
}

// The user selects another track right after the slot's menu shows, before the bridge acts on it.
void selectWhenMenuShows(LunaHarness& h, int track, int slot, int newTrack) {
    // Shared because the callback outlives this function. It makes the change of track happen
    // once, even if the same slot's menu shows again.
    auto done = std::make_shared<bool>(false);
    h.luna.onContextMenu = [&h, track, slot, newTrack, done](int t, int s, const std::string& header) {
        if (*done || t != track || s != slot || text::startsWith(header, "INSERT "))
            return;
        *done = true;
        // Scheduled 0.01 virtual seconds later instead of run inside the callback, so the menu is
        // already showing when the selection changes. Headers starting with "INSERT " were skipped
        // above, so those menus do not trigger it.
        h.user.at(h.sim.time.seconds() + 0.01, "selects another track",
                  [&h, newTrack](SimulatedUiScene&) { h.luna.select(newTrack); });
    };
}

TEST_F(LunaInsert, ATrackSelectedBeforeTheRemovalStopsItWithNothingRemovedElsewhere) {
    LunaHarness other;
    other.luna.offer("Neve 1073", "Neve 1084");
    const int vocals = other.luna.addTrack("Gesang");
    const int bass = other.luna.addTrack("Bass");
    // Fills the same slot on the other track, so a removal that followed the new selection would
    // show up as a missing effect.
    other.luna.load(bass, 0, "Pultec EQP-1A");
    other.luna.select(vocals);
    selectWhenMenuShows(other, vocals, 0, bass);
    EXPECT_EQ(other.failure(neve), std::pair(Kind::changed, DAWInsertError::message(Kind::changed)));
    EXPECT_EQ(other.luna.inserts(bass), eight({"Pultec EQP-1A"}));
    // The wrongly loaded effect stays on its track: once the selection has changed, the bridge
    // gives up the removal.
    EXPECT_EQ(other.luna.inserts(vocals), eight({"Neve 1084"}));
    EXPECT_EQ(other.luna.removals(), 0);
}

TEST_F(LunaInsert, ATrackSelectedBeforeTheDragStopsItWithNothingMovedElsewhere) {
    const int vocals = h.luna.addTrack("Gesang");
    const int bass = h.luna.addTrack("Bass");
    // With slot 0 marked and slot 1 taken, the plug-in goes into slot 3 and would then be dragged
    // to slot 1.
    fill(vocals, {"Neve 1073", "LA-2A Tube Compressor", "Pultec EQP-1A"});
    // Four effects fill slots 0 to 3, covering both ends of the planned drag, so a drag on this
    // strip would visibly change its order.
    fill(bass, {"A", "B", "C", "D"});
    h.luna.select(vocals);
    h.luna.openEditor(vocals, 0);
    // The confirming menu of insert 4, where the plug-in went before its move.
    selectWhenMenuShows(h, vocals, 3, bass);
    EXPECT_EQ(h.failure(proQ), std::pair(Kind::changed, DAWInsertError::message(Kind::changed)));
    EXPECT_EQ(h.luna.inserts(bass), eight({"A", "B", "C", "D"}));
    EXPECT_EQ(h.luna.inserts(vocals),
              eight({"Neve 1073", "LA-2A Tube Compressor", "Pultec EQP-1A", "Pro-Q 3"}));
    EXPECT_EQ(h.luna.moves(), 0);
}

TEST_F(LunaInsert, AnUnconfirmedMoveLeavesTheEffectAtTheEndWithALogLine) {
    TempDir folder;
    // The log's settings are static and outlast this test, so the directory is kept here and put
    // back below.
    const auto savedDirectory = InsertLog::directory();
    InsertLog::setDirectory(folder.path());
    InsertLog::setClock(h.sim.time);
    InsertLog::setEnabled(true);
    h.luna.takesDrags = false;
    const int vocals = h.luna.addTrack("Gesang");
    fill(vocals, {"Neve 1073", "LA-2A Tube Compressor"});
    h.luna.openEditor(vocals, 0);
    // Kept in a variable so that the log is switched off and its directory restored before the
    // checks, one of which, ASSERT_EQ, leaves the test when it fails.
    auto failure = h.failure(proQ);
    // Entries must be written out before the file is read below.
    InsertLog::flush();
    InsertLog::setEnabled(false);
    InsertLog::setDirectory(savedDirectory);
    EXPECT_EQ(failure,
              std::pair(Kind::unavailable,
                        std::string("«Pro-Q 3» ist am Ende von «Gesang» eingesetzt, LUNA hat das Verschieben "
                                    "hinter Insert 1 aber nicht bestätigt. Prüfe die Reihenfolge.")));
    EXPECT_EQ(h.luna.inserts(vocals), eight({"Neve 1073", "LA-2A Tube Compressor", "Pro-Q 3"}));
    auto entries = InsertLog::decode(readFile(folder / InsertLog::fileName));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].outcome, InsertOutcome::ignored);
    EXPECT_EQ(entries[0].source, "LUNA Diagnose");
    EXPECT_EQ(entries[0].plugin, "Pro-Q 3");
    // "Platz 2" counts from 1: slot 1, where the moved plug-in should have appeared, still holds
    // its old effect.
    EXPECT_EQ(entries[0].message, "Verschieben: Platz 2 zeigt «LA-2A Tube Compressor»");
}

TEST_F(LunaInsert, AChainStacksBehindTheMarkedEffectInItsOrder) {
    const int vocals = h.luna.addTrack("Gesang");
    fill(vocals, {"Neve 1073", "Pultec EQP-1A"});
    h.luna.openEditor(vocals, 0);
    auto plan = h.run([&] {
        // Each entry pairs a plug-in with its own categories. The first goes behind the marked
        // slot 0, the second behind the first, which pushes Pultec EQP-1A from slot 1 to slot 3.
        return h.bridge.insertChain({{proQ, {"EQ"}}, {audioUnit("LA-2A Tube Compressor"), {"Dynamik"}}},
                                    h.luna.pid());
    });
    EXPECT_EQ(h.luna.inserts(vocals),
              eight({"Neve 1073", "Pro-Q 3", "LA-2A Tube Compressor", "Pultec EQP-1A"}));
    // The plan's index is that of the chain's last effect, in slot 2, with one effect shifted
    // behind it.
    EXPECT_EQ(plan.slotIndex, 2);
    EXPECT_EQ(plan.shiftedEffectCount, 1);
}

TEST_F(LunaInsert, AChainStopsAtItsFailingEffectAndKeepsTheOnesBefore) {
    const int vocals = h.luna.addTrack("Gesang");
    try {
        h.run([&] {
            return h.bridge.insertChain(
                {{proQ, {"EQ"}}, {audioUnit("Fairchild 670"), {"Dynamik"}}, {neve, {"EQ"}}}, h.luna.pid());
        });
        ADD_FAILURE() << "the chain succeeded";
    } catch (const ChainInsertFailure& failure) {
        // One effect went in before the second of three failed. `neve` is offered by the fixture,
        // so its absence from the track below shows that the chain stopped and did not skip ahead.
        EXPECT_EQ(failure.inserted, 1);
        EXPECT_EQ(failure.total, 3);
        EXPECT_EQ(failure.effect, "Fairchild 670");
        // The cause travels inside the chain failure as an exception pointer, and rethrowing it is
        // how its type is checked.
        EXPECT_THROW(std::rethrow_exception(failure.underlying), DAWInsertError);
    }
    EXPECT_EQ(h.luna.inserts(vocals), eight({"Pro-Q 3"}));
}

TEST_F(LunaInsert, RefusalsBeforeLunaIsTouched) {
    h.luna.addTrack("Gesang");
    // A copy whose only installation is a VST3, so no Audio Unit is left for LUNA to load.
    Plugin vst3 = proQ;
    vst3.installations = {Installation("/Library/Audio/Plug-Ins/VST3/Pro-Q 3.vst3", PluginFormat::vst3, "1.0",
                                       "com.fabfilter.ProQ3", {"arm64"})};
    EXPECT_EQ(h.failure(vst3).first, Kind::incompatible);
    EXPECT_EQ(h.failure(proQ, {"Instrument"}).first, Kind::unsupportedKind);
    // Calls the bridge directly because the harness's insert() fixes the target to LUNA.
    // `unavailable` is returned if nothing was thrown, which fails the comparison below.
    auto other = h.run([&]() -> Kind {
        try {
            h.bridge.insert(proQ, {"EQ"}, DAWTarget::logic, h.luna.pid());
        } catch (const DAWInsertError& e) {
            return e.kind();
        }
        return Kind::unavailable;
    });
    EXPECT_EQ(other, Kind::unsupportedKind);
    // An empty chain is refused with a plain DAWInsertError, not a ChainInsertFailure, as no
    // effect was begun.
    try {
        h.run([&] { return h.bridge.insertChain({}, h.luna.pid()); });
        ADD_FAILURE() << "an empty chain succeeded";
    } catch (const DAWInsertError& e) {
        EXPECT_EQ(e.kind(), Kind::unsupportedKind);
    }
    auto notLuna = h.run([&]() -> Kind {
        try {
            // 900 is the Mail application the harness put in front, so the process exists but is
            // not LUNA.
            h.bridge.insert(proQ, {"EQ"}, DAWTarget::luna, 900);
        } catch (const DAWInsertError& e) {
            return e.kind();
        }
        return Kind::unavailable;
    });
    EXPECT_EQ(notLuna, Kind::changed);
    // Withdrawn last, since it stays withdrawn for the rest of the test and the refusals above are
    // meant to have other causes.
    h.sim.permissions.setAccessibility(false);
    EXPECT_EQ(h.failure(proQ).first, Kind::permission);
    // The transcript spans the whole test, so these two checks cover all six refused calls at
    // once.
    EXPECT_EQ(h.count("mouse "), 0u);
    EXPECT_EQ(h.count("key "), 0u);
}

TEST_F(LunaInsert, TheWindowsLunaShowsDecideBeforeAnyInput) {
    struct Case {
        const char* what;
        // Takes the whole harness, unlike the tables above, because some cases also change the
        // scene or the user's timeline.
        std::function<void(LunaHarness&)> arrange;
        std::string message;
    } cases[] = {
        {"a dialog", [](LunaHarness& l) { l.luna.showDialog(); },
         "LUNA zeigt ein Dialogfenster. Schliesse es zuerst und klicke dann erneut."},
        {"no project window", [](LunaHarness& l) { l.sim.uiScene.remove(l.luna.projectWindow()); },
         "Öffne in LUNA eine Session. Vellumo findet kein LUNA-Projektfenster."},
        {"a browser that does not close",
         [](LunaHarness& l) {
             // The bridge closes a leftover browser itself, so this case has to make closing fail
             // to reach the refusal.
             l.luna.closeWorks = false;
             l.luna.openBrowser(0, 0);
         },
         "In LUNA ist noch eine Plugin-Auswahl offen. Schliesse sie und versuche es erneut."},
        {"another window over the slot",
         [](LunaHarness& l) {
             l.sim.uiScene.app(901, "com.example.Notes", "Notes").window("Notiz", {0, 100, 400, 400});
             // After the bridge has brought LUNA forward, before its first click.
             l.user.bringToFront(0.05, 901);
         },
         "Ein anderes Fenster verdeckt den Focus Channel in LUNA. Schiebe es zur Seite und versuche es "
         "erneut."},
    };
    for (const auto& c : cases) {
        LunaHarness fresh;
        fresh.luna.offer("Pro-Q 3");
        // Added before arrange(), as the browser case opens its browser for track 0.
        const int vocals = fresh.luna.addTrack("Gesang");
        c.arrange(fresh);
        EXPECT_EQ(fresh.failure(proQ), std::pair(Kind::unavailable, c.message)) << c.what;
        EXPECT_EQ(fresh.count("mouse "), 0u) << c.what;
        EXPECT_EQ(fresh.luna.inserts(vocals), Slots(8)) << c.what;
    }
}

TEST_F(LunaInsert, AHeldModifierStopsTheClickBeforeAnyEvent) {
    const int vocals = h.luna.addTrack("Gesang");
    h.sim.uiScene.holdModifiers(platform::ModifierFlag::shift);
    EXPECT_EQ(h.failure(proQ).first, Kind::changed);
    EXPECT_EQ(h.count("mouse "), 0u);
    EXPECT_EQ(h.luna.inserts(vocals), Slots(8));
}

TEST_F(LunaInsert, AHiddenFocusChannelIsShownThroughTheViewMenuAndStaysShown) {
    const int vocals = h.luna.addTrack("Gesang");
    h.luna.showFocusChannel(false);
    // The plan is not needed here; a refusal would be thrown out of run() and fail the test.
    h.insert(proQ);
    EXPECT_EQ(h.luna.inserts(vocals), eight({"Pro-Q 3"}));
    EXPECT_TRUE(h.luna.focusChannelShown());

    // No track at all: the command shows nothing, is given twice, and the insert is refused.
    LunaHarness empty;
    empty.luna.showFocusChannel(false);
    EXPECT_EQ(
        empty.failure(proQ),
        std::pair(Kind::unavailable, std::string("Vellumo findet den Focus Channel nicht. Wähle in LUNA eine "
                                                 "Spur und zeige «View → Section → Focus Channel».")));
    // The space after the id keeps a longer id that starts with the same digits from being counted
    // too.
    EXPECT_EQ(empty.count("perform #" + std::to_string(empty.luna.focusCommandId()) + " AXPress"), 2u);
}

TEST_F(LunaInsert, ABrowserLeftOpenIsClosedFirst) {
    const int vocals = h.luna.addTrack("Gesang");
    h.luna.openBrowser(vocals, 0);
    h.insert(proQ);
    EXPECT_EQ(h.luna.inserts(vocals), eight({"Pro-Q 3"}));
}

TEST_F(LunaInsert, CancellationEndsTheInsertAtTheNextPause) {
    h.luna.addTrack("Gesang");
    std::stop_source stop;
    // Requests the stop from within the insert, when a slot's menu shows, so the call is already
    // under way when it is cancelled.
    h.luna.onContextMenu = [&](int, int, const std::string&) { stop.request_stop(); };
    // Calls the bridge directly to pass the stop token, and expects a CancellationError, which
    // h.failure() would not catch because it handles only DAWInsertError.
    EXPECT_THROW(
        h.run([&] { return h.bridge.insert(proQ, {"EQ"}, DAWTarget::luna, h.luna.pid(), stop.get_token()); }),
        CancellationError);
}

} // namespace
} // namespace qel::test::luna
