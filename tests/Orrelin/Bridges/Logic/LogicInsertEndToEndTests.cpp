// The Logic bridge end to end against the simulated Logic: single inserts into the first free slot,
// the channel variants of the quick-insert policy, chains, the placement after an open editor by one
// guarded drag, and the faults of the user's timeline. Assertions read what Logic now holds.

#include "LogicHarness.h"
#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Insert/ChainInsertFailure.h"
#include "PluginCore/Insert/InsertedNeedsReview.h"

namespace qel::test::logic {
namespace {

using Kind = DAWInsertError::Kind;
using Names = std::vector<std::string>;

class LogicInsert : public ::testing::Test {
protected:
    LogicHarness h;
    Plugin proQ = audioUnit("Pro-Q 3", "FabFilter", proQUnit);
    Plugin decapitator = audioUnit("Decapitator", "Soundtoys", decapUnit);
    Plugin channelEQ = logicEffect("Channel EQ");
};

TEST_F(LogicInsert, APluginGoesIntoTheFirstFreeSlotAndIsVerified) {
    int audio = h.logic.addChannel("Audio 1", "Stereo");
    h.logic.load(audio, "Decapitator");

    auto plan = h.insert(proQ);

    EXPECT_EQ(h.logic.effects(audio), (Names{"Decapitator", "Pro-Q 3"}));
    EXPECT_EQ(plan.slotIndex, 1);
    EXPECT_EQ(plan.menuName, "Pro-Q 3");
    EXPECT_EQ(plan.variant, DAWInsertVariant::native);
    EXPECT_EQ(plan.snapshot.trackName, "Audio 1");
    EXPECT_EQ(plan.snapshot.trackID, "Spur 1 \u201EAudio 1\u201C");
    EXPECT_EQ(h.logic.channel(audio).effects.back().variant, "Stereo");
    EXPECT_EQ(h.sim.uiScene.frontmost(), h.logic.pid()); // brought forward from Mail
    EXPECT_FALSE(h.logic.menuOpen());
    EXPECT_EQ(h.logic.insertCount(), 1);
}

TEST_F(LogicInsert, TheQuickChannelPolicyPicksTheChannelItem) {
    struct Case {
        const char* what;
        const char* format;
        std::function<DAWInsertPlan(LogicHarness&, const Plugin&)> call;
        const char* pressed;
        DAWInsertVariant variant;
        const char* formatAfter;
    } cases[] = {
        {"mono", "Mono", [](auto& logic, auto& p) { return logic.insert(p); }, "Mono",
         DAWInsertVariant::native, "Mono"},
        {"stereo", "Stereo",
         [](auto& logic, auto& p) {
             return logic.run([&] {
                 return logic.bridge.insertQuick(p, {"EQ"}, logic.logic.pid(),
                                                 DAWQuickChannelPolicy::automatic());
             });
         },
         "Stereo", DAWInsertVariant::native, "Stereo"},
        {"mono to stereo", "Mono",
         [](auto& logic, auto& p) {
             return logic.run([&] {
                 return logic.bridge.insertQuick(p, {"EQ"}, logic.logic.pid(),
                                                 DAWQuickChannelPolicy::preferWidening());
             });
         },
         "Mono \u2192 Stereo", DAWInsertVariant::monoToStereo, "Stereo"},
        {"dual mono", "Stereo",
         [](auto& logic, auto& p) { return logic.insert(p, DAWInsertVariant::multiMono); }, "Dual Mono",
         DAWInsertVariant::multiMono, "Stereo"},
    };
    for (const auto& c : cases) {
        LogicHarness fresh;
        int track = fresh.logic.addChannel("Gesang", c.format);
        auto plan = c.call(fresh, proQ);
        EXPECT_EQ(fresh.logic.effects(track), (Names{"Pro-Q 3"})) << c.what;
        EXPECT_EQ(fresh.logic.channel(track).effects.front().variant, c.pressed) << c.what;
        EXPECT_EQ(fresh.logic.channel(track).format, c.formatAfter) << c.what;
        EXPECT_EQ(plan.variant, c.variant) << c.what;
    }
}

TEST_F(LogicInsert, AutomaticWideningAsksFirstAndTheApprovalHoldsOnlyForTheSameStrip) {
    int track = h.logic.addChannel("Gesang", "Mono");
    Plugin imager = logicEffect("Stereo Imager");
    DAWTrackSnapshot asked;
    try {
        h.run([&] {
            return h.bridge.insertQuick(imager, {}, h.logic.pid(), DAWQuickChannelPolicy::automatic());
        });
        FAIL() << "no question";
    } catch (const DAWInsertError& error) {
        ASSERT_EQ(error.kind(), Kind::confirmMonoToStereo);
        asked = *error.snapshot();
    }
    EXPECT_TRUE(h.logic.effects(track).empty());
    EXPECT_FALSE(h.logic.menuOpen()); // the menu was cancelled

    h.logic.load(track, "Channel EQ"); // the strip changed since the question
    EXPECT_EQ(h.failure([&] {
                   return h.bridge.insertQuick(imager, {}, h.logic.pid(),
                                               DAWQuickChannelPolicy::approvedWidening(asked));
               }).first,
              Kind::changed);
    EXPECT_EQ(h.logic.effects(track), (Names{"Channel EQ"}));
}

TEST_F(LogicInsert, AChainOfThreeLandsInConsecutiveSlots) {
    int track = h.logic.addChannel("Bass", "Stereo");
    h.logic.load(track, "Channel EQ");
    std::vector<ChainEffect> chain{
        {proQ, {"EQ"}}, {decapitator, {"Distortion"}}, {logicEffect("ChromaVerb Deluxe"), {}}};
    h.logic.opensEditorOnInsert = true; // the shortened ChromaVerb label is confirmed by its new editor

    auto plan = h.run([&] { return h.bridge.insertChain(chain, h.logic.pid()); });

    EXPECT_EQ(h.logic.effects(track), (Names{"Channel EQ", "Pro-Q 3", "Decapitator", "ChromaVerb Deluxe"}));
    EXPECT_EQ(plan.slotIndex, 3);
    EXPECT_EQ(plan.menuName, "ChromaVerb Deluxe");
    EXPECT_EQ(h.logic.insertCount(), 3);
}

TEST_F(LogicInsert, ChainsThatCannotFitAreRefusedBeforeAnythingIsInserted) {
    int track = h.logic.addChannel("Bass", "Stereo");
    for (int i = 0; i < 13; ++i)
        h.logic.load(track, "Channel EQ");
    EXPECT_EQ(h.failure([&] {
                   return h.bridge.insertChain({{proQ, {}}}, h.logic.pid());
               }).first,
              Kind::selection);
    EXPECT_EQ(
        h.failure([&] {
             return h.bridge.insertChain({{proQ, {}}, {decapitator, {}}, {channelEQ, {}}}, h.logic.pid());
         }).first,
        Kind::noFreeSlot);
    EXPECT_EQ(h.logic.insertCount(), 0);
}

TEST_F(LogicInsert, AShortenedLabelIsConfirmedByTheCheckMarkInTheSlotMenu) {
    int track = h.logic.addChannel("Keys", "Stereo");
    auto plan = h.insert(logicEffect("ChromaVerb Deluxe"));
    EXPECT_EQ(h.logic.effects(track), (Names{"ChromaVerb Deluxe"}));
    EXPECT_EQ(plan.menuName, "ChromaVerb Deluxe");
    EXPECT_FALSE(h.logic.menuOpen()); // the slot's list menu was cancelled after reading the mark
    // The check came in the fifth reading, after four pauses of 60 ms.
    EXPECT_GE(h.sim.time.seconds(), 0.4);
}

TEST_F(LogicInsert, TheSetupGuideLineCountsOccupiedSlotsOnly) {
    int track = h.logic.addChannel("Gitarre", "Stereo");
    h.logic.load(track, "Channel EQ");
    h.logic.load(track, "Pro-Q 3");
    EXPECT_EQ(h.run([&] { return h.bridge.inspectTarget(h.logic.pid()); }),
              "Gitarre \u00B7 Stereo \u00B7 2 Audioeffekte");
    h.sim.permissions.setAccessibility(false);
    EXPECT_EQ(h.failure([&] { return h.bridge.inspectTarget(h.logic.pid()); }).first, Kind::permission);
}

TEST_F(LogicInsert, InspectionRefusesStripsItCannotTellApart) {
    int first = h.logic.addChannel("Audio 1", "Stereo");
    h.logic.addChannel("Audio 2", "Mono");
    auto inspectText = [&] { return h.failure([&] { return h.bridge.inspect(h.logic.pid()).snapshot; }); };
    h.logic.selectRows({0, 1});
    EXPECT_EQ(inspectText().first, Kind::selection);
    h.logic.showMixer();
    h.logic.selectMixerStrips({0, 1});
    EXPECT_EQ(inspectText().second,
              "Logic: Wähle genau einen Channel-Strip im geöffneten Mixer. Dessen Auswahl kann "
              "vom Spurbereich abweichen.");
    h.logic.selectMixerStrips({1});
    auto session = h.run([&] { return h.bridge.inspect(h.logic.pid()); });
    EXPECT_TRUE(session.snapshot.trackID.starts_with("mixer:"));
    EXPECT_TRUE(session.snapshot.trackID.ends_with(":1"));
    EXPECT_EQ(session.snapshot.trackName, "Audio 2");
    EXPECT_EQ(session.otherChannels.at("0"), (Names{"Audio 1", "Stereo"}));
    h.logic.showMixer(false);
    h.logic.select(first);
    h.logic.showSheet();
    EXPECT_EQ(inspectText().second, "Öffne ein Logic-Projekt und schliesse offene Dialoge.");
}

TEST_F(LogicInsert, AChainStoppedPartWayKeepsWhatWasConfirmedAndSaysWhere) {
    int track = h.logic.addChannel("Bass", "Stereo");
    Plugin missing = audioUnit("Saturn 2", "FabFilter", {0x61756678, 0x53617432, 0x46616246});
    try {
        h.run([&] { return h.bridge.insertChain({{proQ, {"EQ"}}, {missing, {}}}, h.logic.pid()); });
        FAIL() << "the chain went through";
    } catch (const ChainInsertFailure& failure) {
        EXPECT_EQ(failure.inserted, 1);
        EXPECT_EQ(failure.total, 2);
        EXPECT_STREQ(failure.what(),
                     "1 von 2 Effekten bestätigt. Bei «Saturn 2» gestoppt. Das Plugin wurde im "
                     "Menü der DAW nicht eindeutig gefunden. Prüfe Namen, Hersteller und "
                     "verfügbare Kanalformate.");
    }
    EXPECT_EQ(h.logic.effects(track), (Names{"Pro-Q 3"}));
    EXPECT_FALSE(h.logic.menuOpen());
}

TEST_F(LogicInsert, CancellingWhileTheMenuIsWalkedClosesItAndInsertsNothing) {
    int track = h.logic.addChannel("Audio 1", "Stereo");
    std::stop_source stop;
    h.user.at(0.07, "cancels the insert", [&](auto&) { stop.request_stop(); });
    EXPECT_THROW(h.run([&] {
        return h.bridge.insert(proQ, {"EQ"}, DAWTarget::logic, h.logic.pid(), std::nullopt, stop.get_token());
    }),
                 CancellationError);
    EXPECT_TRUE(h.logic.effects(track).empty());
    EXPECT_FALSE(h.logic.menuOpen());
}

TEST_F(LogicInsert, AnInsertAfterWhichLogicShortensEarlierLabelsIsHandedBackForReview) {
    int track = h.logic.addChannel("Audio 1", "Stereo");
    h.logic.load(track, "Decapitator");
    h.logic.load(track, "Channel EQ");
    h.logic.shortensEarlierLabels = true;
    try {
        h.insert(proQ);
        FAIL() << "confirmed although the earlier labels changed";
    } catch (const InsertedNeedsReview& review) {
        EXPECT_EQ(review.text(),
                  "Eingesetzt: „Pro-Q 3“ auf „Audio 1“ · Insert 3. Logic zeigt die Namen früherer "
                  "Inserts verkürzt an, bitte die Kette kurz prüfen. Nicht nochmals klicken, sonst "
                  "kommt der Effekt doppelt.");
    }
    EXPECT_EQ(h.logic.effects(track), (Names{"Decapitator", "Channel EQ", "Pro-Q 3"}));
    EXPECT_EQ(h.logic.insertCount(), 1);
}

// ---- Placement after an open editor ----

class LogicPlacement : public LogicInsert {
protected:
    int track = 0;
    void SetUp() override {
        h.logic.addChannel("Drums", "Stereo");
        track = h.logic.addChannel("Audio 1", "Stereo");
        h.logic.load(track, "Decapitator");
        h.logic.load(track, "Channel EQ");
        h.logic.load(track, "ChromaVerb Deluxe");
        h.logic.showMixer();
        h.logic.selectMixerStrips({track});
        h.logic.openEditor(track, 1); // Channel EQ's editor is open and focused
    }
};

TEST_F(LogicPlacement, AnInsertGoesRightAfterTheOpenEditorsEffectByOneGuardedDrag) {
    auto plan = h.insert(proQ);
    EXPECT_EQ(h.logic.effects(track), (Names{"Decapitator", "Channel EQ", "Pro-Q 3", "ChromaVerb Deluxe"}));
    EXPECT_EQ(plan.slotIndex, 2);
    EXPECT_EQ(plan.shiftedEffectCount, 1);
    EXPECT_EQ(h.logic.insertCount(), 1);
    EXPECT_EQ(h.logic.moveCount(), 1);
    EXPECT_FALSE(h.sim.uiScene.buttonDown(platform::MouseButton::left));
    // Released on the line between the editor's effect and the next one.
    auto lines = h.sim.uiScene.transcript().lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const auto& l) { return l.find("mouse up (540, 202)") != l.npos; }));
}

TEST_F(LogicPlacement, AnAnchoredChainStacksAfterTheEditorsEffect) {
    std::vector<ChainEffect> chain{{proQ, {"EQ"}}, {decapitator, {}}};
    auto plan = h.run([&] { return h.bridge.insertChain(chain, h.logic.pid()); });
    EXPECT_EQ(h.logic.effects(track),
              (Names{"Decapitator", "Channel EQ", "Pro-Q 3", "Decapitator", "ChromaVerb Deluxe"}));
    EXPECT_EQ(plan.slotIndex, 3);
    EXPECT_EQ(h.logic.moveCount(), 2);
}

TEST_F(LogicPlacement, AHeldModifierKeepsTheDragFromStartingAndTheEffectStaysWhereItLanded) {
    h.sim.uiScene.holdModifiers(platform::ModifierFlag::option);
    auto [kind, text] = h.failure(h.inserting(proQ));
    EXPECT_EQ(kind, Kind::unavailable);
    EXPECT_EQ(
        text,
        "„Pro-Q 3“ ist auf „Audio 1“ in Insert 4 geladen. Die Einfügeposition nach Insert 2 konnte nicht "
        "bestätigt werden.");
    EXPECT_EQ(h.logic.effects(track), (Names{"Decapitator", "Channel EQ", "ChromaVerb Deluxe", "Pro-Q 3"}));
    EXPECT_EQ(h.logic.moveCount(), 0);
}

TEST_F(LogicPlacement, ADragLogicNeverAnswersIsCancelledAndReleasedWhereItStarted) {
    h.logic.startsDrags = false;
    auto [kind, text] = h.failure(h.inserting(proQ));
    EXPECT_EQ(
        text,
        "„Pro-Q 3“ ist auf „Audio 1“ in Insert 4 geladen. Die Einfügeposition nach Insert 2 konnte nicht "
        "bestätigt werden.");
    EXPECT_EQ(h.logic.effects(track), (Names{"Decapitator", "Channel EQ", "ChromaVerb Deluxe", "Pro-Q 3"}));
    EXPECT_FALSE(h.sim.uiScene.buttonDown(platform::MouseButton::left));
    auto lines = h.sim.uiScene.transcript().lines();
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const auto& l) { return l.find("key 53 down") != l.npos; }),
              lines.end());
}

TEST_F(LogicPlacement, ADragOfAnotherAudioUnitIsCancelledBeforeItTravels) {
    h.logic.dragsUnit = decapUnit;
    auto [kind, text] = h.failure(h.inserting(proQ));
    EXPECT_EQ(
        text,
        "„Pro-Q 3“ ist auf „Audio 1“ in Insert 4 geladen. Die Einfügeposition nach Insert 2 konnte nicht "
        "bestätigt werden.");
    EXPECT_EQ(h.logic.moveCount(), 0);
    auto lines = h.sim.uiScene.transcript().lines();
    auto dragged = std::count_if(lines.begin(), lines.end(),
                                 [](const auto& l) { return l.find("mouse dragged") != l.npos; });
    EXPECT_EQ(dragged, 6); // the nudge inside the handle, no travel step
}

TEST_F(LogicPlacement, LogicLosingTheFrontDuringTheTravelNeverDrops) {
    h.logic.onDragStart = [&] {
        h.sim.uiScene.after(0.1, "Mail comes forward",
                            [](sim::SimulatedUiScene& scene) { scene.bringToFront(900); });
    };
    auto [kind, text] = h.failure(h.inserting(proQ));
    EXPECT_EQ(
        text,
        "„Pro-Q 3“ ist auf „Audio 1“ in Insert 4 geladen. Die Einfügeposition nach Insert 2 konnte nicht "
        "bestätigt werden.");
    EXPECT_EQ(h.logic.moveCount(), 0);
    EXPECT_EQ(h.logic.effects(track), (Names{"Decapitator", "Channel EQ", "ChromaVerb Deluxe", "Pro-Q 3"}));
    auto lines = h.sim.uiScene.transcript().lines();
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(),
                             [](const auto& l) { return l.find("mouse up (540, 202)") != l.npos; }));
    EXPECT_FALSE(h.sim.uiScene.buttonDown(platform::MouseButton::left));
    // With Mail in front the release goes to Logic itself, not to whatever lies under the pointer.
    const auto release = std::find_if(lines.rbegin(), lines.rend(),
                                      [](const auto& l) { return l.find("] mouse up ") != l.npos; });
    ASSERT_NE(release, lines.rend());
    EXPECT_TRUE(release->ends_with(" to " + std::to_string(h.logic.pid()))) << *release;
}

TEST_F(LogicPlacement, AnEffectWhoseDragCannotBeVerifiedIsRefusedBeforeAnyClick) {
    auto [kind, text] = h.failure(h.inserting(channelEQ));
    EXPECT_EQ(text,
              "Logic kann die Komponentenkennung von „Channel EQ“ für das Verschieben nicht bestätigen. "
              "Schliesse den Editor, um den Effekt am Ende einzusetzen.");
    EXPECT_EQ(h.logic.insertCount(), 0);
}

// ---- The user's timeline ----

TEST_F(LogicInsert, AnotherTrackSelectedMidInsertStopsBeforeTheLastPress) {
    int first = h.logic.addChannel("Audio 1", "Stereo");
    int second = h.logic.addChannel("Audio 2", "Stereo");
    h.user.at(0.07, "selects Audio 2", [&](auto&) { h.logic.select(second); });
    EXPECT_EQ(h.failure(h.inserting(proQ)).first, Kind::changed);
    EXPECT_TRUE(h.logic.effects(first).empty());
    EXPECT_TRUE(h.logic.effects(second).empty());
    EXPECT_FALSE(h.logic.menuOpen());
}

TEST_F(LogicInsert, AnotherApplicationInFrontStopsTheInsert) {
    int track = h.logic.addChannel("Audio 1", "Stereo");
    h.user.bringToFront(0.07, 900);
    EXPECT_EQ(h.failure(h.inserting(proQ)).first, Kind::changed);
    EXPECT_TRUE(h.logic.effects(track).empty());
    EXPECT_FALSE(h.logic.menuOpen());
}

TEST_F(LogicInsert, AMenuItemThatVanishesBeforeItsPressEndsWithTheMenuClosed) {
    int track = h.logic.addChannel("Audio 1", "Stereo");
    h.user.at(0.12, "the product row goes", [&](sim::SimulatedUiScene& scene) {
        scene.remove(*scene.find(h.logic.pid(), "AXMenuItem", "Pro-Q 3"));
    });
    auto [kind, text] = h.failure(h.inserting(proQ));
    EXPECT_EQ(text,
              "Logic hat den Menübefehl nicht bestätigt. Prüfe das offene Menü und versuche es erneut.");
    EXPECT_TRUE(h.logic.effects(track).empty());
    EXPECT_FALSE(h.logic.menuOpen());
}

TEST_F(LogicInsert, ASlowLogicRunsIntoTheMessagingTimeOutAndInsertsNothing) {
    int track = h.logic.addChannel("Audio 1", "Stereo");
    h.user.at(0.01, "Logic stalls",
              [&](sim::SimulatedUiScene& scene) { scene.appFor(h.logic.pid()).latency(1.5); });
    EXPECT_EQ(h.failure(h.inserting(proQ)).first, Kind::pluginNotFound);
    EXPECT_TRUE(h.logic.effects(track).empty());
}

TEST_F(LogicInsert, AMenuThatNeverOpensIsGivenUpAfterTwentyOneReads) {
    int track = h.logic.addChannel("Audio 1", "Stereo");
    h.logic.menuDelay = 5;
    EXPECT_EQ(h.failure(h.inserting(proQ)).first, Kind::pluginNotFound);
    EXPECT_TRUE(h.logic.effects(track).empty());
    // 50 ms, then 19 pauses of 30 ms between 21 reads.
    EXPECT_NEAR(h.sim.time.seconds(), 0.05 + 19 * 0.03, 1e-6);
}

TEST_F(LogicInsert, AFullStripOffersNoFreeSlot) {
    int track = h.logic.addChannel("Audio 1", "Stereo");
    for (int i = 0; i < SimulatedLogic::maxSlots; ++i)
        h.logic.load(track, "Channel EQ");
    auto [kind, text] = h.failure(h.inserting(proQ));
    EXPECT_EQ(text, "Dieser Logic-Channel-Strip zeigt keinen freien Audioeffekt-Slot. Ordner-Stacks, VCA und "
                    "Master-Lautstärkeregler haben keine eigene Audioeffekt-Kette.");
    EXPECT_EQ(h.logic.effects(track).size(), std::size_t(SimulatedLogic::maxSlots));
}

TEST_F(LogicInsert, AnotherTrackSelectedDuringVerificationIsUnconfirmedAndNotRetried) {
    int first = h.logic.addChannel("Audio 1", "Stereo");
    int second = h.logic.addChannel("Audio 2", "Stereo");
    // The press lands at 0.185 s; the first verification follows 60 ms later.
    h.user.at(0.2, "selects Audio 2", [&](auto&) { h.logic.select(second); });
    EXPECT_EQ(h.failure(h.inserting(proQ)).first, Kind::unconfirmed);
    EXPECT_EQ(h.logic.effects(first), (Names{"Pro-Q 3"}));
    EXPECT_TRUE(h.logic.effects(second).empty());
    EXPECT_EQ(h.logic.insertCount(), 1);
}

} // namespace
} // namespace qel::test::logic
