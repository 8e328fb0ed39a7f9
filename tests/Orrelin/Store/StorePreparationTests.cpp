// The launch-time preparation and the plug-in change check over a scripted walk: the first-run
// gate, when a scan is due, which plug-ins an automatic capture batch is started for, and the
// automatic captures' fingerprint.

#include "Orrelin/Store/ScanTesting.h"
#include "Orrelin/Store/StoreAwait.h"
#include "Orrelin/Store/StoreFixture.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Sha256.h"

#include <algorithm>
#include <fstream>
#include <gmock/gmock.h>

namespace qel::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// Runs the store's launch preparation and its change check against a walker whose results the test
// sets, and records the capture batches the store asks for instead of running them. A test sets
// what the walk finds and which signature the folders give, calls prepare() or check(), and then
// reads the number of walks and the recorded batches. The constructor puts the settings past the
// first-run gate and at the current inventory revision, so a test makes a scan due by changing one
// of these values. Walker, batches and settings outlive a single store, which is why counts add up
// when a test opens several.
class StorePreparationTest : public StoreTest {
protected:
    StorePreparationTest() {
        services.scanWalker = walker;
        services.startAUBatch = [this](Store&, const AUBatchRequest& request) { batches.push_back(request); };
        // The first-run scan setup was seen.
        settings.setValue("captureIntroductionSeen", true);
        settings.setValue("scanOptionsIntroductionRevision", 1);
        settings.setValue("staticInventoryRevision", PluginScanner::inventoryRevision);
    }

    // Opens a store whose library already matches what the walker will find, so a scan by itself
    // brings no new installation. lastScan has to be set, because a library without it counts as
    // never scanned and is scanned on preparation whatever the signature says.
    Store& openScanned(const std::vector<Plugin>& plugins) {
        Library library = libraryWith(plugins);
        library.lastScan = Date{1000};
        writeLibrary(library);
        walker->active.plugins = plugins;
        return open();
    }

    void prepare(Store& s, std::vector<fs::path> roots = PluginScanner::defaultRoots(),
                 bool showNotice = true) {
        // The lambda is a coroutine that uses its captures after suspending, so the closure has to
        // outlive it. It does: the temporary lasts until the end of this statement, and the helper
        // returns after the task has finished. The returned true just gives the helper a value to
        // wait for.
        finishOnNestedLoop([&]() -> QCoro::Task<bool> {
            auto preparing = s.prepareLibrary(std::move(roots), showNotice);
            co_await std::move(preparing);
            co_return true;
        }());
    }
    void check(Store& s, bool completeArtwork = true) {
        finishOnNestedLoop([&]() -> QCoro::Task<bool> {
            auto checking = s.checkForPluginChanges(PluginScanner::defaultRoots(), completeArtwork);
            co_await std::move(checking);
            co_return true;
        }());
    }

    std::shared_ptr<ScriptedWalker> walker = std::make_shared<ScriptedWalker>();
    std::vector<AUBatchRequest> batches;
};

TEST_F(StorePreparationTest, BeforeTheFirstRunSetupWasSeenOnlyTheNoticeIsRaised) {
    // Either half of the gate is enough to hold the launch back: setup not seen at the current
    // revision 1, or seen at the outdated revision 0.
    for (const auto& [seen, revision] : std::vector<std::pair<bool, int>>{{false, 1}, {true, 0}}) {
        settings.setValue("captureIntroductionSeen", seen);
        settings.setValue("scanOptionsIntroductionRevision", revision);
        Store& s = open();
        prepare(s);
        EXPECT_TRUE(s.captures().firstRunCaptureNotice());
        EXPECT_FALSE(s.scans().startupPrepared());
        EXPECT_EQ(walker->walks, 0);
        EXPECT_FALSE(fs::exists(folder / "automatic-au-artwork.json")) << "no state change";
        // The change check waits for the preparation too.
        check(s);
        // The check found startupPrepared() still false, so it returned without walking the
        // folders.
        EXPECT_EQ(walker->walks, 0);
    }
}

TEST_F(StorePreparationTest, ANeverScannedLibraryIsScannedAndCapturedUnlessTheDefaultModeIsInventory) {
    // No library.json was written either, so the store opens without a lastScan. The missing
    // revision lets the test see that the scan stores the current one.
    settings.remove("staticInventoryRevision");
    walker->active.plugins = {makePlugin("Alpha")};
    Store& s = open();
    prepare(s);
    EXPECT_TRUE(s.scans().startupPrepared());
    EXPECT_EQ(walker->walks, 1);
    EXPECT_TRUE(s.document().library().lastScan);
    EXPECT_EQ(settings.value("staticInventoryRevision").toInt(), PluginScanner::inventoryRevision);
    // A first scan asks for one batch without a list of ids, so it is not limited to particular
    // plug-ins. The change check, in contrast, names the ones it wants captured.
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_TRUE(batches[0].automatic);
    EXPECT_FALSE(batches[0].options.pluginIDs);
    // Nobody asked for this batch, so it must not stop at a licence prompt.
    EXPECT_EQ(batches[0].options.licenseInteraction, LicenseInteraction::skip);

    // A second preparation in the same launch does nothing.
    prepare(s);
    EXPECT_EQ(walker->walks, 1);

    batches.clear();
    settle();
    // The next store has to start from a never scanned library again. The inventory revision is
    // already current by now, so the missing lastScan is what makes its scan due.
    fs::remove(folder / "library.json");
    // Set through the first store and expected to be in force in the second, which shares the same
    // settings.
    s.settings().setDefaultScanOptions(ScanOptions(ScanMode::inventory));
    Store& inventory = open();
    prepare(inventory);
    // The counter goes on from the first store: one walk there and one here. The inventory mode
    // still scans, but asks for no captures.
    EXPECT_EQ(walker->walks, 2);
    EXPECT_TRUE(batches.empty());
}

TEST_F(StorePreparationTest, AnOlderInventoryOfTheStandardFoldersIsRescannedOnce) {
    settings.setValue("staticInventoryRevision", 10);
    // This is the signature the walker gives by default. With it stored, the change check sees no
    // difference, so a walk in this test can come only from the outdated revision.
    settings.setValue("installedPluginSignature", "signature-after");
    Store& other = openScanned({makePlugin("Alpha")});
    prepare(other, {home / "elsewhere"});
    EXPECT_EQ(walker->walks, 0) << "other folders: only the change check, which finds no change";
    // The revision describes the standard folders, so preparing other folders must leave it at 10.
    // Raising it here would suppress the rescan expected next.
    EXPECT_EQ(settings.value("staticInventoryRevision").toInt(), 10);

    Store& s = openScanned({makePlugin("Alpha")});
    prepare(s);
    EXPECT_EQ(walker->walks, 1);
    EXPECT_EQ(settings.value("staticInventoryRevision").toInt(), PluginScanner::inventoryRevision);
    EXPECT_EQ(batches.size(), 2u) << "both preparations end with the automatic captures";

    // The revision was renewed by the previous store, so a further launch over the same folders
    // adds no walk.
    Store& next = openScanned({makePlugin("Alpha")});
    prepare(next);
    EXPECT_EQ(walker->walks, 1);
}

TEST_F(StorePreparationTest, TheFallbackRevisionIsRenewedAndTheRestOfTheStateKept) {
    // No store has been opened yet, so the folder must be created before the state file can be
    // written.
    fs::create_directories(folder);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the store reads it.
    std::ofstream(folder / "automatic-au-artwork.json")
        << R"({"attempts":{"a":"f"},"paused":true,"fallbackAttempts":{"a":10},"fallbackRevision":3})";
    settings.setValue("installedPluginSignature", "signature-after");
    Store& s = openScanned({});
    prepare(s);
    const auto state = AutomaticAUArtworkState::fromJson(
        json::parse(files::readWhole(folder / "automatic-au-artwork.json")));
    // Revision 3 is behind, so it becomes 4 and the fallback attempt for "a" is forgotten. The
    // ordinary attempt and the pause are unrelated to the fallback and must survive the rewrite.
    EXPECT_EQ(state.fallbackRevision, 4);
    EXPECT_EQ(state.fallbackAttempts, (std::map<std::string, Date>{}));
    EXPECT_EQ(state.attempts, (std::map<std::string, std::string>{{"a", "f"}}));
    EXPECT_TRUE(state.paused);
    EXPECT_TRUE(batches.empty()) << "paused captures start nothing";
}

TEST_F(StorePreparationTest, TheChangeCheckScansOnlyWhenTheSignatureDiffers) {
    settings.setValue("installedPluginSignature", "signature-after");
    Store& s = openScanned({makePlugin("Alpha")});
    // Marks the preparation as done without running it. The check would otherwise return early,
    // and a real preparation would add a batch of its own.
    s.scans().setStartupPrepared(true);
    check(s);
    check(s);
    EXPECT_EQ(walker->walks, 0);

    // Moving plug-in files removes the stored signature.
    settings.remove("installedPluginSignature");
    // A missing stored signature counts as a difference, so this check scans and then stores the
    // walker's signature.
    check(s);
    EXPECT_EQ(walker->walks, 1);
    EXPECT_EQ(settings.value("installedPluginSignature").toString(), "signature-after");

    // Busy work or an unsignable folder holds the check back.
    walker->signature = "signature-later";
    // The signature has already changed, so a scan would be due; the running lookup alone prevents
    // it. It is switched off again before the next check, so that the absent signature is tested
    // on its own.
    s.research().setLookingUp(true);
    check(s);
    s.research().setLookingUp(false);
    walker->signature = std::nullopt;
    check(s);
    EXPECT_EQ(walker->walks, 1);
}

TEST_F(StorePreparationTest, OnlyPluginsWithANewInstallationAreCapturedAfterTheCheck) {
    const Plugin alpha = makePlugin("Alpha");
    const Plugin beta = makePlugin("Beta");
    const Plugin gamma = makePlugin("Gamma");
    Store& s = openScanned({alpha, beta, gamma});
    s.scans().setStartupPrepared(true);

    // Beta updated, Delta new, Gamma removed.
    Plugin updated = beta;
    // Path and id stay the same. The new version alone has to make Beta count as having a new
    // installation.
    updated.installations[0].version = "2.0";
    const Plugin delta = makePlugin("Delta");
    walker->active.plugins = {alpha, updated, delta};
    check(s);
    ASSERT_EQ(batches.size(), 1u);
    // Alpha is unchanged and Gamma is gone, so neither is listed. ElementsAre also fixes the
    // order, which is that of the walk: Beta, then Delta.
    EXPECT_THAT(*batches[0].options.pluginIDs, ElementsAre(updated.id, delta.id));

    // Only a removal: rescanned, nothing captured.
    walker->active.plugins = {alpha, updated};
    // The walker's list is not looked at unless the signature differs, so each further step needs
    // a new one.
    walker->signature = "signature-removed";
    check(s);
    EXPECT_EQ(walker->walks, 2);
    EXPECT_EQ(batches.size(), 1u);

    // Without completeArtwork the check captures nothing of its own.
    walker->active.plugins = {alpha, updated, gamma};
    walker->signature = "signature-restored";
    // Gamma was dropped by the previous scan and is new again, so it would qualify for a capture.
    // The false argument is the one thing that stops the batch.
    check(s, false);
    EXPECT_EQ(walker->walks, 3);
    EXPECT_EQ(batches.size(), 1u);
}

TEST_F(StorePreparationTest, TheAutomaticStartFollowsTheDefaultMode) {
    Store& s = openScanned({makePlugin("Alpha")});
    const std::vector<std::string> ids{makePlugin("Alpha").id};
    // In this mode the automatic start does nothing at all: neither a batch nor a scan, although
    // an id was given.
    s.settings().setDefaultScanOptions(ScanOptions(ScanMode::aax));
    s.startAutomaticAUBatch(ids);
    EXPECT_TRUE(batches.empty());
    EXPECT_FALSE(s.scans().scanning());

    ScanOptions web(ScanMode::web);
    // Both values are chosen to differ from what could pass by accident: the licence choice must
    // be overridden for an automatic batch, while the DAW filter must be passed on unchanged.
    web.licenseInteraction = LicenseInteraction::wait;
    web.compatibleDAWsOnly = false;
    s.settings().setDefaultScanOptions(web);
    s.startAutomaticAUBatch(ids);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].options.mode, ScanMode::web);
    EXPECT_EQ(batches[0].options.licenseInteraction, LicenseInteraction::skip);
    EXPECT_EQ(batches[0].options.compatibleDAWsOnly, false);
    EXPECT_EQ(batches[0].options.pluginIDs, ids);
    EXPECT_EQ(batches[0].flushInterval, 20);

    // The mode still permits a batch, as the previous call showed, so the count staying at one is
    // due to this switch.
    s.settings().setAutomaticAUArtwork(false);
    s.startAutomaticAUBatch(ids);
    EXPECT_EQ(batches.size(), 1u);
}

TEST_F(StorePreparationTest, AMetadataModeScansTheGivenPluginsUnlessACaptureStepWasGiven) {
    std::vector<LookupRequest> lookups;
    // Records the request and ends at once, so the scan that asked for it can finish without a
    // network lookup.
    services.performLookup = [&lookups](Store&, LookupRequest request, std::stop_token) -> QCoro::Task<> {
        lookups.push_back(std::move(request));
        co_return;
    };
    const Plugin alpha = makePlugin("Alpha"), beta = makePlugin("Beta");
    Store& s = openScanned({alpha, beta});
    // Never run here, since the batch hook just records its request. Whether a capture step was
    // given is what changes the outcome.
    const BatchCapture capture = [](Plugin, AUCaptureRequest, AUCaptureSession&,
                                    std::stop_token) -> QCoro::Task<std::string> { co_return std::string(); };

    s.settings().setDefaultScanOptions(ScanOptions(ScanMode::inventory));
    s.startAutomaticAUBatch(std::vector<std::string>{alpha.id});
    // The inventory mode starts no scan even though a plug-in was named.
    EXPECT_FALSE(s.scans().scanning());

    s.settings().setDefaultScanOptions(ScanOptions(ScanMode::prices));
    // The prices mode does not capture, so a given capture step has no use in it. The call must
    // then end without a scan and without a batch.
    s.startAutomaticAUBatch({}, capture, std::vector<std::string>{alpha.id});
    EXPECT_FALSE(s.scans().scanning());
    EXPECT_TRUE(batches.empty());

    s.startAutomaticAUBatch(std::vector<std::string>{alpha.id});
    // Both conditions are needed: scanning() alone may be false before the lookup was asked for,
    // and the lookup alone leaves the scan unfinished.
    ASSERT_TRUE(settleUntil([&] { return !lookups.empty() && !s.scans().scanning(); }));
    ASSERT_EQ(lookups.size(), 1u);
    // Beta is in the library too, so a single plug-in shows that the given ids limit the scan.
    ASSERT_EQ(lookups[0].plugins.size(), 1u);
    EXPECT_EQ(lookups[0].plugins[0].id, alpha.id);
    EXPECT_EQ(lookups[0].metadataScope, PublicMetadataScope::prices);
    EXPECT_TRUE(batches.empty());

    // A batch mode hands the replaced step on to the batch.
    s.settings().setDefaultScanOptions(ScanOptions(ScanMode::plugins));
    s.startAutomaticAUBatch({}, capture);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_TRUE(batches[0].automatic);
    EXPECT_TRUE(batches[0].capture);
    EXPECT_FALSE(batches[0].review);
    EXPECT_FALSE(batches[0].options.pluginIDs);
}

TEST(AutomaticArtworkFingerprint, FollowsTheCapturedFormatsInstallationsAndThePermission) {
    Plugin plugin = makePlugin("Alpha");
    // With a single AU installation the result is a SHA-256 digest in lower-case hex: 32 bytes,
    // hence 64 characters.
    const std::string audioUnit = Captures::automaticArtworkFingerprint(plugin, false);
    EXPECT_EQ(audioUnit.size(), 64u);
    EXPECT_EQ(audioUnit.find_first_not_of("0123456789abcdef"), std::string::npos);
    // The permission is part of the hashed text, so granting it changes the fingerprint of an
    // otherwise unchanged plug-in.
    EXPECT_NE(Captures::automaticArtworkFingerprint(plugin, true), audioUnit);

    // A VST3 beside the Audio Unit does not count; the order of the installations does not either.
    plugin.installations.emplace_back("/Library/Audio/Plug-Ins/VST3/Alpha.vst3", PluginFormat::vst3, "1.0",
                                      "com.acme.alpha", std::vector<std::string>{"arm64"});
    EXPECT_EQ(Captures::automaticArtworkFingerprint(plugin, false), audioUnit);
    // A second Audio Unit is needed for the order test. With just one, reversing the list would
    // move the VST3, which is not hashed, and prove nothing.
    plugin.installations.emplace_back("/Library/Audio/Plug-Ins/Components/A.component", PluginFormat::au,
                                      "1.0", "com.acme.a", std::vector<std::string>{"arm64"});
    Plugin reversed = plugin;
    std::reverse(reversed.installations.begin(), reversed.installations.end());
    EXPECT_EQ(Captures::automaticArtworkFingerprint(plugin, false),
              Captures::automaticArtworkFingerprint(reversed, false));

    // Without an installation of the captured format only the pipeline and permission are hashed.
    Plugin vst2 = makePlugin("Beta");
    vst2.installations[0].setFormat(PluginFormat::vst);
    // The installation part is empty here, so the hashed text begins directly with the separator
    // bar.
    EXPECT_EQ(Captures::automaticArtworkFingerprint(vst2, false),
              sha256Hex("|capturePipeline=3|windowCapture=false"));
    // A VST3-only plug-in hashes the format, the path, the version, the bundle and the class.
    Plugin vst3 = makePlugin("Gamma");
    vst3.installations[0] =
        Installation("/V/Gamma.vst3", PluginFormat::vst3, "2", "com.g", {}, std::nullopt, "CID");
    // The fields are joined by the unit separator 0x1f. The literal is split because a hex escape
    // takes every hex digit that follows: "\x1f2" or "\x1fC" would be read as one longer escape,
    // while the slash of the path ends it by itself.
    EXPECT_EQ(Captures::automaticArtworkFingerprint(vst3, true),
              sha256Hex("VST3\x1f/V/Gamma.vst3\x1f"
                        "2\x1f"
                        "com.g\x1f"
                        "CID|capturePipeline=3|windowCapture=true"));
}

} // namespace
} // namespace qel::test
