// The AAX captures of a capture batch in the simulated Pro Tools, through the application as
// `main` assembles it: the scan's batch takes each plug-in's editor picture from a temporary
// insert on Pro Tools' queue of the insert driver, stores it as the plug-in's cover, takes the
// insert out again and puts the view back; one plug-in fails halfway; the true slots stay as they
// were and the scratch copy of the test session is gone when the batch ends.

#include "../Insert/ProToolsAppTesting.h"
#include "Orrelin/App/ApplicationProToolsScanSetup.h"
#include "Orrelin/Bridges/ProTools/ProToolsAAXCaptureRun.h"
#include "Orrelin/Store/Captures.h"
#include "Orrelin/Store/DeferredPlugins.h"
#include "Orrelin/Store/Images.h"
#include "Orrelin/Store/LibraryDocument.h"
#include "Orrelin/Store/Notices.h"
#include "Platform/Linux/ImageCodec.h"
#include "PluginCore/ProTools/ProToolsCaptureStop.h"
#include "PluginCore/Scanning/PluginScanner.h"
#include "PluginCore/Support/Files.h"
#include "support/ScopedEnvironment.h"

#include <QCoreApplication>
#include <QObject>
#include <sstream>

namespace qel::test {
namespace {

namespace fs = std::filesystem;

const AUBatchEntry* entryOf(const AUCaptureBatchReport& report, const std::string& name) {
    for (const auto& entry : report.entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

QCoro::Task<> pinTrack(ProToolsScanSetup setup, std::optional<PinnedProToolsTrack>* pinned,
                       std::string* failure, bool* done) {
    try {
        auto pinning = setup.pinSelectedTrack();
        *pinned = co_await std::move(pinning);
    } catch (const std::exception& error) {
        *failure = error.what();
    }
    *done = true;
}

// A capture and an insert handed to the driver one right after the other, both awaited.
QCoro::Task<> captureThenInsert(DAWHostInsertBridge* driver, std::shared_ptr<ProToolsAAXCaptureRun> run,
                                Plugin captured, Plugin inserted, Pid pid, std::size_t* pictureSize,
                                std::string* failure, bool* done) {
    try {
        auto capturing = driver->captureAAX(std::move(run), std::move(captured), {"EQ"}, {});
        auto inserting = driver->insert(std::move(inserted), {"EQ"}, DAWTarget::proTools, pid);
        *pictureSize = (co_await std::move(capturing)).size();
        co_await std::move(inserting);
    } catch (const std::exception& error) {
        *failure = error.what();
    }
    *done = true;
}

// Pro Tools with the stereo track "Vox" holding "Comp X" in its first slot, two views off, and
// four FabFilter plug-ins in its insert menu; the scratch copies go into a temporary folder of
// the test's own.
class ProToolsBatchCaptureTest : public ProToolsAppTest {
protected:
    ProToolsBatchCaptureTest() {
        proTools.captureEditors = true;
        for (const char* name : {"Pro-R", "Saturn 2", "Broken Verb"})
            proTools.offer(name, "FabFilter");
        vox = proTools.addTrack("Vox", "Stereo");
        proTools.load(vox, 0, "Comp X");
        for (const char* name : {"Track List", "I/O"})
            proTools.setView(name, false);
        proTools.build();
        fs::create_directories(temporary);
        // The inventory is current, so the scan goes straight to its capture batch.
        env.settings.setValue("staticInventoryRevision", PluginScanner::inventoryRevision);
    }

    Store& store() { return app->store(); }

    void openLibrary() {
        startApp(clock, {.workspace = &workspace});
        Library library;
        library.plugins = plugins;
        library.lastScan = Date::fromSecondsSinceReference(1);
        store().document().setLibrary(library);
        // The editor of "Broken Verb" is no AAX editor: it never counts as its insert's.
        const std::string brokenID = protools::aaxPlugin("Broken Verb", "FabFilter").id;
        QObject::connect(&store().captures(), &Captures::capturingPluginIDChanged, [this, brokenID] {
            const bool broken = store().captures().capturingPluginID() == brokenID;
            proTools.editorPackage = broken ? "VST3" : "AAX Native";
        });
    }

    ProToolsScanSetup scanSetup() { return applicationProToolsScanSetup(store(), workspace); }

    // The setup's "Ausgewählte Spur übernehmen".
    std::optional<PinnedProToolsTrack> pin() {
        std::optional<PinnedProToolsTrack> pinned;
        std::string failure;
        bool done = false;
        pinTrack(scanSetup(), &pinned, &failure, &done);
        EXPECT_TRUE(waitUntil([&] { return done; }));
        EXPECT_TRUE(pinned) << failure;
        return pinned;
    }

    // The test session's copy as the scan setup makes it, opened as Pro Tools opens the file.
    ProToolsCaptureScratch openScratch() {
        const fs::path source = env.home.write("Test Session.ptx", "session");
        const ProToolsCaptureScratch scratch = scanSetup().prepareScratch(source);
        proTools.openSession(env.simulated.workspace.opened.back().first.front());
        return scratch;
    }

    // The scan the setup's start button begins, until its batch has ended. The scheduler stands
    // still: its 30 s limit of the picture review must never overtake the real recognition.
    void scan(std::optional<ProToolsCaptureScratch> scratch, std::shared_ptr<ProToolsInsertBridge> track) {
        store().startScan(ScanOptions(ScanMode::aax), std::move(scratch), std::move(track));
        ASSERT_TRUE(waitUntil([&] { return !store().captures().auBatchRunning(); }));
        // The scan's wait for the batch resumes through a queued call posted as the flag fell; it
        // must run before the test tears the store down, or its coroutine is never finished.
        QCoreApplication::sendPostedEvents();
    }

    std::string view() {
        std::ostringstream out;
        for (const char* name : {"Track List", "Inserts A-E", "Inserts F-J", "I/O"})
            out << name << "=" << proTools.viewShown(name) << " ";
        for (const auto& title : proTools.windowTitles())
            out << title << "/";
        return out.str();
    }
    std::array<std::string, 10> voxSlots() const {
        std::array<std::string, 10> held{};
        held[0] = "Comp X";
        return held;
    }

    // The cover the batch stored for the plug-in, decoded; an empty image when there is none.
    platform::Image cover(const Plugin& plugin) {
        const auto details = store().document().details(plugin.id);
        if (!details.imageFile)
            return {};
        const std::string png = files::readWhole(store().images().imageURL(*details.imageFile));
        return platform::linux_impl::decodeImage(std::vector<std::uint8_t>(png.begin(), png.end()),
                                                 40'000'000)
            .value_or(platform::Image());
    }

    ScopedEnvironment temporaryVariable{"TMPDIR", (env.home / "tmp").string()};
    fs::path temporary = env.home / "tmp";
    int vox = 0;
    std::vector<Plugin> plugins{
        protools::aaxPlugin("Pro-Q 3", "FabFilter"), protools::aaxPlugin("Pro-R", "FabFilter"),
        protools::aaxPlugin("Saturn 2", "FabFilter"), protools::aaxPlugin("Broken Verb", "FabFilter")};
};

TEST_F(ProToolsBatchCaptureTest, InTheScratchCopyEachEditorBecomesTheCoverAndTheTrackStaysAsItWas) {
    openLibrary();
    const ProToolsCaptureScratch scratch = openScratch();
    ASSERT_TRUE(fs::exists(scratch.session));
    const std::string before = view();
    scan(scratch, nullptr);

    const auto& report = store().captures().auBatchReport();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->total, 4);
    EXPECT_EQ(report->mode, ScanMode::aax);
    EXPECT_EQ(report->hostAttempts, 4);
    EXPECT_FALSE(report->stopReason);
    for (const Plugin& plugin : {plugins[0], plugins[1], plugins[2]}) {
        const AUBatchEntry* entry = entryOf(*report, plugin.name);
        ASSERT_TRUE(entry) << plugin.name;
        EXPECT_EQ(entry->state, AUBatchState::saved) << plugin.name << ": " << entry->message;
        // The editor window's own picture, from the window capture: its size and dark panel.
        const platform::Image image = cover(plugin);
        ASSERT_EQ(image.width(), 400) << plugin.name;
        ASSERT_EQ(image.height(), 300) << plugin.name;
        EXPECT_EQ(image.pixel(150, 150), (platform::Rgba{30, 30, 40, 255})) << plugin.name;
        const auto source = store().document().details(plugin.id).imageSource;
        ASSERT_TRUE(source) << plugin.name;
        EXPECT_TRUE(source->starts_with("Automatische lokale AAX-Interface-Aufnahme · ")) << *source;
    }
    // The one that failed halfway: its insert went in and out again, and it waits for a retry.
    const std::string unmatched = "Pro Tools hat kein eindeutig zugeordnetes AAX-Editorfenster geöffnet.";
    const AUBatchEntry* broken = entryOf(*report, "Broken Verb");
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->state, AUBatchState::deferred);
    EXPECT_EQ(broken->message, "Interface-Aufnahme: " + unmatched);
    EXPECT_FALSE(store().document().details(plugins[3].id).imageFile);
    const auto& deferred = store().deferred().deferredPlugins();
    ASSERT_EQ(deferred.size(), 1u);
    EXPECT_EQ(deferred[0].id, plugins[3].id);
    EXPECT_EQ(deferred[0].reason, unmatched);

    // Every temporary insert was taken out through "no insert"; the true slots and the view are
    // as before, and the scratch copy's private folder is gone.
    const auto rows = proTools.pressedRows();
    ASSERT_EQ(rows.size(), 8u);
    for (std::size_t i = 0; i < rows.size(); i += 2) {
        EXPECT_TRUE(rows[i].ends_with("(stereo)")) << rows[i];
        EXPECT_EQ(rows[i + 1], "no insert");
    }
    EXPECT_EQ(proTools.slotNames(vox), voxSlots());
    EXPECT_FALSE(proTools.menuOpen());
    EXPECT_EQ(view(), before);
    EXPECT_FALSE(fs::exists(scratch.session.parent_path()));
    EXPECT_TRUE(fs::is_empty(temporary));
    EXPECT_EQ(store().notices().status(), "Interface-Aufnahmen fertig · " + report->summary());
}

TEST_F(ProToolsBatchCaptureTest, OnThePinnedTrackOfTheUsersSessionTheCapturesUseThePinningBridge) {
    plugins.resize(2);
    // Pinning reads the selection from the Track List, which the user shows for it.
    proTools.setView("Track List", true);
    proTools.build();
    openLibrary();
    const auto pinned = pin();
    ASSERT_TRUE(pinned);
    EXPECT_EQ(pinned->trackName, "Vox");
    EXPECT_EQ(pinned->channel.rawValue, "Stereo");
    EXPECT_NE(pinned->bridge, connections().proTools);

    const std::string before = view();
    scan(std::nullopt, pinned->bridge);
    const auto& report = store().captures().auBatchReport();
    ASSERT_TRUE(report);
    for (const Plugin& plugin : plugins) {
        const AUBatchEntry* entry = entryOf(*report, plugin.name);
        ASSERT_TRUE(entry) << plugin.name;
        EXPECT_EQ(entry->state, AUBatchState::saved) << entry->message;
        EXPECT_EQ(cover(plugin).width(), 400) << plugin.name;
    }
    EXPECT_EQ(proTools.slotNames(vox), voxSlots());
    EXPECT_EQ(view(), before);
}

TEST_F(ProToolsBatchCaptureTest, AChangeOnThePinnedTrackSinceThePinStopsTheBatchBeforeAnyInsert) {
    proTools.setView("Track List", true);
    proTools.build();
    openLibrary();
    const auto pinned = pin();
    ASSERT_TRUE(pinned);
    proTools.load(vox, 5, "Comp X");
    scan(std::nullopt, pinned->bridge);
    const std::string changed = "Session, Spur oder Inserts haben sich geändert. Wähle die gewünschte Spur "
                                "und starte den Scan erneut.";
    const auto& report = store().captures().auBatchReport();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->stopReason, changed);
    ASSERT_EQ(report->entries.size(), 1u);
    EXPECT_EQ(report->entries[0].state, AUBatchState::failed);
    EXPECT_TRUE(proTools.pressedRows().empty());
    EXPECT_TRUE(store().notices().status().starts_with("Interface-Aufnahmen beendet · "));
}

TEST_F(ProToolsBatchCaptureTest, AStopOfProToolsEndsTheBatchAndStillRemovesTheScratchCopy) {
    openLibrary();
    const ProToolsCaptureScratch scratch = openScratch();
    env.simulated.permissions.setScreenCapture(false);
    scan(scratch, nullptr);
    const auto& report = store().captures().auBatchReport();
    ASSERT_TRUE(report);
    const std::string stop = "Erlaube dem Orrelin Bildschirmaufnahme und starte den AAX-Scan erneut.";
    EXPECT_EQ(report->stopReason, stop);
    ASSERT_FALSE(report->entries.empty());
    EXPECT_EQ(report->entries.back().state, AUBatchState::failed);
    EXPECT_EQ(report->entries.back().message, stop);
    EXPECT_EQ(proTools.presses(), 0);
    EXPECT_FALSE(fs::exists(scratch.session.parent_path()));
    EXPECT_TRUE(fs::is_empty(temporary));
}

TEST_F(ProToolsBatchCaptureTest, ACancelAtTheSecondCaptureEndsTheBatchAndStillRemovesTheScratchCopy) {
    openLibrary();
    const ProToolsCaptureScratch scratch = openScratch();
    const std::string before = view();
    int started = 0;
    QObject::connect(&store().captures(), &Captures::capturingPluginIDChanged, [this, &started] {
        if (store().captures().capturingPluginID() && ++started == 2)
            store().captures().cancelAUBatch();
    });
    scan(scratch, nullptr);

    const auto& report = store().captures().auBatchReport();
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->cancelled);
    ASSERT_EQ(report->entries.size(), 2u);
    EXPECT_EQ(report->entries[0].state, AUBatchState::saved);
    EXPECT_EQ(report->entries[1].state, AUBatchState::cancelled);
    EXPECT_EQ(report->entries[1].message, "Laufende Aufnahme abgebrochen; kein spätes Bild übernommen.");
    EXPECT_TRUE(store().notices().status().starts_with("Interface-Aufnahmen abgebrochen · "));
    // Whatever the cancelled capture reached, its insert is out again.
    const auto rows = proTools.pressedRows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i] == "no insert", i % 2 == 1) << rows[i];
    EXPECT_EQ(rows.size() % 2, 0u);
    EXPECT_EQ(proTools.slotNames(vox), voxSlots());
    EXPECT_EQ(view(), before);
    EXPECT_FALSE(fs::exists(scratch.session.parent_path()));
}

TEST_F(ProToolsBatchCaptureTest, AScanStoppedBeforeItsBatchStillRemovesTheScratchCopy) {
    openLibrary();
    // The inventory runs first; the user stops the scan while it walks, so no batch begins.
    env.settings.setValue("staticInventoryRevision", 0);
    const ProToolsCaptureScratch scratch = openScratch();
    ASSERT_TRUE(fs::exists(scratch.session));
    store().startScan(ScanOptions(ScanMode::aax), scratch, nullptr);
    store().cancelCurrentScan();
    EXPECT_TRUE(waitUntil([&] { return !fs::exists(scratch.session.parent_path()); }));
    EXPECT_TRUE(waitUntil([&] { return !store().scanBusy(); }));
    EXPECT_FALSE(store().captures().auBatchReport());
    EXPECT_TRUE(proTools.pressedRows().empty());
}

TEST_F(ProToolsBatchCaptureTest, ACaptureAndAnInsertTakeTurnsOnProToolsQueue) {
    openLibrary();
    const ProToolsCaptureScratch scratch = openScratch();
    auto& driver = dynamic_cast<DAWHostInsertBridge&>(controller().driver());
    auto run = std::make_shared<ProToolsAAXCaptureRun>(connections().proTools, scratch);
    std::size_t pictureSize = 0;
    std::string failure;
    bool done = false;
    captureThenInsert(&driver, run, plugins[0], plugins[1], proTools.pid(), &pictureSize, &failure, &done);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(failure, "");
    EXPECT_GT(pictureSize, 0u);
    // The insert came only once the temporary insert was out again.
    EXPECT_EQ(proTools.pressedRows(),
              (std::vector<std::string>{"Pro-Q 3 (stereo)", "no insert", "Pro-R (stereo)"}));
    auto expected = voxSlots();
    expected[1] = "Pro-R";
    EXPECT_EQ(proTools.slotNames(vox), expected);
}

} // namespace
} // namespace qel::test
