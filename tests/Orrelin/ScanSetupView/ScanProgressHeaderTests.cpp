// The scan progress header: which work it names, its counter, bar and detail lines, and the stop
// button, read from a real store; and a stop during a scan's walk, which keeps the old library.

#include "Orrelin/ScanSetupView/ScanProgressHeader.h"
#include "Orrelin/ScanSetupView/ScanSetupFixture.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <gmock/gmock.h>

namespace qel::test {
namespace {

// The saved entries come first and the failed ones after them. The total is independent of the
// entry count, so a test can plan fewer entries than it reports; completedAt is set only for a
// finished batch.
AUCaptureBatchReport batchReport(std::optional<ScanMode> mode, std::int64_t total, int saved, int other,
                                 bool completed = false) {
    AUCaptureBatchReport report;
    report.startedAt = Date{100};
    if (completed)
        report.completedAt = Date{200};
    report.mode = mode;
    report.total = total;
    for (int i = 0; i < saved + other; ++i)
        report.entries.push_back(
            AUBatchEntry(Plugin{}, i < saved ? AUBatchState::saved : AUBatchState::failed, "", {}, {}));
    return report;
}

// The counter sets the number of entries against the total: 3 entries of 10 read as "3 / 10".
ImageLookupReport lookupReport(std::int64_t total, int entries) {
    ImageLookupReport report;
    report.total = total;
    for (int i = 0; i < entries; ++i)
        report.entries.emplace_back(Plugin{}, ImageLookupState::saved, "");
    return report;
}

// Tests here leave work flags set in the store, and the destructor clears those it lists. The
// capture batch flag is not among them, so a test that sets it clears it at its own end.
class ScanProgressHeaderTest : public ScanSetupTest {
protected:
    // Puts the store back to idle so that the fixture's store closes quietly.
    ~ScanProgressHeaderTest() override {
        // A test that ends before it opens a store has nothing to reset.
        if (store) {
            store->busy().setPlacementBusy(false);
            store->scans().setScanning(false);
            store->research().setLookingUp(false);
            store->captures().setCapturingPluginID(std::nullopt);
            store->scans().setCanStopAfterInventory(false);
        }
    }
};

// Each case puts a store into one state, builds a header on it and compares the model and the
// widgets with the same expected texts. The cases with two kinds of work at once fix the
// precedence: a file move is named before a scan, and a lookup before a capture batch.
TEST_F(ScanProgressHeaderTest, TheFirstBusyConditionNamesTheWorkAndTheStopButtonFollowsItsOwn) {
    struct Case {
        const char* name;
        std::function<void(Store&)> arrange;
        QString title;
        QString detail;
        QString counter; // empty: the spinner
        QString stop;    // empty: no stop button
        QString saved;
    };
    const Case cases[] = {
        {"file move", [](Store& s) { s.busy().setPlacementBusy(true); }, "Plugin-Datei wird verschoben …", "",
         "", "", ""},
        {"file move during a scan",
         [](Store& s) {
             // The title comes from the move, but the stop button belongs to the scan underneath
             // and stays available.
             s.busy().setPlacementBusy(true);
             s.scans().setScanning(true);
             s.scans().setCanStopAfterInventory(true);
         },
         "Plugin-Datei wird verschoben …", "", "", "Nach Inventar stoppen", ""},
        {"category import", [](Store& s) { s.busy().setImportingProToolsCategories(true); },
         "Pro-Tools-Kategorien werden gelesen …", "", "", "", ""},
        {"scan whose inventory may be stopped",
         [](Store& s) {
             s.scans().setScanning(true);
             s.scans().setScanProgress("Plugins werden gesucht … 14 gefunden");
             s.scans().setCanStopAfterInventory(true);
         },
         "Plugins werden gesucht … 14 gefunden", "", "", "Nach Inventar stoppen", ""},
        {"lookup with a report",
         [](Store& s) {
             s.research().setLookingUp(true);
             s.research().setLookupProgress("Herstellerquellen prüfen …");
             s.research().setImageLookupReport(lookupReport(10, 3));
         },
         "Herstellerdaten suchen", "Herstellerquellen prüfen …", "3 / 10", "Abbrechen", ""},
        {"lookup without progress text", [](Store& s) { s.research().setLookingUp(true); },
         "Herstellerdaten suchen", "", "", "Abbrechen", ""},
        {"capture batch",
         [](Store& s) {
             // Saved and failed entries both count as done, so 9 + 3 gives "12 / 80", while the
             // saved line counts only the 9.
             s.captures().setAUBatchRunning(true);
             s.captures().setAUBatchCurrent("Pro-Q 3");
             s.captures().setAUBatchReport(batchReport(ScanMode::hybrid, 80, 9, 3));
         },
         "Plugin-Bilder ergänzen", "Pro-Q 3", "12 / 80", "Abbrechen", "Gespeicherte Bilder · 9"},
        {"capture batch while a lookup runs",
         [](Store& s) {
             // The batch has the same report as in the case before, but the lookup is in front and
             // has no report of its own: the batch's counter and saved line must not show under
             // the lookup's title.
             s.captures().setAUBatchRunning(true);
             s.captures().setAUBatchCurrent("Pro-Q 3");
             s.captures().setAUBatchReport(batchReport(ScanMode::hybrid, 80, 9, 3));
             s.research().setLookingUp(true);
             s.research().setLookupProgress("Herstellerquellen prüfen …");
         },
         "Herstellerdaten suchen", "Herstellerquellen prüfen …", "", "Abbrechen", ""},
        {"automatic batch between runs",
         [](Store& s) {
             // All 40 entries are there, but the report is completed: it belongs to the run
             // before, so the header shows the spinner and neither a counter nor a saved line.
             s.captures().setAUBatchRunning(true);
             s.captures().setAUBatchAutomatic(true);
             s.captures().setAUBatchCurrent("Vorbereiten …");
             s.captures().setAUBatchReport(batchReport(std::nullopt, 40, 40, 0, true));
         },
         "Bilder vorbereiten …", "Vorbereiten …", "", "Abbrechen", ""},
        {"automatic batch running",
         [](Store& s) {
             // The report is still open, so it counts: 1 saved and 1 failed make "2 / 40", with 1
             // saved image.
             s.captures().setAUBatchRunning(true);
             s.captures().setAUBatchAutomatic(true);
             s.captures().setAUBatchCurrent("Saturn 2");
             s.captures().setAUBatchReport(batchReport(std::nullopt, 40, 1, 1));
         },
         "Bilder im Hintergrund ergänzen", "Saturn 2", "2 / 40", "Abbrechen", "Gespeicherte Bilder · 1"},
        {"single capture", [](Store& s) { s.captures().setCapturingPluginID("x"); },
         "Plugin-Fenster wird aufgenommen …", "Du kannst die Aufnahme im Aufnahmefenster abbrechen.", "", "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store& s = open();
        c.arrange(s);
        // Without this a case that arranges no work at all would be compared with a header that
        // has nothing to name.
        ASSERT_TRUE(s.scanBusy());
        // Built after the state is arranged, so this covers what a new header reads from the
        // store, not how it follows changes.
        ScanProgressHeaderView header(s);
        const auto& model = header.model();
        EXPECT_EQ(model.progress().title, c.title);
        EXPECT_EQ(header.titleLabel()->text(), c.title);
        EXPECT_EQ(header.titleLabel()->toolTip(), c.title);
        EXPECT_EQ(model.progress().detail, c.detail);
        EXPECT_EQ(header.detailLabel()->isVisibleTo(&header), !c.detail.isEmpty());
        // Spinner and counter exclude each other: an empty counter in the table means the spinner
        // shows and the bar is hidden.
        EXPECT_EQ(model.showsSpinner(), c.counter.isEmpty());
        EXPECT_EQ(header.spinner()->isVisibleTo(&header), c.counter.isEmpty());
        EXPECT_EQ(header.bar()->isVisibleTo(&header), !c.counter.isEmpty());
        // The text is compared only where a counter is expected; otherwise the hidden bar above is
        // the whole check. The stop button is handled the same way below.
        if (!c.counter.isEmpty()) {
            EXPECT_EQ(header.counterLabel()->text(), c.counter);
        }
        EXPECT_EQ(header.stopButton()->isVisibleTo(&header), !c.stop.isEmpty());
        if (!c.stop.isEmpty()) {
            EXPECT_EQ(header.stopButton()->text(), c.stop);
        }
        EXPECT_EQ(model.savedLine(), c.saved);
        EXPECT_EQ(header.savedLabel()->isVisibleTo(&header), !c.saved.isEmpty());
        // The flags are cleared while the header still exists and before the next case opens its
        // store.
        s.busy().setPlacementBusy(false);
        s.scans().setScanning(false);
        s.research().setLookingUp(false);
        s.captures().setAUBatchRunning(false);
        s.captures().setCapturingPluginID(std::nullopt);
        s.scans().setCanStopAfterInventory(false);
    }
}

// One header serves all modes, so each title has to be read anew from the report now in the store.
// The info mode and a report without a mode share the neutral title.
TEST_F(ScanProgressHeaderTest, AUserBatchIsTitledByTheModeOfItsReport) {
    const std::pair<std::optional<ScanMode>, QString> cases[] = {
        {ScanMode::hybrid, "Plugin-Bilder ergänzen"},    {ScanMode::web, "Herstellerbilder suchen"},
        {ScanMode::plugins, "Plugin-Fenster aufnehmen"}, {ScanMode::aax, "AAX in Pro Tools aufnehmen"},
        {ScanMode::info, "Aufnahmen vorbereiten …"},     {std::nullopt, "Aufnahmen vorbereiten …"},
    };
    Store& s = open();
    s.captures().setAUBatchRunning(true);
    ScanProgressHeader header(s);
    for (const auto& [mode, title] : cases) {
        s.captures().setAUBatchReport(batchReport(mode, 5, 0, 0));
        EXPECT_EQ(header.batchTitle(), title);
    }
    // A running batch with no report yet gets the same title as a report without a mode.
    s.captures().setAUBatchReport(std::nullopt);
    EXPECT_EQ(header.batchTitle(), "Aufnahmen vorbereiten …");
    // A finished report counts nothing.
    s.captures().setAUBatchReport(batchReport(ScanMode::web, 5, 5, 0, true));
    // The total is 0 although the report plans 5 and holds 5 entries, because it is completed.
    EXPECT_EQ(header.progress().total, 0);
    s.captures().setAUBatchRunning(false);
}

// The bar's value is limited to the total while the counter is not: 5 entries of 3 planned show as
// "5 / 3" on a full bar.
TEST_F(ScanProgressHeaderTest, MoreEntriesThanPlannedFillTheBarButTheCounterTellsTheTruth) {
    Store& s = open();
    s.captures().setAUBatchRunning(true);
    s.captures().setAUBatchCurrent("Alpha");
    s.captures().setAUBatchReport(batchReport(ScanMode::plugins, 3, 5, 0));
    ScanProgressHeaderView header(s);
    EXPECT_EQ(header.counterLabel()->text(), "5 / 3");
    EXPECT_EQ(header.model().barValue(), 3.0);
    EXPECT_EQ(header.bar()->value(), header.bar()->maximum());

    s.captures().setAUBatchReport(batchReport(ScanMode::plugins, 80, 12, 0));
    EXPECT_EQ(header.counterLabel()->text(), "12 / 80");
    // 12 / 80 is 0.15 and the bar stands at 150, so it counts in thousandths of the total.
    EXPECT_EQ(header.bar()->value(), 150);
    s.captures().setAUBatchRunning(false);
}

// The stop lets the walk finish and its result be saved; what it drops is the image step that
// would follow. The walker is held at its gate, so the click surely falls inside the walk.
TEST_F(ScanProgressHeaderTest, StoppingDuringTheWalkAsksOnceKeepsTheInventoryAndSkipsTheCapture) {
    const Plugin gamma = makePlugin("Gamma");
    walker->active.plugins = {alpha, beta, gamma};
    // Gamma alone is the partial result, and its arrival in the library is the sign that the walk
    // is under way.
    ScanReport partial;
    partial.plugins = {gamma};
    walker->partials = {partial};
    walker->hold = true;
    Store& s = openScanned();
    settings.remove("staticInventoryRevision");
    // A copy, because the store's library changes during the scan.
    const Library before = s.document().library();

    s.startScan(ScanOptions(ScanMode::web));
    // The partial result of the walk stands in the list until the walk ends.
    ASSERT_TRUE(waitUntil([&] {
        return std::any_of(s.document().library().plugins.begin(), s.document().library().plugins.end(),
                           [&](const Plugin& plugin) { return plugin.id == gamma.id; });
    }));
    ScanProgressHeaderView header(s);
    ASSERT_TRUE(header.stopButton()->isVisibleTo(&header));
    EXPECT_EQ(header.stopButton()->text(), "Nach Inventar stoppen");
    EXPECT_TRUE(header.spinner()->isVisibleTo(&header));
    EXPECT_EQ(header.titleLabel()->text(), QString::fromStdString(s.scans().scanProgress()));

    // The click cancels the startup task but does not end the scan; the button stays, disabled and
    // with a new text, as the sign that the request was taken.
    header.stopButton()->click();
    EXPECT_EQ(header.stopButton()->text(), "Stopp angefordert");
    EXPECT_FALSE(header.stopButton()->isEnabled());
    EXPECT_TRUE(s.scans().startupTask()->isCancelled());
    // A second press is not possible, and a redraw keeps the request.
    s.scans().setScanProgress("Deaktivierte Plugins werden gesucht …");
    EXPECT_EQ(header.stopButton()->text(), "Stopp angefordert");

    // Released only after the cancellation was checked, so the walk returns its full inventory to
    // a scan that is already asked to stop.
    walker->gate.release();
    ASSERT_TRUE(waitUntil([&] { return !s.scanBusy(); }));
    // Lets events still queued run, so that a capture started by one of them would be seen in the
    // last check.
    QCoreApplication::processEvents();
    // "After the inventory": the walk's inventory is merged and saved, only the capture is skipped.
    EXPECT_NE(s.document().library().plugins, before.plugins);
    std::vector<std::string> onDisk;
    // Reads the saved library rather than the store's, to show that the stopped scan also wrote
    // its inventory; the order of the plug-ins does not matter.
    for (const Plugin& plugin : saved().plugins)
        onDisk.push_back(plugin.id);
    EXPECT_THAT(onDisk, ::testing::UnorderedElementsAre(alpha.id, beta.id, gamma.id));
    EXPECT_TRUE(batches.empty());
}

} // namespace
} // namespace qel::test
