// The scan start: when the inventory comes first, which follow-up each mode starts, the Pro Tools
// choice of an AAX scan, the default scan options and the choice of the artwork report.

#include "Orrelin/Store/ScanTesting.h"
#include "Orrelin/Store/StoreFixture.h"

#include <gmock/gmock.h>

namespace qel::test {
namespace {

using ::testing::ElementsAre;

struct Lookup {
    std::vector<std::string> ids;
    PublicMetadataScope scope;
};

class StoreScanStartTest : public StoreTest {
protected:
    StoreScanStartTest() {
        walker->active.plugins = {alpha, beta};
        services.scanWalker = walker;
        services.performLookup = [this](Store& s, LookupRequest request, std::stop_token) -> QCoro::Task<> {
            std::vector<std::string> ids;
            for (const Plugin& plugin : request.plugins)
                ids.push_back(plugin.id);
            lookups.push_back({ids, request.metadataScope});
            lookingUpDuringLookup = s.research().lookingUp();
            co_return;
        };
        services.startAUBatch = [this](Store& s, const AUBatchRequest& request) {
            batches.push_back(request);
            s.captures().setAUBatchTask(TaskHandle());
            s.captures().setAUBatchRunning(true);
        };
    }

    ~StoreScanStartTest() override {
        if (store)
            endBatch(*store);
    }

    // The stand-in batch runs until the test ends it.
    static void endBatch(Store& s) {
        if (s.captures().auBatchRunning())
            s.captures().setAUBatchRunning(false);
        QCoreApplication::processEvents();
    }

    // A library that was scanned before, with the inventory revision given.
    Store& openScanned(std::optional<int> revision) {
        Library library = libraryWith({alpha, beta});
        library.lastScan = Date{1000};
        writeLibrary(library);
        if (revision)
            settings.setValue("staticInventoryRevision", *revision);
        return open();
    }

    // Starts the scan and lets it run until its follow-up has begun or it has ended.
    void start(Store& s, const ScanOptions& options) {
        s.startScan(options);
        ASSERT_TRUE(waitUntil([&] { return !s.scans().scanning(); }));
        QCoreApplication::processEvents();
    }

    Plugin alpha = makePlugin("Alpha");
    Plugin beta = makePlugin("Beta");
    std::shared_ptr<ScriptedWalker> walker = std::make_shared<ScriptedWalker>();
    std::vector<Lookup> lookups;
    std::vector<AUBatchRequest> batches;
    bool lookingUpDuringLookup = false;
};

TEST_F(StoreScanStartTest, InventoryComesFirstExactlyWhenTheModeTheLibraryOrTheRevisionAsksForIt) {
    struct Case {
        const char* name;
        ScanMode mode;
        bool selection;
        bool scannedBefore;
        std::optional<int> revision;
        bool walks;
    };
    const Case cases[] = {
        {"inventory mode", ScanMode::inventory, true, true, 11, true},
        {"never scanned, with selection", ScanMode::web, true, false, 11, true},
        {"hybrid without selection", ScanMode::hybrid, false, true, 11, true},
        {"plugins without selection", ScanMode::plugins, false, true, 11, true},
        {"hybrid with selection", ScanMode::hybrid, true, true, std::nullopt, false},
        {"web, revision current", ScanMode::web, false, true, 11, false},
        {"web, revision absent", ScanMode::web, false, true, std::nullopt, true},
        {"web, revision old", ScanMode::web, false, true, 10, true},
        {"prices with selection, revision absent", ScanMode::prices, true, true, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.clear();
        walker->walks = 0;
        Library library = libraryWith({alpha, beta});
        if (c.scannedBefore)
            library.lastScan = Date{1000};
        writeLibrary(library);
        if (c.revision)
            settings.setValue("staticInventoryRevision", *c.revision);
        Store& s = open();
        ScanOptions options(c.mode);
        if (c.selection)
            options.pluginIDs = std::vector<std::string>{alpha.id};
        start(s, options);
        EXPECT_EQ(walker->walks, c.walks ? 1 : 0);
        endBatch(s);
        if (c.walks) {
            EXPECT_EQ(settings.value("staticInventoryRevision").toInt(), 11);
        }
    }
}

TEST_F(StoreScanStartTest, InventoryModeOnlyScansAndCannotBeStoppedAfterTheInventory) {
    Store& s = openScanned(11);
    // Held in the walk: a quick one could otherwise end the scan before the first check.
    walker->hold = true;
    s.startScan(ScanOptions(ScanMode::inventory));
    EXPECT_TRUE(s.scans().scanning());
    EXPECT_FALSE(s.scans().canStopAfterInventory());
    walker->gate.release();
    ASSERT_TRUE(waitUntil([&] { return !s.scans().scanning(); }));
    EXPECT_FALSE(s.scans().canStopAfterInventory());
    EXPECT_TRUE(lookups.empty());
    EXPECT_TRUE(batches.empty());
    EXPECT_EQ(s.notices().status(), "2 Produkte · 2 Installationen · Scan abgeschlossen");
}

TEST_F(StoreScanStartTest, FirstPriceScanWithASelectionScansThenLooksUpTheSelectionOnly) {
    writeLibrary(libraryWith({alpha, beta}));
    Store& s = open();
    ScanOptions options(ScanMode::prices);
    options.pluginIDs = std::vector<std::string>{beta.id};
    // Held in the inventory: a quick walk could otherwise end it before the first check.
    walker->hold = true;
    s.startScan(options);
    EXPECT_TRUE(s.scans().canStopAfterInventory());
    walker->gate.release();
    ASSERT_TRUE(waitUntil([&] { return !lookups.empty(); }));
    EXPECT_EQ(walker->walks, 1);
    EXPECT_THAT(lookups[0].ids, ElementsAre(beta.id));
    EXPECT_EQ(lookups[0].scope, PublicMetadataScope::prices);
    EXPECT_TRUE(lookingUpDuringLookup);
    EXPECT_FALSE(s.research().lookingUp());
    EXPECT_FALSE(s.scans().canStopAfterInventory());
}

TEST_F(StoreScanStartTest, MetadataModesLookUpTheirScopeAndCaptureModesStartTheBatch) {
    const std::pair<ScanMode, PublicMetadataScope> metadata[] = {
        {ScanMode::prices, PublicMetadataScope::prices},
        {ScanMode::texts, PublicMetadataScope::texts},
        {ScanMode::info, PublicMetadataScope::links}};
    Store& s = openScanned(11);
    for (const auto& [mode, scope] : metadata) {
        lookups.clear();
        start(s, ScanOptions(mode));
        ASSERT_EQ(lookups.size(), 1u);
        EXPECT_EQ(lookups[0].scope, scope);
        EXPECT_THAT(lookups[0].ids, ElementsAre(alpha.id, beta.id));
    }
    EXPECT_EQ(walker->walks, 0);

    ScanOptions web(ScanMode::web);
    web.replaceWebArtwork = false;
    web.licenseInteraction = LicenseInteraction::wait;
    start(s, web);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_FALSE(batches[0].automatic);
    EXPECT_FALSE(batches[0].replacingWebArtwork);
    EXPECT_EQ(batches[0].flushInterval, 20);
    EXPECT_EQ(batches[0].options, web);
}

TEST_F(StoreScanStartTest, AFailedInventoryEndsTheTaskWithoutFollowUpOrRevision) {
    walker->active.issues = {"Verzeichnis nicht lesbar: /Library/Audio/Plug-Ins/VST3"};
    Store& s = openScanned(std::nullopt);
    start(s, ScanOptions(ScanMode::web));
    EXPECT_EQ(walker->walks, 1);
    EXPECT_TRUE(batches.empty());
    EXPECT_FALSE(settings.contains("staticInventoryRevision"));
    EXPECT_FALSE(s.scans().canStopAfterInventory());
}

TEST_F(StoreScanStartTest, AnAAXScanNeedsExactlyOneOfATestSessionAndAPinnedTrack) {
    Store& s = openScanned(11);
    // The store only passes the bridge on, so a stand-in address does.
    const auto holder = std::make_shared<int>(0);
    const std::shared_ptr<ProToolsInsertBridge> bridge(holder,
                                                       reinterpret_cast<ProToolsInsertBridge*>(holder.get()));
    const ProToolsCaptureScratch scratch{"/tmp/QEL AAX x/QEL AAX x.ptx"};
    for (bool both : {true, false}) {
        SCOPED_TRACE(both ? "both" : "neither");
        s.notices().setProblem(std::nullopt);
        if (both)
            s.startScan(ScanOptions(ScanMode::aax), scratch, bridge);
        else
            s.startScan(ScanOptions(ScanMode::aax));
        ASSERT_TRUE(s.notices().problem());
        EXPECT_EQ(s.notices().problem()->title, "Testsession oder Spur wählen");
        EXPECT_EQ(s.notices().problem()->message,
                  "Öffne eine PTX-Testkopie oder bestätige die ausgewählte Spur der offenen Session.");
        EXPECT_FALSE(s.scans().startupTask());
    }
    s.notices().setProblem(std::nullopt);
    s.startScan(ScanOptions(ScanMode::aax), scratch);
    ASSERT_TRUE(waitUntil([&] { return !batches.empty(); }));
    EXPECT_EQ(batches[0].proToolsScratch, scratch);
    EXPECT_FALSE(s.notices().problem());
}

TEST_F(StoreScanStartTest, ABusyStoreStartsNothingAndSaysNothing) {
    Store& s = openScanned(std::nullopt);
    s.research().setLookingUp(true);
    const std::string status = s.notices().status();
    s.startScan(ScanOptions(ScanMode::inventory));
    EXPECT_FALSE(s.scans().scanning());
    EXPECT_FALSE(s.scans().startupTask());
    EXPECT_FALSE(s.notices().problem());
    EXPECT_EQ(s.notices().status(), status);
    EXPECT_EQ(walker->walks, 0);
}

TEST_F(StoreScanStartTest, StoppingAfterTheInventoryKeepsTheInventoryAndSkipsTheFollowUp) {
    walker->hold = true;
    walker->active.plugins = {makePlugin("Found")};
    Store& s = openScanned(std::nullopt);
    s.startScan(ScanOptions(ScanMode::web));
    ASSERT_TRUE(s.scans().startupTask());
    ASSERT_TRUE(waitUntil([&] { return walker->walks == 1; }));
    EXPECT_TRUE(s.scans().canStopAfterInventory());
    s.cancelCurrentScan();
    walker->gate.release();
    ASSERT_TRUE(waitUntil([&] { return !s.scans().scanning(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(s.scans().startupTask()->isCancelled());
    EXPECT_TRUE(batches.empty());
    EXPECT_EQ(s.notices().status(), "1 Produkte · 1 Installationen · Scan abgeschlossen");
    ASSERT_EQ(saved().plugins.size(), 1u);
    EXPECT_EQ(saved().plugins[0].name, "Found");
    EXPECT_EQ(settings.value("staticInventoryRevision").toInt(), PluginScanner::inventoryRevision);
}

TEST_F(StoreScanStartTest, DefaultOptionsRoundTripAndCarryTheStoresPictureSwitch) {
    Store& s = open();
    EXPECT_EQ(s.settings().defaultScanOptions(), ScanOptions(ScanMode::hybrid));

    ScanOptions chosen(ScanMode::texts);
    chosen.replaceWebArtwork = false;
    chosen.pluginIDs = std::vector<std::string>{"a"};
    chosen.compatibleDAWsOnly = false;
    s.settings().setDefaultScanOptions(chosen);
    EXPECT_FALSE(s.settings().replaceWebArtwork());
    EXPECT_EQ(settings.value("replaceWebArtwork").toString(), "false");
    EXPECT_EQ(s.settings().defaultScanOptions(), chosen);

    // The switch of the store wins over what the stored options say.
    s.settings().setReplaceWebArtwork(true);
    ScanOptions expected = chosen;
    expected.replaceWebArtwork = true;
    EXPECT_EQ(s.settings().defaultScanOptions(), expected);

    settings.setValue("defaultScanOptions", QByteArray("{\"mode\":\"nonsense\"}"));
    EXPECT_EQ(s.settings().defaultScanOptions(), ScanOptions(ScanMode::hybrid));
}

TEST_F(StoreScanStartTest, TheNewerFinishedArtworkReportIsSummarised) {
    services.batchReportSummary = [](const AUCaptureBatchReport&) { return std::string("Batch"); };
    services.lookupReportSummary = [](const ImageLookupReport&) { return std::string("Lookup"); };
    Store& s = open();
    const auto batch = [](double started, std::optional<double> completed) {
        AUCaptureBatchReport report;
        report.startedAt = Date{started};
        if (completed)
            report.completedAt = Date{*completed};
        return report;
    };
    const auto lookup = [](double started, std::optional<double> parent, std::optional<std::int64_t> version,
                           bool automatic) {
        ImageLookupReport report;
        report.startedAt = Date{started};
        if (parent)
            report.parentBatchStartedAt = Date{*parent};
        report.reportVersion = version;
        report.automatic = automatic;
        return report;
    };
    struct Case {
        const char* name;
        std::optional<AUCaptureBatchReport> batch;
        std::optional<ImageLookupReport> lookup;
        bool usesBatch;
    };
    const Case cases[] = {
        {"no batch", std::nullopt, lookup(10, {}, 2, false), false},
        {"batch still running", batch(10, {}), std::nullopt, false},
        {"no lookup", batch(10, 20), std::nullopt, true},
        {"lookup was the batch's follow-up", batch(10, 20), lookup(30, 10, 2, true), true},
        {"batch started after the lookup", batch(10, 20), lookup(5, {}, 2, false), true},
        {"older automatic lookup 1.5 s after", batch(10, 20), lookup(21.5, {}, {}, true), true},
        {"older automatic lookup 3 s after", batch(10, 20), lookup(23, {}, {}, true), false},
        {"newer lookup of the current format", batch(10, 20), lookup(21, {}, 2, true), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.captures().setAUBatchReport(c.batch);
        s.research().setImageLookupReport(c.lookup);
        EXPECT_EQ(s.completedArtworkUsesBatch(), c.usesBatch);
        const std::optional<std::string> summary =
            c.usesBatch ? std::optional<std::string>("Batch")
                        : (c.lookup ? std::optional<std::string>("Lookup") : std::nullopt);
        EXPECT_EQ(s.completedArtworkSummary(), summary);
    }
}

} // namespace
} // namespace qel::test
