// The scan setup: the start with each mode through a real store, what the sheet shows for the
// caller's inputs, the couplings between the options, the start button's conditions, the height,
// and the Pro Tools track check and test-session copy.

#include "Orrelin/ScanSetupView/ScanSetupFixture.h"
#include "PluginCore/ProTools/ProToolsCaptureStop.h"

#include <gmock/gmock.h>

namespace qel::test {
namespace {

using Control = ScanSetupItem::Control;
using ::testing::ElementsAre;
using namespace std::chrono_literals;

// Uses the aliasing constructor of shared_ptr: the pointer shares ownership of the int but has the
// bridge's type. It may be compared and passed on, never dereferenced. Each call allocates its own
// int, so two live bridges compare unequal.
std::shared_ptr<ProToolsInsertBridge> standInBridge() {
    // The sheet and the store only pass the bridge on, so a stand-in address does.
    const auto holder = std::make_shared<int>(0);
    return {holder, reinterpret_cast<ProToolsInsertBridge*>(holder.get())};
}

TEST_F(ScanSetupTest, EachModeStartedFromTheSheetRunsTheScanWithTheOptionsAsEdited) {
    // A limit to the hits makes the store skip the inventory of the capture modes.
    struct Case {
        // The mode and the limit are set on the sheet; the other fields say what the start must
        // lead to: one walk or none, one lookup with this scope or none, one batch or none.
        ScanMode mode;
        bool limit;
        bool walks;
        std::optional<PublicMetadataScope> lookup;
        bool batch;
    };
    // Hybrid runs without a limit, so it has to walk the library and then start a batch. Web,
    // plugins and aax are limited to the hits and go straight to the batch. The texts row shows
    // that a research mode doesn't walk even without a limit.
    const Case cases[] = {
        {ScanMode::hybrid, false, true, std::nullopt, true},
        {ScanMode::web, true, false, std::nullopt, true},
        {ScanMode::plugins, true, false, std::nullopt, true},
        {ScanMode::aax, true, false, std::nullopt, true},
        {ScanMode::inventory, false, true, std::nullopt, false},
        {ScanMode::prices, true, false, PublicMetadataScope::prices, false},
        {ScanMode::texts, false, false, PublicMetadataScope::texts, false},
        {ScanMode::info, true, false, PublicMetadataScope::links, false},
    };
    const ProToolsCaptureScratch scratch{"/tmp/QEL AAX 1/QEL AAX 1.ptx"};
    ProToolsScanSetup proTools;
    proTools.prepareScratch = [&](const std::filesystem::path&) { return scratch; };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.mode));
        // The start writes the introduction keys, so they must go before the next round can prove
        // anything. This has to come before openScanned(), which writes its own value into the
        // same settings.
        settings.clear();
        walker->walks = 0;
        lookups.clear();
        batches.clear();
        dismissed = 0;
        Store& s = openScanned();
        // Switched on so that the check after the start can see it being cleared.
        s.captures().setFirstRunCaptureNotice(true);
        // Every round opens in hybrid mode without a limit and gets to its case through the
        // setters, so the batch can match only if the edits reach the store.
        ScanOptions given(ScanMode::hybrid);
        auto sheet = setup({given, false, std::vector<std::string>{alpha.id, beta.id}, false}, proTools);
        // The mode goes first because changing it can drop other options: a switch to inventory,
        // for one, removes the limit.
        sheet->setMode(c.mode);
        sheet->setLimitToHits(c.limit);
        sheet->setLicenseInteraction(LicenseInteraction::wait);
        sheet->setRetakeExistingArtwork(true);
        // The aax mode can't start before it has a test copy or a checked track; here it gets the
        // copy.
        if (c.mode == ScanMode::aax)
            sheet->finishSessionPanel(std::filesystem::path("/home/me/Test.ptx"));
        ASSERT_TRUE(sheet->canStart());
        // A copy taken before the start, to be compared with what the batch receives.
        const ScanOptions chosen = sheet->options();

        sheet->start();
        EXPECT_EQ(dismissed, 1);
        // Starting counts as having seen the introduction: the notice goes away and both settings
        // are written, whatever the mode.
        EXPECT_FALSE(s.captures().firstRunCaptureNotice());
        EXPECT_TRUE(s.scans().startupPrepared());
        EXPECT_TRUE(settings.value("captureIntroductionSeen").toBool());
        EXPECT_EQ(settings.value("scanOptionsIntroductionRevision").toInt(), 1);
        ASSERT_TRUE(waitUntil([&] { return !s.scans().scanning() && !s.research().lookingUp(); }));
        QCoreApplication::processEvents();

        EXPECT_EQ(walker->walks, c.walks ? 1 : 0);
        // Stops the test on a wrong count, since lookups[0] is read next.
        ASSERT_EQ(lookups.size(), c.lookup ? 1u : 0u);
        if (c.lookup) {
            EXPECT_EQ(lookups[0].metadataScope, *c.lookup);
            std::vector<std::string> ids;
            for (const Plugin& plugin : lookups[0].plugins)
                ids.push_back(plugin.id);
            // Both plug-ins are expected with and without the limit: the hits are alpha and beta,
            // and so is the whole library.
            EXPECT_THAT(ids, ElementsAre(alpha.id, beta.id));
        }
        ASSERT_EQ(batches.size(), c.batch ? 1u : 0u);
        if (c.batch) {
            EXPECT_EQ(batches[0].options, chosen);
            EXPECT_EQ(batches[0].options.licenseInteraction, LicenseInteraction::wait);
            // An absent list means no limit, so the list must be there exactly when the limit was
            // switched on.
            EXPECT_EQ(batches[0].options.pluginIDs.has_value(), c.limit);
            // All modes get the same Pro Tools setup, but the copy may travel with the aax batch
            // alone.
            EXPECT_EQ(batches[0].proToolsScratch,
                      c.mode == ScanMode::aax ? std::optional(scratch) : std::nullopt);
            EXPECT_FALSE(batches[0].selectedTrack);
        }
        if (s.captures().auBatchRunning())
            s.captures().setAUBatchRunning(false);
    }
}

TEST_F(ScanSetupTest, TheStartClosesTheSheetEvenWhenTheStoreRefusesToStart) {
    Store& s = openScanned();
    // A busy placement blocks the scan. start() is called despite canStart() being false, as if
    // the store had become busy after the button was last updated.
    s.busy().setPlacementBusy(true);
    auto sheet = setup({ScanOptions(ScanMode::inventory), false, std::nullopt, false});
    EXPECT_FALSE(sheet->canStart());
    sheet->start();
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(s.scans().scanning());
    EXPECT_EQ(walker->walks, 0);
    s.busy().setPlacementBusy(false);
}

TEST_F(ScanSetupTest, AFixedSelectionHidesInventoryAndEveryToggleThatWouldWidenIt) {
    Store& s = openScanned();
    // An installed DAW and a deferred plug-in are set up so that both toggles appear in the round
    // with plain hits. Their absence in the other round then comes from the fixed selection.
    s.hosts().setInstalledDAWs({DAWTarget::logic});
    s.deferred().setDeferredPlugins({DeferredPlugin::make(alpha, "Lizenzdialog", clock)});
    // The last input field is the only difference between the rounds: false offers the two
    // plug-ins as a limit, true makes them the selection itself.
    for (bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "fixed" : "hits");
        auto sheet =
            setup({ScanOptions(ScanMode::hybrid), false, std::vector<std::string>{alpha.id, beta.id}, fixed});
        const auto modes = sheet->modeChoices();
        EXPECT_EQ(std::find(modes.begin(), modes.end(), ScanMode::inventory) != modes.end(), !fixed);
        EXPECT_EQ(shows(*sheet, "Ausgewählte Plugins · 2"), fixed);
        EXPECT_EQ(itemFor(*sheet, Control::limitToHits).has_value(), !fixed);
        EXPECT_EQ(itemFor(*sheet, Control::compatibleDAWsOnly).has_value(), !fixed);
        EXPECT_EQ(itemFor(*sheet, Control::deferredOnly).has_value(), !fixed);
        if (!fixed) {
            EXPECT_EQ(itemFor(*sheet, Control::limitToHits)->text, "Nur aktuelle Treffer (2)");
            EXPECT_EQ(itemFor(*sheet, Control::deferredOnly)->text,
                      "Nur zurückgestellte Plugins nachholen (1)");
            // An absent flag shows on.
            EXPECT_TRUE(itemFor(*sheet, Control::compatibleDAWsOnly)->checked);
        }
    }
}

TEST_F(ScanSetupTest, TheFirstRunSetupShowsTheDetectedDAWsNoSelectionAndNoCancel) {
    Store& s = openScanned();
    // Passed as REAPER, Pro Tools but expected in the text as Pro Tools, REAPER: the order of this
    // call doesn't decide the order shown.
    s.hosts().setInstalledDAWs({DAWTarget::reaper, DAWTarget::proTools});
    ScanSetup::Input input = ScanSetup::firstRunInput(s);
    EXPECT_EQ(input.options, ScanOptions(ScanMode::hybrid));
    EXPECT_FALSE(input.selectionIDs);
    // Even a selection passed by mistake is not offered in the first-run setup.
    input.selectionIDs = std::vector<std::string>{alpha.id};
    auto sheet = setup(input);
    EXPECT_EQ(sheet->title(), "Plugin-Sammlung einrichten");
    EXPECT_FALSE(sheet->showsCancel());
    const auto first = sheet->items().front();
    EXPECT_EQ(first.symbol, "pianokeys");
    EXPECT_EQ(first.text, "Erkannte DAWs: Pro Tools, REAPER. Einrichtung unter Einstellungen → DAW & iLok.");
    EXPECT_FALSE(itemFor(*sheet, Control::limitToHits));

    // The same mode opened outside the first run, to show that title, cancel button and DAW note
    // depend on the input and not on the mode.
    auto later = setup({ScanOptions(ScanMode::hybrid), false, std::nullopt, false});
    EXPECT_EQ(later->title(), "Scan einrichten");
    EXPECT_TRUE(later->showsCancel());
    EXPECT_NE(later->items().front().symbol, "pianokeys");
}

TEST_F(ScanSetupTest, OptionsCoupleWhenTheyChangeButNotWhenTheSheetOpens) {
    Store& s = openScanned();
    s.deferred().setDeferredPlugins({DeferredPlugin::make(alpha, "Lizenzdialog", clock)});
    const std::vector<std::string> hits{alpha.id};

    // Deferred-only together with a limit is a pair the setters wouldn't leave standing, since
    // switching deferred-only on removes the limit. Passed in from outside, it has to survive the
    // opening unchanged.
    ScanOptions given(ScanMode::hybrid);
    given.deferredOnly = true;
    given.pluginIDs = hits;
    auto sheet = setup({given, false, hits, false});
    EXPECT_EQ(sheet->options(), given);
    EXPECT_FALSE(itemFor(*sheet, Control::limitToHits)->enabled);

    // Switching deferred-only off leaves the limit in place and just makes its toggle usable
    // again; switching it on clears the limit and locks the toggle.
    sheet->setDeferredOnly(false);
    EXPECT_EQ(sheet->options().pluginIDs, hits);
    EXPECT_TRUE(itemFor(*sheet, Control::limitToHits)->enabled);
    sheet->setDeferredOnly(true);
    EXPECT_FALSE(sheet->options().pluginIDs);
    EXPECT_FALSE(itemFor(*sheet, Control::limitToHits)->checked);
    EXPECT_FALSE(itemFor(*sheet, Control::limitToHits)->enabled);

    // Deferred-only survives the change from hybrid to plugins but not the change to web.
    sheet->setMode(ScanMode::plugins);
    EXPECT_TRUE(sheet->options().deferredOnly);
    sheet->setMode(ScanMode::web);
    EXPECT_FALSE(sheet->options().deferredOnly);

    // The limit returns with the hits given at the opening and survives the change to prices.
    // Inventory covers the whole library, so it drops the limit and hides the toggle.
    sheet->setLimitToHits(true);
    EXPECT_EQ(sheet->options().pluginIDs, hits);
    sheet->setMode(ScanMode::prices);
    EXPECT_EQ(sheet->options().pluginIDs, hits);
    sheet->setMode(ScanMode::inventory);
    EXPECT_FALSE(sheet->options().pluginIDs);
    EXPECT_FALSE(itemFor(*sheet, Control::limitToHits));

    // No hits: nothing to limit to.
    auto empty = setup({ScanOptions(ScanMode::web), false, std::vector<std::string>{}, false});
    // An empty hit list differs from an absent one: the toggle is still shown, with a count of 0,
    // but can't be used.
    EXPECT_EQ(itemFor(*empty, Control::limitToHits)->text, "Nur aktuelle Treffer (0)");
    EXPECT_FALSE(itemFor(*empty, Control::limitToHits)->enabled);
}

TEST_F(ScanSetupTest, TheStartButtonWaitsForANonEmptyLimitAnIdleStoreAndTheProToolsChoice) {
    Store& s = openScanned();
    for (ScanMode mode : allScanModes) {
        SCOPED_TRACE(rawValue(mode));
        ScanOptions options(mode);
        // An empty list is a limit to nothing, whereas an absent list is no limit. Inventory
        // ignores the selection, so it is the one mode that may start.
        options.pluginIDs = std::vector<std::string>{};
        auto sheet = setup({options, false, std::vector<std::string>{}, true});
        if (mode == ScanMode::aax)
            sheet->finishSessionPanel(std::filesystem::path("/x.ptx"));
        EXPECT_EQ(sheet->canStart(), mode == ScanMode::inventory);
        EXPECT_EQ(sheet->startTitle(), QString::fromStdString(startTitle(mode)));
    }

    auto web = setup({ScanOptions(ScanMode::web), false, std::nullopt, false});
    EXPECT_TRUE(web->canStart());
    // A single running capture is enough to block the start, and clearing it lifts the block.
    s.captures().setCapturingPluginID(alpha.id);
    EXPECT_FALSE(web->canStart());
    s.captures().setCapturingPluginID(std::nullopt);

    ProToolsScanSetup proTools;
    proTools.prepareScratch = [](const std::filesystem::path& file) { return ProToolsCaptureScratch{file}; };
    // This coroutine has no point where it waits, so the check is finished by the time
    // checkTrack() returns, and the track can be read right after it.
    proTools.pinSelectedTrack = []() -> QCoro::Task<PinnedProToolsTrack> {
        co_return PinnedProToolsTrack{standInBridge(), "Audio 1", DAWChannel::stereo()};
    };
    auto aax = setup({ScanOptions(ScanMode::aax), false, std::nullopt, false}, proTools);
    EXPECT_FALSE(aax->canStart());
    aax->finishSessionPanel(std::filesystem::path("/home/me/Session.ptx"));
    EXPECT_TRUE(aax->canStart());
    // The copy made before doesn't count for the open session, which needs a checked track of its
    // own.
    aax->setUseOpenSession(true);
    EXPECT_FALSE(aax->canStart());
    auto check = aax->checkTrack();
    EXPECT_TRUE(aax->canStart());
    EXPECT_EQ(aax->chosenTrackName(), "Audio 1 · Stereo");
    // Leaving the open session forgets the checked track. Coming back therefore asks for a new
    // check, as the user may have selected another track meanwhile.
    aax->setUseOpenSession(false);
    aax->setUseOpenSession(true);
    EXPECT_FALSE(aax->chosenTrack());
    EXPECT_FALSE(aax->canStart());
}

TEST_F(ScanSetupTest, TheHeightIsLimitedByTheVisibleScreen) {
    EXPECT_EQ(ScanSetup::maximumHeight(std::nullopt), std::nullopt);
    // 110 is kept free below the screen height: 900 gives 790 and 500 gives 390. Without a known
    // screen there is no limit.
    EXPECT_EQ(ScanSetup::maximumHeight(900), 790);
    EXPECT_EQ(ScanSetup::maximumHeight(500), 390);
}

TEST_F(ScanSetupTest, TheModeSectionsAndNotesFollowTheMode) {
    openScanned();
    // Per mode: the text and symbol of the second row, and whether the dialog choice and the
    // market value question appear.
    struct Case {
        ScanMode mode;
        const char* does;
        std::string symbol;
        bool licence;
        bool marketValue;
    };
    const Case cases[] = {
        {ScanMode::hybrid, "Öffnet AU- oder VST3-Fenster", "macwindow", true, true},
        {ScanMode::web, "Ohne Plugin-Fenster und Lizenzabfragen", "globe", false, true},
        {ScanMode::plugins, "Öffnet AU- oder VST3-Fenster", "macwindow", true, false},
        {ScanMode::aax, "AudioSuite oder freier Insert in Pro Tools", "macwindow", false, false},
        {ScanMode::inventory, "Ohne Plugin-Fenster und Lizenzabfragen", "globe", false, false},
        {ScanMode::prices, "Ohne Plugin-Fenster und Lizenzabfragen", "globe", false, true},
        {ScanMode::info, "Ohne Plugin-Fenster und Lizenzabfragen", "globe", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.mode));
        auto sheet = setup({ScanOptions(c.mode), false, std::nullopt, false});
        const auto items = sheet->items();
        // The three items read by index below are the mode picker, the note on what the mode opens
        // and the mode's explanation, in this order.
        ASSERT_GE(items.size(), 3u);
        EXPECT_EQ(items[0].control, Control::mode);
        EXPECT_EQ(items[1].text, QString::fromUtf8(c.does));
        EXPECT_EQ(items[1].symbol, c.symbol);
        EXPECT_EQ(items[2].text, QString::fromStdString(explanation(c.mode)));
        EXPECT_EQ(itemFor(*sheet, Control::licenseInteraction).has_value(), c.licence);
        EXPECT_EQ(shows(*sheet, "Wie wird der Marktwert berechnet?"), c.marketValue);
    }

    auto hybrid = setup({ScanOptions(ScanMode::hybrid), false, std::nullopt, false});
    EXPECT_TRUE(shows(*hybrid,
                      "Erkannte Dialoge werden übersprungen. Hängende Plugins werden nach 30 Sekunden "
                      "beendet. Du kannst sie später nachholen."));
    EXPECT_TRUE(shows(*hybrid, "Bisherige Bilder bleiben in der Galerie."));
    EXPECT_FALSE(itemFor(*hybrid, Control::retakeExistingArtwork)->checked);
    // These three edits change the notes: waiting replaces the text on skipped dialogs, the note
    // on kept pictures disappears, and retaking adds a note on failed captures.
    hybrid->setLicenseInteraction(LicenseInteraction::wait);
    hybrid->setReplaceWebArtwork(false);
    hybrid->setRetakeExistingArtwork(true);
    EXPECT_TRUE(shows(*hybrid,
                      "Du hast bis zu zehn Minuten für die Anmeldung. Danach geht der Scan weiter. Vellumo "
                      "bestätigt keine Dialoge und aktiviert keine Lizenzen."));
    EXPECT_FALSE(shows(*hybrid, "Bisherige Bilder bleiben in der Galerie."));
    EXPECT_TRUE(shows(*hybrid,
                      "Auch fehlgeschlagene Aufnahmen werden erneut versucht. Dafür muss eine AU- oder "
                      "VST3-Version installiert sein."));

    const QString unlimited =
        "Ohne Auswahl werden nur reine AAX-Effekte und vorgemerkte AAX-Aufnahmen geprüft.";
    const QString fallback =
        "Falls ein Effekt sich nicht aufnehmen lässt, sucht Vellumo ein passendes Herstellerbild.";
    // Opened with a selection, so the hint for a scan without one must be missing. The sheet at
    // the end of the test has no selection and must show it.
    ScanOptions limited(ScanMode::aax);
    limited.pluginIDs = std::vector<std::string>{alpha.id};
    auto aax = setup({limited, false, std::vector<std::string>{alpha.id}, true});
    EXPECT_TRUE(shows(*aax, fallback));
    EXPECT_FALSE(shows(*aax, unlimited));
    // Retaking existing pictures removes the note on the manufacturer's picture as a fallback.
    aax->setRetakeExistingArtwork(true);
    EXPECT_FALSE(shows(*aax, fallback));
    aax->setUseOpenSession(true);
    EXPECT_TRUE(shows(*aax, "Temporärer Insert in Pro Tools"));
    EXPECT_TRUE(
        shows(*aax, "Nur die bestätigte Spur wird verwendet. Bei einem Spurwechsel stoppt die Aufnahme."));
    auto open = setup({ScanOptions(ScanMode::aax), false, std::nullopt, false});
    EXPECT_TRUE(shows(*open, unlimited));
}

// Makes the track check last one second of the test scheduler's time, so a test can look at the
// sheet or change it while the check is under way.
class ScanSetupTrackCheckTest : public ScanSetupTest {
protected:
    ScanSetupTrackCheckTest() {
        proTools.pinSelectedTrack = [this]() -> QCoro::Task<PinnedProToolsTrack> {
            // Counted before the wait, so a check whose result is later dropped is counted too.
            ++pins;
            co_await scheduler.sleep(1s);
            // Read after the wait: the value set when the time is advanced decides the outcome,
            // not the one at the start of the check.
            if (failure)
                throw ProToolsCaptureStop(*failure);
            co_return PinnedProToolsTrack{standInBridge(), "Vocals", DAWChannel::mono()};
        };
    }

    // Hands the setup over as a copy, so the member stays usable for another sheet.
    std::unique_ptr<ScanSetup> openSession() {
        auto sheet = setup({ScanOptions(ScanMode::aax), false, std::nullopt, false}, proTools);
        sheet->setUseOpenSession(true);
        return sheet;
    }

    ProToolsScanSetup proTools;
    std::optional<std::string> failure;
    int pins = 0;
};

TEST_F(ScanSetupTrackCheckTest, ACheckedTrackIsShownAndGoesToTheScanStart) {
    openScanned();
    auto sheet = openSession();
    auto check = sheet->checkTrack();
    EXPECT_TRUE(sheet->checkingTrack());
    auto button = itemFor(*sheet, Control::checkTrack);
    EXPECT_EQ(button->text, "Spur wird geprüft …");
    EXPECT_FALSE(button->enabled);
    // The switch is locked in the sheet while a check runs. The setter itself still works, which
    // the next test relies on to leave the session in mid-check.
    EXPECT_FALSE(itemFor(*sheet, Control::useOpenSession)->enabled);

    scheduler.advance(1s);
    EXPECT_FALSE(sheet->checkingTrack());
    EXPECT_EQ(itemFor(*sheet, Control::checkTrack)->text, "Ausgewählte Spur übernehmen");
    EXPECT_TRUE(shows(*sheet, "Vocals · Mono"));
    ASSERT_TRUE(sheet->canStart());
    // Kept before the start for the comparison with the batch. Equal pointers prove that the
    // checked track's own bridge was passed on.
    const auto bridge = sheet->chosenTrack()->bridge;

    sheet->start();
    ASSERT_TRUE(waitUntil([&] { return !batches.empty(); }));
    EXPECT_EQ(batches[0].selectedTrack, bridge);
    // An open session and a test copy exclude each other, so the batch must carry no copy.
    EXPECT_FALSE(batches[0].proToolsScratch);
}

TEST_F(ScanSetupTrackCheckTest, AFailedCheckShowsTheBridgesTextAndALateResultIsDropped) {
    openScanned();
    auto sheet = openSession();
    // The text of the thrown stop has to reach the sheet word for word.
    failure = "Wähle eine Audio- oder Aux-Spur mit einem freien Insert am Ende.";
    auto first = sheet->checkTrack();
    scheduler.advance(1s);
    EXPECT_EQ(sheet->proToolsSetupError(),
              "Wähle eine Audio- oder Aux-Spur mit einem freien Insert am Ende.");
    EXPECT_TRUE(shows(*sheet, "Wähle eine Audio- oder Aux-Spur mit einem freien Insert am Ende."));

    // A new check starts clean; the user leaves the open session before it ends.
    auto second = sheet->checkTrack();
    EXPECT_TRUE(sheet->proToolsSetupError().isEmpty());
    sheet->setUseOpenSession(false);
    scheduler.advance(1s);
    EXPECT_FALSE(sheet->checkingTrack());
    EXPECT_TRUE(sheet->proToolsSetupError().isEmpty());
    sheet->setUseOpenSession(true);
    EXPECT_FALSE(sheet->chosenTrack());

    // Success, then a mode change before the result: dropped as well.
    failure.reset();
    auto third = sheet->checkTrack();
    sheet->setMode(ScanMode::plugins);
    scheduler.advance(1s);
    sheet->setMode(ScanMode::aax);
    EXPECT_FALSE(sheet->chosenTrack());
    // All three checks reached the bridge; the empty results come from dropping them, not from
    // checks that didn't run.
    EXPECT_EQ(pins, 3);
}

TEST_F(ScanSetupTrackCheckTest, ACheckStillRunningWhenTheSheetClosesTouchesNothing) {
    openScanned();
    auto sheet = openSession();
    auto check = sheet->checkTrack();
    // Destroys the sheet while the check is waiting. Advancing the time then resumes the check
    // with no sheet left, and the test passes if that runs through without a crash.
    sheet.reset();
    scheduler.advance(1s);
    SUCCEED();
}

TEST_F(ScanSetupTest, TheTestCopyShowsItsFileAndEveryFailureClearsIt) {
    openScanned();
    std::function<ProToolsCaptureScratch(const std::filesystem::path&)> prepare;
    ProToolsScanSetup proTools;
    // Forwards to the local function by reference, so the test can change the behaviour after the
    // sheet has taken its copy of the setup. prepare is empty until it is assigned below, and
    // calling it before that would throw.
    proTools.prepareScratch = [&](const std::filesystem::path& file) { return prepare(file); };
    auto sheet = setup({ScanOptions(ScanMode::aax), false, std::nullopt, false}, proTools);
    EXPECT_EQ(itemFor(*sheet, Control::chooseSession)->text, "PTX wählen und Kopie öffnen …");

    prepare = [](const std::filesystem::path&) {
        return ProToolsCaptureScratch{"/tmp/QEL AAX 5e1/QEL AAX 5e1.ptx"};
    };
    // chooseSession() marks the panel as open and finishSessionPanel() closes it with the result,
    // so the test plays the panel's part between the two calls.
    sheet->chooseSession();
    EXPECT_TRUE(sheet->choosingProToolsSession());
    sheet->finishSessionPanel(std::filesystem::path("/home/me/Test.ptx"));
    EXPECT_FALSE(sheet->choosingProToolsSession());
    EXPECT_EQ(itemFor(*sheet, Control::chooseSession)->text, "Andere PTX-Kopie öffnen …");
    EXPECT_TRUE(shows(*sheet, "QEL AAX 5e1.ptx"));

    // Cancelling the panel keeps the copy.
    sheet->chooseSession();
    sheet->finishSessionPanel(std::nullopt);
    EXPECT_TRUE(sheet->proToolsScratch());

    // Each pair holds a function that throws and the text the sheet must show. A capture stop is
    // shown as it is, while a file system error gets a sentence in front. Its what() text differs
    // between standard libraries, so it is taken from an equal exception.
    const std::pair<std::function<void()>, QString> failures[] = {
        {[] {
             throw ProToolsCaptureStop("Wähle die PTX-Datei einer separaten Testsession ohne Audiomedien.");
         },
         "Wähle die PTX-Datei einer separaten Testsession ohne Audiomedien."},
        {[] {
             throw std::filesystem::filesystem_error("Kein Platz",
                                                     std::make_error_code(std::errc::no_space_on_device));
         },
         QString("Die Testkopie konnte nicht in Pro Tools geöffnet werden. ") +
             std::filesystem::filesystem_error("Kein Platz",
                                               std::make_error_code(std::errc::no_space_on_device))
                 .what()},
    };
    for (const auto& [fail, message] : failures) {
        prepare = [&](const std::filesystem::path&) -> ProToolsCaptureScratch {
            fail();
            // Not reached, since fail() throws; it satisfies the return type.
            return {};
        };
        // In the first round the copy from above is still there, so the failure has to remove it.
        // Each failure must leave the sheet with its message and unable to start.
        sheet->finishSessionPanel(std::filesystem::path("/home/me/Other.ptx"));
        EXPECT_FALSE(sheet->proToolsScratch());
        EXPECT_EQ(sheet->proToolsSetupError(), message);
        EXPECT_FALSE(sheet->canStart());
    }

    // Without a Pro Tools bridge, a file of the wrong kind is named as such.
    auto bare = setup({ScanOptions(ScanMode::aax), false, std::nullopt, false});
    bare->finishSessionPanel(home / "notes.txt");
    EXPECT_EQ(bare->proToolsSetupError(),
              "Wähle die PTX-Datei einer separaten Testsession ohne Audiomedien.");
}

} // namespace
} // namespace qel::test
