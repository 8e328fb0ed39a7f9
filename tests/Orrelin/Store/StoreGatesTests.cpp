// The busy gate, the insert gate and the deferred plug-ins with their file.

#include "Orrelin/Store/StoreFixture.h"

#include <chrono>
#include <functional>

using namespace qel;
using namespace qel::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

class StoreGates : public StoreTest {};

class RecordingSession final : public AUCaptureSession {
public:
    void cancel() override { ++cancels; }
    int cancels = 0;
};

const std::string capturesRun =
    "Interface-Aufnahmen laufen. Brich sie unter «Scannen» ab, um jetzt einzusetzen.";

} // namespace

TEST_F(StoreGates, EachLongRunningWorkMakesTheStoreBusyButOnlySomeBlockAnInsert) {
    struct Case {
        const char* work;
        std::function<void(Store&)> start;
        std::optional<std::string> insertBlocked;
    } cases[] = {
        {"nothing", [](Store&) {}, std::nullopt},
        {"file moves", [](Store& s) { s.busy().setPlacementBusy(true); },
         "Plugin-Dateien werden gerade verschoben. Versuche es gleich nochmals."},
        {"category import", [](Store& s) { s.busy().setImportingProToolsCategories(true); },
         "Vellumo liest gerade die Pro-Tools-Kategorien. Versuche es gleich nochmals."},
        {"scan", [](Store& s) { s.scans().setScanning(true); }, std::nullopt},
        {"web lookup", [](Store& s) { s.research().setLookingUp(true); }, std::nullopt},
        {"user's batch", [](Store& s) { s.captures().setAUBatchRunning(true); }, capturesRun},
        {"single capture", [](Store& s) { s.captures().setCapturingPluginID("a"); }, capturesRun},
        {"moves and batch",
         [](Store& s) {
             s.captures().setAUBatchRunning(true);
             s.busy().setPlacementBusy(true);
         },
         "Plugin-Dateien werden gerade verschoben. Versuche es gleich nochmals."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.work);
        Store& s = open();
        c.start(s);
        EXPECT_EQ(s.scanBusy(), std::string(c.work) != "nothing");
        EXPECT_EQ(s.insertBlockedReason(), c.insertBlocked);
        EXPECT_EQ(s.notices().status(), "Bereit für den ersten Scan");
    }
}

TEST_F(StoreGates, AnAutomaticBatchGivesWayToAnInsert) {
    Store& s = open();
    auto session = std::make_shared<RecordingSession>();
    s.captures().setAUBatchRunning(true);
    s.captures().setAUBatchAutomatic(true);
    s.captures().setAUBatchTask(TaskHandle());
    s.captures().setAUBatchSession(session);

    EXPECT_EQ(s.insertBlockedReason(), std::nullopt);
    EXPECT_TRUE(s.captures().auBatchTask()->isCancelled());
    EXPECT_EQ(session->cancels, 1);
    EXPECT_EQ(s.notices().status(), "Plugin-Bilder im Hintergrund pausiert, weil du ein Plugin einsetzt.");
    EXPECT_FALSE(s.captures().automaticArtworkState().paused) << "only paused for the insert";

    // A batch the user started is not stopped.
    Store& other = open();
    other.captures().setAUBatchRunning(true);
    other.captures().setAUBatchTask(TaskHandle());
    other.captures().setAUBatchSession(session);
    EXPECT_EQ(other.insertBlockedReason(), capturesRun);
    EXPECT_FALSE(other.captures().auBatchTask()->isCancelled());
    EXPECT_EQ(session->cancels, 1);
}

TEST_F(StoreGates, ADeferredPluginIsListedOnceWithItsLatestReason) {
    Store& s = open();
    const Plugin a = makePlugin("Alpha");
    const Plugin b = makePlugin("Beta");
    s.deferred().rememberDeferred(a, "Lizenzdialog");
    s.deferred().rememberDeferred(b, "Zeitüberschreitung");
    clock.setWallNow(clock.wallNow() + 1h);
    s.deferred().rememberDeferred(a, "Absturz");

    ASSERT_EQ(s.deferred().deferredPlugins().size(), 2u);
    EXPECT_EQ(s.deferred().deferredPlugins()[0].id, b.id);
    EXPECT_EQ(s.deferred().deferredPlugins()[1].id, a.id);
    EXPECT_EQ(s.deferred().deferredPlugins()[1].reason, "Absturz");
    EXPECT_EQ(s.deferred().deferredPlugins()[1].attemptedAt.secondsSince(
                  s.deferred().deferredPlugins()[0].attemptedAt),
              3600);
    EXPECT_EQ(s.deferred().deferredPlugins()[1].name, "Alpha");
    EXPECT_EQ(s.deferred().deferredPlugins()[1].manufacturer, "Acme");

    // Compact, in list order, private; and read back at the next start.
    const std::string file = home.read("library/deferred-plugins.json");
    EXPECT_EQ(file.find('\n'), std::string::npos);
    EXPECT_LT(file.find(b.id), file.find(a.id));
    EXPECT_EQ(permissions(folder / "deferred-plugins.json"), 0600u);
    const auto remembered = s.deferred().deferredPlugins();
    EXPECT_EQ(open().deferred().deferredPlugins(), remembered);
}

TEST_F(StoreGates, ResolvingWritesTheFileOnlyWhenTheListChanged) {
    Store& s = open();
    s.deferred().rememberDeferred(makePlugin("Alpha"), "Lizenzdialog");
    fs::remove(folder / "deferred-plugins.json");

    s.deferred().resolveDeferred({"unknown"});
    EXPECT_FALSE(fs::exists(folder / "deferred-plugins.json"));
    EXPECT_EQ(s.deferred().deferredPlugins().size(), 1u);

    s.deferred().resolveDeferred({makePlugin("Alpha").id, "unknown"});
    EXPECT_TRUE(s.deferred().deferredPlugins().empty());
    EXPECT_EQ(home.read("library/deferred-plugins.json"), "[]");
}

TEST_F(StoreGates, AnUnwritableDeferredFileIsAProblemAndTheListStays) {
    Store& s = open();
    fs::create_directories(folder / "deferred-plugins.json" / "blocker");
    s.deferred().rememberDeferred(makePlugin("Alpha"), "Lizenzdialog");
    ASSERT_TRUE(s.notices().problem());
    EXPECT_EQ(s.notices().problem()->title, "Zurückgestellte Plugins konnten nicht gespeichert werden");
    EXPECT_NE(s.notices().problem()->message.find("deferred-plugins.json"), std::string::npos);
    EXPECT_EQ(s.deferred().deferredPlugins().size(), 1u);
}
