// What the library window's sheets and alerts ask of its model: the selection after a confirmed
// file move (through a stand-in move that changes the library as the real one would), the retry of
// the deferred plug-ins, the problem alert's texts and its way to the scan settings.

#include "Orrelin/MainWindow/Window/MainWindowAlerts.h"
#include "Orrelin/Store/StoreAwait.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "SheetsFixture.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;

namespace {

// Adds nothing to SheetsTest; it gives these tests a suite name of their own.
class ContentViewSheetsTest : public SheetsTest {};

// The move's result once it has ended. (Not the store tests' `finish`: other test headers define
// templates of that name too, and a second instantiation for bool would replace theirs.)
bool moved(QCoro::Task<bool> task) {
    // begin() starts the task and returns a shared outcome, which holds its end, its value or its
    // error.
    auto outcome = begin(std::move(task));
    // This has to be an EXPECT, since the ASSERT macros return without a value and cannot stand in
    // a function that returns bool.
    EXPECT_TRUE(settleUntil([&] { return outcome->done; }));
    // An exception from the move is thrown again here, so that it fails the calling test instead
    // of passing for a refused move.
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    // A task that has not ended has no value and counts as false.
    return outcome->value.value_or(false);
}

} // namespace

TEST_F(ContentViewSheetsTest, AConfirmedMoveRepairsTheSelectionAsTheLibraryNowStands) {
    // Each case sets up the state, names the move to confirm, says whether the plug-in stays in
    // the library afterwards, and checks the model. The functions are run in the loop below,
    // against the model built for that round.
    struct Case {
        const char* what;
        std::function<void(ContentViewState&)> before;
        PluginPlacementRequest confirm;
        bool keepPlugin;
        std::function<void(ContentViewModel&)> expect;
    } cases[] = {
        {"deactivating the plug-in in the inspector selects the first result",
         [this](auto& s) {
             s.selected = compressor.id;
             s.inspector = true;
         },
         request(compressor, false), false,
         [this](auto& m) {
             // Guards the front() below. A failed ASSERT leaves only this lambda, so the remaining
             // cases still run.
             ASSERT_FALSE(m.filtered().empty());
             EXPECT_EQ(m.state.selected, m.filtered().front()->id);
             EXPECT_NE(m.state.selected, compressor.id);
             EXPECT_TRUE(m.state.inspector);
         }},
        {"deactivating it with no result left closes the inspector",
         [this](auto& s) {
             // "Smooth" fits only the Smooth Compressor among the results, so nothing is left to
             // select once that plug-in is gone.
             s.search = s.filteredSearch = "Smooth";
             s.selected = compressor.id;
             s.inspector = true;
         },
         request(compressor, false), false,
         [](auto& m) {
             EXPECT_EQ(m.state.selected, std::nullopt);
             EXPECT_FALSE(m.state.inspector);
         }},
        {"deactivating another plug-in leaves the selection alone",
         [this](auto& s) {
             // The selected plug-in is not the one being moved, so the repair has no reason to
             // touch it.
             s.selected = hall.id;
             s.inspector = true;
         },
         request(compressor, false), false,
         [this](auto& m) {
             EXPECT_EQ(m.state.selected, hall.id);
             EXPECT_TRUE(m.state.inspector);
         }},
        {"a plug-in that keeps other formats in the library stays selected",
         [this](auto& s) {
             s.selected = compressor.id;
             s.inspector = true;
         },
         request(compressor, false), true,
         [this](auto& m) {
             EXPECT_EQ(m.state.selected, compressor.id);
             EXPECT_TRUE(m.state.inspector);
         }},
        {"activating the opened deactivated plug-in returns to the list",
         [this](auto& s) {
             // Deactivated plug-ins have a selection of their own, selectedDisabled, apart from
             // the one the inspector uses. It is cleared only if the activated plug-in is the one
             // that is open.
             s.section = "disabledPlugins";
             s.selectedDisabled = oldVerb.id;
         },
         request(oldVerb, true), false, [](auto& m) { EXPECT_EQ(m.state.selectedDisabled, std::nullopt); }},
        {"activating another one leaves the opened one open",
         [this](auto& s) {
             s.section = "disabledPlugins";
             s.selectedDisabled = oldComp.id;
         },
         request(oldVerb, true), false, [this](auto& m) { EXPECT_EQ(m.state.selectedDisabled, oldComp.id); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The model of the round before is dropped and the recorded moves are emptied, so each
        // case starts afresh and the size check below counts its own move only.
        vm.reset();
        moves.clear();
        auto& m = shown();
        change([&](auto& s) { c.before(s); });
        keepPlugin = c.keepPlugin;
        const auto& r = c.confirm;
        EXPECT_TRUE(moved(m.confirmPlacement(r)));
        // This is an ASSERT because moves[0] is read next, which needs an element. The three
        // checks after it show that placement, member ids and name pass from the request to the
        // move unchanged.
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0].placement, r.placement);
        EXPECT_EQ(moves[0].expecting, r.memberIDs);
        EXPECT_EQ(moves[0].name, r.name);
        c.expect(m);
    }
}

TEST_F(ContentViewSheetsTest, ARefusedMoveChangesNoSelectionAndTheStoreSaysWhy) {
    auto& m = shown();
    refuse = true;
    change([&](auto& s) {
        s.selected = compressor.id;
        s.inspector = true;
    });
    EXPECT_FALSE(moved(m.confirmPlacement(request(compressor, false))));
    EXPECT_EQ(m.state.selected, compressor.id);
    EXPECT_TRUE(m.state.inspector);
    ASSERT_TRUE(store->notices().problem());
    EXPECT_EQ(store->notices().problem()->message, "Die Datei liegt nicht mehr am erwarteten Ort.");
}

TEST_F(ContentViewSheetsTest, WithoutTheMaintenanceServicesNothingMovesAndTheProblemSaysSo) {
    // No movePlacement is set before make(), so there is nothing to carry out the confirmed move.
    // It has to end as false with a problem in the store, not wait or throw.
    auto& m = make();
    change([&](auto& s) {
        s.selected = compressor.id;
        s.inspector = true;
    });
    EXPECT_FALSE(moved(m.confirmPlacement(request(compressor, false))));
    ASSERT_TRUE(store->notices().problem());
    EXPECT_EQ(store->notices().problemTitle(), "Aktion nicht möglich");
    EXPECT_FALSE(store->notices().problem()->message.empty());
    EXPECT_EQ(m.state.selected, compressor.id);
    // The library still has as many plug-ins as the fixture gave it, so nothing was taken out
    // ahead of the move.
    EXPECT_EQ(store->document().library().plugins.size(), library().plugins.size());
}

TEST_F(ContentViewSheetsTest, TheMoveRepairsTheSelectionAsItIsWhenTheMoveEnds) {
    // A move that takes a while: the user picks another plug-in meanwhile.
    services.movePlacement = [this](Store& s, PluginFilePlacement, std::set<std::string>,
                                    std::string) -> QCoro::Task<bool> {
        // The sleep runs on the fixture's scheduler and not on real time, so the move stays
        // suspended until the test advances that clock past two seconds.
        auto pause = scheduler.sleep(std::chrono::seconds(2));
        co_await pause;
        // The library is read only after the pause, so the removal applies to what the library
        // holds then.
        Library l = s.document().library();
        std::erase_if(l.plugins, [&](const Plugin& p) { return p.id == compressor.id; });
        s.document().setLibrary(l);
        co_return true;
    };
    auto& m = make();
    change([&](auto& s) {
        s.selected = compressor.id;
        s.inspector = true;
    });
    auto outcome = begin(m.confirmPlacement(request(compressor, false)));
    // Shows that the move is really under way, since otherwise the next change would come after
    // its end and prove nothing.
    EXPECT_FALSE(outcome->done);
    change([&](auto& s) { s.selected = hall.id; });
    // 2.5 seconds lie beyond the two the move sleeps, so it can now finish.
    advance(2.5);
    ASSERT_TRUE(settleUntil([&] { return outcome->done; }));
    // When the move was confirmed the compressor was selected. A repair based on that moment would
    // pick the first result and override the user's choice; hall stays because the state is read
    // at the end.
    EXPECT_EQ(m.state.selected, hall.id);
    EXPECT_TRUE(m.state.inspector);
}

TEST_F(ContentViewSheetsTest, TheRetryScansTheDeferredPluginsWithTheStoredDefaultsOtherwise) {
    auto& m = make();
    ScanOptions defaults(ScanMode::inventory);
    defaults.licenseInteraction = LicenseInteraction::skip;
    defaults.replaceWebArtwork = false;
    // The stored defaults carry a list of ids too. It passes into the options untouched, while the
    // sheet's selection comes from the result list.
    defaults.pluginIDs = std::vector<std::string>{hall.id};
    defaults.compatibleDAWsOnly = false;
    defaults.retakeExistingArtwork = true;
    store->settings().setDefaultScanOptions(defaults);

    m.retryDeferred();
    ASSERT_TRUE(m.state.scanPresentation);
    const auto& p = *m.state.scanPresentation;
    // Only mode, licence handling and deferredOnly differ from the defaults. Comparing whole
    // options also catches a retry that changes any other field.
    ScanOptions expected = defaults;
    expected.mode = ScanMode::hybrid;
    expected.licenseInteraction = LicenseInteraction::wait;
    expected.deferredOnly = true;
    EXPECT_EQ(p.options, expected);
    EXPECT_FALSE(p.fixedSelection);
    std::vector<std::string> results;
    for (const auto* plugin : m.filtered())
        results.push_back(plugin->id);
    EXPECT_EQ(p.selectionIDs, results);

    // Every retry is a new sheet.
    const Uuid first = p.id;
    // p refers to the sheet held in the state, which this call replaces, so the comparison needs
    // the copy of the id made before.
    m.retryDeferred();
    EXPECT_NE(m.state.scanPresentation->id, first);
}

TEST_F(ContentViewSheetsTest, TheProblemAlertOffersTheScanHintsOnlyForTheUnreachableFolder) {
    make();
    // The hints depend on the exact message: the same text with one space added no longer offers
    // them, and the title plays no part. With no problem set, the alert falls back to a general
    // title and an empty message.
    struct Case {
        std::optional<StoreProblem> problem;
        QString title;
        QString message;
        bool scanHints;
    } cases[] = {
        {std::nullopt, "Aktion nicht möglich", "", false},
        {StoreProblem{"Scan unvollständig", ProblemAlert::unreachableFolderMessage}, "Scan unvollständig",
         QString::fromUtf8(ProblemAlert::unreachableFolderMessage), true},
        {StoreProblem{"Scan unvollständig", std::string(ProblemAlert::unreachableFolderMessage) + " "},
         "Scan unvollständig", QString::fromUtf8(ProblemAlert::unreachableFolderMessage) + " ", false},
        {StoreProblem{"Ordnername ungültig", "Gib einen Namen mit höchstens 80 Zeichen ein."},
         "Ordnername ungültig", "Gib einen Namen mit höchstens 80 Zeichen ein.", false},
    };
    for (const auto& c : cases) {
        store->notices().setProblem(c.problem);
        const auto alert = ProblemAlert::of(*store);
        EXPECT_EQ(alert.title, c.title);
        EXPECT_EQ(alert.message, c.message);
        EXPECT_EQ(alert.offersScanHints, c.scanHints) << alert.message.toStdString();
    }
}

TEST_F(ContentViewSheetsTest, ThePlacementAlertNamesTheRequestAndItsVerb) {
    make();
    // Without a request there is no plug-in to name, so the alert has a general title.
    EXPECT_EQ(PlacementAlert::of(std::nullopt).title, "Plugin-Datei verschieben");
    const auto deactivate = PlacementAlert::of(request(compressor, false));
    // The title joins the plug-in's name, its format and a verb that follows the direction of the
    // move; the button repeats that verb.
    EXPECT_EQ(deactivate.title, "Smooth Compressor · AU deaktivieren?");
    EXPECT_EQ(deactivate.confirmTitle, "Deaktivieren");
    EXPECT_TRUE(deactivate.message.contains(QString::fromUtf8("«Components (Unused)»")));
    const auto activate = PlacementAlert::of(request(oldVerb, true));
    EXPECT_EQ(activate.title, "Old Verb · AU aktivieren?");
    EXPECT_EQ(activate.confirmTitle, "Aktivieren");
}

TEST_F(ContentViewSheetsTest, AProblemThatNamesTheSetupGuideOffersTheWayThere) {
    auto& m = make();
    // The message is taken from the real error and not typed out, so the test fails if the error's
    // wording and the check for the setup guide drift apart.
    store->notices().setProblem(
        StoreProblem{"Einsetzen", DAWInsertError(DAWInsertError::Kind::reaperSetup).what()});
    EXPECT_TRUE(ProblemAlert::of(*store).offersSetupGuide);
    EXPECT_FALSE(ProblemAlert::of(*store).offersScanHints);
    store->notices().setProblem(
        StoreProblem{"Ordnername ungültig", "Gib einen Namen mit höchstens 80 Zeichen ein."});
    EXPECT_FALSE(ProblemAlert::of(*store).offersSetupGuide);
    // Getting there takes two steps: the tab is set in the window's state, and the settings tool
    // is requested through the store.
    m.showSetupTab();
    EXPECT_EQ(m.state.settingsTab, SettingsTab::setup);
    EXPECT_EQ(store->requests().workspaceTool(), WorkspaceTool::settings);
}

TEST_F(ContentViewSheetsTest, TheScanHintsOpenTheSettingsToolAtItsScanTab) {
    auto& m = make();
    // Takes the same way as showSetupTab() and differs only in the tab.
    m.showScanHints();
    EXPECT_EQ(m.state.settingsTab, SettingsTab::scans);
    EXPECT_EQ(store->requests().workspaceTool(), WorkspaceTool::settings);
}
