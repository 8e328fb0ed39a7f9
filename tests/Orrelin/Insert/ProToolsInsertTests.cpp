// A card insert into Pro Tools through the application as `main` assembles it: the simulated Pro
// Tools on the platform's UI-automation scene, whose frontmost application the workspace reports.

#include "ProToolsAppTesting.h"
#include "support/sim/OwnDragPresses.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace qel::test {
namespace {

using ProToolsAppInsertTest = ProToolsAppTest;

TEST_F(ProToolsAppInsertTest, ACardInsertLandsInTheFirstFreeSlotOfTheSelectedTrack) {
    const int track = proTools.addTrack("Lead Vox", "Stereo");
    proTools.load(track, 0, "EQ3 7-Band");
    proTools.build();
    startApp(clock, {.workspace = &workspace});
    insertFromCard(proQ, {"EQ"});
    EXPECT_TRUE(controller().succeeded()) << controller().message();
    EXPECT_EQ(proTools.slotNames(track)[0], "EQ3 7-Band");
    EXPECT_EQ(proTools.slotNames(track)[1], "Pro-Q 3");
    EXPECT_EQ(proTools.pressedRows().size(), 1u);
}

TEST_F(ProToolsAppInsertTest, TheViewPreparedForTheInsertIsPutBackAfterSuccessAndRefusal) {
    const int track = proTools.addTrack("Lead Vox", "Stereo");
    proTools.setView("Inserts A-E", false);
    proTools.setHeight(track, "small");
    proTools.build();
    proTools.showMix();
    proTools.setPlaying(true);
    startApp(clock, {.workspace = &workspace});
    insertFromCard(proQ, {"EQ"});
    EXPECT_TRUE(controller().succeeded()) << controller().message();
    EXPECT_EQ(proTools.slotNames(track)[0], "Pro-Q 3");
    EXPECT_FALSE(proTools.viewShown("Inserts A-E"));
    EXPECT_EQ(proTools.track(track).height, "small");
    EXPECT_EQ(proTools.windowTitles(), (std::vector<std::string>{"Mix: Song", "Edit: Song"}));
    EXPECT_TRUE(proTools.playing());

    proTools.setRecording(true);
    insertFromCard(proQ, {"EQ"});
    EXPECT_FALSE(controller().succeeded());
    EXPECT_EQ(controller().message(),
              "Pro Tools nimmt gerade auf. Vellumo setzt während einer Aufnahme nichts ein "
              "und stoppt sie nicht. Stoppe die Aufnahme und klicke danach erneut.");
    EXPECT_EQ(proTools.slotNames(track)[1], "");
    EXPECT_FALSE(proTools.viewShown("Inserts A-E"));
    EXPECT_EQ(proTools.windowTitles(), (std::vector<std::string>{"Mix: Song", "Edit: Song"}));
}

TEST_F(ProToolsAppInsertTest, AFullTrackIsRefusedWithItsText) {
    const int track = proTools.addTrack("Lead Vox", "Stereo");
    for (int slot = 0; slot < 10; ++slot)
        proTools.load(track, slot, "EQ3 7-Band");
    proTools.build();
    startApp(clock, {.workspace = &workspace});
    insertFromCard(proQ, {"EQ"});
    EXPECT_FALSE(controller().succeeded());
    EXPECT_EQ(controller().message(), "Auf der ausgewählten Spur ist kein freier Insert-Slot vorhanden.");
    EXPECT_EQ(proTools.presses(), 0);
}

TEST_F(ProToolsAppInsertTest, AFamilyWalkFindsACategoryFolderAndAnAmbiguousNameGoesToTheSearch) {
    proTools.offer("Comp X", "Dynamics");
    proTools.offer("Twin", "Big Co");
    proTools.offer("Twin", "Other Co");
    const int track = proTools.addTrack("Drums", "Mono");
    proTools.build();
    startApp(clock, {.workspace = &workspace});
    insertFromCard(protools::aaxPlugin("Comp X", "Acme"), {"Dynamics"});
    EXPECT_TRUE(controller().succeeded()) << controller().message();
    EXPECT_EQ(proTools.slotNames(track)[0], "Comp X");

    insertFromCard(protools::aaxPlugin("Twin", "Tiny Co"), {"Dynamics"});
    EXPECT_FALSE(controller().succeeded());
    EXPECT_TRUE(controller().proToolsSearchIsOpen());
    EXPECT_TRUE(proTools.searchOpen());
    EXPECT_EQ(proTools.searchText(), "Twin");
    EXPECT_EQ(proTools.pressedRows(), (std::vector<std::string>{"Comp X (mono)"}));
}

TEST_F(ProToolsAppInsertTest, ADSPTrackAndAPressThatDoesNotTakeEndWithTheirTexts) {
    proTools.offer("Pro-R", "FabFilter", false, false, "Stereo");
    const int track = proTools.addTrack("Lead Vox", "Mono");
    proTools.setDSPMode(track, true);
    proTools.build();
    startApp(clock, {.workspace = &workspace});
    insertFromCard(protools::aaxPlugin("Pro-R", "FabFilter"), {"EQ"});
    EXPECT_EQ(controller().message(),
              "Pro Tools bietet «Pro-R» auf «Lead Vox» nicht an. «Lead Vox» läuft im "
              "DSP-Modus. Wähle ein DSP-Plugin oder schalte den DSP-Modus der Spur aus. Der "
              "Slot blieb unverändert.");

    proTools.ignoresPress = true;
    insertFromCard(proQ, {"EQ"});
    EXPECT_FALSE(controller().succeeded());
    EXPECT_EQ(controller().message(), DAWInsertError::message(DAWInsertError::Kind::unconfirmed));
    EXPECT_EQ(proTools.pressedRows(), (std::vector<std::string>{"Pro-Q 3 (mono)"}));
    EXPECT_EQ(proTools.slotNames(track)[0], "");
}

// The Quick Deck's variant probe through the assembled driver, then its delayed view restore.
QCoro::Task<> probeVariants(DAWProToolsMenuDriver* menu, Plugin plugin, Pid pid, bool* done,
                            std::exception_ptr* failure) {
    try {
        auto call = menu->availableVariants(plugin, {"EQ"}, pid, false, std::nullopt, {plugin});
        co_await std::move(call);
        menu->scheduleViewRestore(pid);
    } catch (...) {
        *failure = std::current_exception();
    }
    *done = true;
}

TEST_F(ProToolsAppInsertTest, AViewKeptAfterTheVariantProbeGoesBackByItselfAfterTheDelay) {
    const int track = proTools.addTrack("Lead Vox", "Stereo");
    proTools.setView("Inserts A-E", false);
    proTools.setHeight(track, "small");
    proTools.build();
    startApp(clock, {.workspace = &workspace});
    auto& menu = dynamic_cast<DAWProToolsMenuDriver&>(controller().driver());
    const auto start = clock.now();
    bool done = false;
    std::exception_ptr failure;
    probeVariants(&menu, proQ, proTools.pid(), &done, &failure);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_FALSE(failure);
    // This clock passes each wait at once: the restore follows on the bridge's queue.
    ASSERT_TRUE(waitUntil([&] { return !proTools.viewShown("Inserts A-E"); }));
    EXPECT_GE(clock.now() - start, std::chrono::seconds(90));
    EXPECT_TRUE(waitUntil([&] { return proTools.track(track).height == "small"; }));
    EXPECT_TRUE(proTools.pressedRows().empty());
}

// The offer Quick Deck asks for before it shows the variants, through the assembled driver.
QCoro::Task<> readOffer(DAWProToolsMenuDriver* menu, Plugin plugin, Pid pid, std::vector<Plugin> installed,
                        std::optional<ProToolsVariantChoice>* offer, std::exception_ptr* failure) {
    try {
        auto call = menu->availableVariants(std::move(plugin), {"Reverb"}, pid, false, std::nullopt,
                                            std::move(installed));
        *offer = co_await std::move(call);
    } catch (...) {
        *failure = std::current_exception();
    }
}

TEST_F(ProToolsAppInsertTest, EachVariantTheUserConfirmsLandsInItsRowAtTheEndOfTheChain) {
    proTools.offer("Verb W", "Reverb", true);
    const int kick = proTools.addTrack("Kick", "Mono");
    const int vox = proTools.addTrack("Lead Vox", "Stereo");
    proTools.load(kick, 0, "Pro-Q 3");
    proTools.build();
    startApp(clock, {.workspace = &workspace});
    const Plugin verb = protools::aaxPlugin("Verb W", "Acme");
    struct Case {
        int track;
        DAWInsertVariant variant;
        int slot;
        std::string row;
    };
    const std::vector<Case> cases{{kick, DAWInsertVariant::native, 1, "Verb W (mono)"},
                                  {kick, DAWInsertVariant::monoToStereo, 2, "Verb W (mono/stereo)"},
                                  {vox, DAWInsertVariant::multiMono, 0, "Verb W (mono)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        proTools.select(c.track);
        auto& menu = dynamic_cast<DAWProToolsMenuDriver&>(controller().driver());
        std::optional<ProToolsVariantChoice> offer;
        std::exception_ptr failure;
        readOffer(&menu, verb, proTools.pid(), {proQ, verb}, &offer, &failure);
        ASSERT_TRUE(waitUntil([&] { return offer || failure; }));
        ASSERT_TRUE(offer);
        ASSERT_FALSE(offer->placements.empty());
        // The user's pick, as Quick Deck hands it to the controller.
        DAWInsertController::Options options;
        options.proToolsChoice = *offer;
        options.variant = c.variant;
        options.placement = offer->placements.front();
        controller().insert(verb, {"Reverb"}, DAWTarget::proTools, options);
        ASSERT_TRUE(waitUntil([&] {
            env.scheduler.advance(std::chrono::milliseconds(10));
            return !controller().busy();
        }));
        EXPECT_TRUE(controller().succeeded()) << controller().message();
        EXPECT_EQ(proTools.slotNames(c.track)[std::size_t(c.slot)], "Verb W");
        EXPECT_EQ(proTools.pressedRows().back(), c.row);
    }
    EXPECT_EQ(proTools.pressedRows().size(), 3u);

    // An offer for a track the user has left since is refused with its text; nothing is pressed.
    proTools.select(vox);
    auto& menu = dynamic_cast<DAWProToolsMenuDriver&>(controller().driver());
    std::optional<ProToolsVariantChoice> offer;
    std::exception_ptr failure;
    readOffer(&menu, verb, proTools.pid(), {proQ, verb}, &offer, &failure);
    ASSERT_TRUE(waitUntil([&] { return offer || failure; }));
    ASSERT_TRUE(offer);
    proTools.select(kick);
    DAWInsertController::Options options;
    options.proToolsChoice = *offer;
    options.variant = DAWInsertVariant::native;
    options.placement = offer->placements.front();
    controller().insert(verb, {"Reverb"}, DAWTarget::proTools, options);
    ASSERT_TRUE(waitUntil([&] {
        env.scheduler.advance(std::chrono::milliseconds(10));
        return !controller().busy();
    }));
    EXPECT_FALSE(controller().succeeded());
    EXPECT_EQ(controller().message(), DAWInsertError::message(DAWInsertError::Kind::changed));
    EXPECT_EQ(proTools.pressedRows().size(), 3u);
}

TEST_F(ProToolsAppInsertTest, APickBetweenInsertsHidesTheApplicationOnTheUIThreadAndShowsItAgain) {
    proTools.offer("Verb W", "Reverb", true);
    const int vox = proTools.addTrack("Lead Vox", "Stereo");
    const int bass = proTools.addTrack("Bass", "Stereo");
    // The user's view: the second insert bank hidden, a small track, playing; the anchor is the
    // open editor of its first insert (a small track shows no insert buttons to click).
    proTools.setView("Inserts F-J", false);
    proTools.setHeight(vox, "small");
    proTools.build();
    proTools.setPlaying(true);
    const std::vector<std::string> windows = proTools.windowTitles();
    const int scroll = proTools.scrollOffset();
    startApp(clock, {.workspace = &workspace});
    const Plugin verb = protools::aaxPlugin("Verb W", "Acme");
    auto& menu = dynamic_cast<DAWProToolsMenuDriver&>(controller().driver());
    auto& own = env.simulated.workspace.self();
    // Whether the application was hidden at each press of the drags, and the user's doing before
    // the first one.
    std::vector<bool> hiddenAtPress;
    std::function<void()> beforePress;
    sim::onOwnDragPress(env.simulated.uiScene, beforePress, [&] { hiddenAtPress.push_back(own.hidden); });
    auto pickBetween = [&] {
        proTools.select(vox);
        std::optional<ProToolsVariantChoice> offer;
        std::exception_ptr failure;
        readOffer(&menu, verb, proTools.pid(), {proQ, verb}, &offer, &failure);
        ASSERT_TRUE(waitUntil([&] { return offer || failure; }));
        ASSERT_TRUE(offer);
        ASSERT_EQ(offer->anchor, ProToolsInsertSlot::a);
        const auto between =
            std::find_if(offer->placements.begin(), offer->placements.end(),
                         [](const auto& p) { return p.kind == ProToolsInsertPlacement::Kind::between; });
        ASSERT_NE(between, offer->placements.end());
        own.active = true;
        hiddenAtPress.clear();
        DAWInsertController::Options options;
        options.proToolsChoice = *offer;
        options.variant = DAWInsertVariant::native;
        options.placement = *between;
        controller().insert(verb, {"Reverb"}, DAWTarget::proTools, options);
        ASSERT_TRUE(waitUntil([&] {
            env.scheduler.advance(std::chrono::milliseconds(10));
            return !controller().busy();
        }));
    };
    auto expectViewAsTheUserLeftIt = [&] {
        EXPECT_FALSE(own.hidden);
        EXPECT_FALSE(own.active);
        EXPECT_FALSE(proTools.viewShown("Inserts F-J"));
        EXPECT_EQ(proTools.track(vox).height, "small");
        EXPECT_EQ(proTools.scrollOffset(), scroll);
        EXPECT_EQ(proTools.windowTitles(), windows);
        EXPECT_TRUE(proTools.playing());
        EXPECT_FALSE(proTools.menuOpen());
    };

    // Verb W behind Pro-Q 3: Comp X moves back, and the application is hidden for the drag.
    proTools.load(vox, 0, "Pro-Q 3");
    proTools.load(vox, 1, "Comp X");
    proTools.build();
    proTools.editorWindow("Lead Vox", "Insert A", "Pro-Q 3");
    pickBetween();
    EXPECT_TRUE(controller().succeeded()) << controller().message();
    EXPECT_EQ(proTools.slotNames(vox)[0], "Pro-Q 3");
    EXPECT_EQ(proTools.slotNames(vox)[1], "Verb W");
    EXPECT_EQ(proTools.slotNames(vox)[2], "Comp X");
    EXPECT_EQ(hiddenAtPress, (std::vector<bool>{true}));
    expectViewAsTheUserLeftIt();

    // The user selects another track before the press: nothing is left moved, the text names the track.
    proTools.load(vox, 1, "Comp X");
    proTools.load(vox, 2, "");
    proTools.build();
    proTools.editorWindow("Lead Vox", "Insert A", "Pro-Q 3");
    beforePress = [&] { proTools.select(bass); };
    pickBetween();
    EXPECT_FALSE(controller().succeeded());
    EXPECT_EQ(controller().message(),
              "Die Aktion zwischen den Inserts konnte nicht bestätigt werden. Prüfe die "
              "Kette auf «Lead Vox» in Pro Tools.");
    EXPECT_EQ(proTools.slotNames(vox)[1], "Comp X");
    EXPECT_EQ(proTools.slotNames(vox)[2], "");
    EXPECT_FALSE(env.simulated.uiScene.buttonDown(platform::MouseButton::left));
    expectViewAsTheUserLeftIt();
}

} // namespace
} // namespace qel::test
