// Pro Tools categories of the AAX plug-ins: imported from a scripted Pro Tools insert menu, and
// applied from a real AAX cache folder after a scan.

#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "ProToolsCacheFixture.h"
#include "StoreAwait.h"

#include <QThreadPool>
#include <chrono>
#include <filesystem>
#include <future>

using namespace qel;
using namespace qel::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

// Pro Tools' insert menu as the bridge would read it, answered after one second.
class ScriptedMenu final : public InsertController {
public:
    // Keeps a reference to the test's scheduler, so the one-second pause lasts until the test
    // advances the time.
    explicit ScriptedMenu(Scheduler& scheduler) : scheduler_(scheduler) {}
    void setOnUse(UseCallback) override {}

    // The call is recorded before the pause, so it counts even when the import is cancelled or
    // fails. Failure and answer are looked at after the pause, so a test can set them at any point
    // before it advances the scheduler, and an error arrives as late as a real answer would.
    QCoro::Task<MenuCategories> readProToolsMenuCategories(std::vector<Plugin> plugins) override {
        asked.push_back(plugins.size());
        co_await scheduler_.sleep(1s);
        if (failure)
            throw *failure;
        co_return answer;
    }

    MenuCategories answer;
    // When set, it takes precedence over the answer.
    std::optional<DAWInsertError> failure;
    // One entry per call, holding how many plug-ins were passed in. Its size therefore tells
    // whether the menu was asked at all.
    std::vector<std::size_t> asked;

private:
    Scheduler& scheduler_;
};

class StoreProToolsCategories : public StoreTest {
protected:
    StoreProToolsCategories() {
        // The store receives ownership of the controller and the test keeps a plain pointer to it.
        // That pointer is null until the hook has run, so tests touch the menu after openWith(),
        // and it is valid only while the controller's owner keeps it.
        services.makeInsertController = [this] {
            auto made = std::make_unique<ScriptedMenu>(scheduler);
            menu = made.get();
            return made;
        };
    }

    // Waits for work on pool threads before this class's members and the base fixture are
    // destroyed.
    ~StoreProToolsCategories() override { settleWorkers(); }

    // A store over this library; a save from now on leaves "library.previous.json" behind.
    Store& openWith(const Library& library, bool readOnly = false) {
        writeLibrary(library);
        // Writing over an earlier library may leave such a file too, for example in a loop that
        // opens several stores. It has to go, or it would be taken for a save by the store under
        // test.
        fs::remove(folder / LibraryFile::previousFileName);
        return open(readOnly);
    }

    // Runs the import through the menu's pause.
    std::shared_ptr<Outcome<int>> runImport(Store& s, std::stop_token stop = {}) {
        // The import must have started and reached its pause before the time is advanced,
        // otherwise the second would pass without waking it. The result of the wait is not checked
        // here; callers assert outcome->done.
        auto outcome = begin(s.importProToolsMenuCategories(stop));
        scheduler.advance(1s);
        settleUntil([&] { return outcome->done; });
        return outcome;
    }

    // The pointer must not be null, as rethrowing a null one is undefined. Streaming this into
    // ASSERT_FALSE is fine, because the assertion evaluates its message just when there is an
    // error.
    static std::string messageOf(const std::exception_ptr& error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            return e.what();
        }
    }

    bool librarySavedSinceOpening() const { return fs::exists(folder / LibraryFile::previousFileName); }

    // Gives nullopt both for a plug-in without details and for details without categories; the
    // tests need no distinction between the two.
    static std::optional<Names> proToolsCategories(const Library& library, const Plugin& plugin) {
        auto found = library.details.find(plugin.id);
        return found == library.details.end() ? std::nullopt : found->second.proToolsCategories;
    }

    ScriptedMenu* menu = nullptr;
    const Plugin verb = makeAAXPlugin("Verb");
    const Plugin comp = makeAAXPlugin("Comp");
    const Plugin eq = makeAAXPlugin("Channel EQ");
    // The counterexample: it has no AAX installation, so neither source of categories may touch
    // it.
    const Plugin auDelay = makePlugin("Delay");
};

TEST_F(StoreProToolsCategories, TheMenuAddsCategoriesOfAAXPluginsInCategoryOrder) {
    Library library = libraryWith({verb, comp, eq, auDelay});
    library.details[verb.id].proToolsCategories = Names{"Reverb"};
    library.details[eq.id].proToolsCategories = Names{"EQ", "Dynamik"};
    Store& s = openWith(library);
    // Verb already has Reverb; EQ is added ahead of it because the result follows the category
    // order, and Sound Field is not adopted. Comp's doubled Dynamik is stored once.
    menu->answer = {
        {verb.id, {"EQ", "Reverb", "Sound Field"}},
        {comp.id, {"Dynamik", "Dynamik"}},
        {eq.id, {"EQ"}},         // nothing new; nothing removed either
        {auDelay.id, {"Delay"}}, // no AAX installation
        {"unknown-id", {"Delay"}},
    };

    // Started without advancing the scheduler, so the import stays in the menu's pause and its
    // busy state can be observed.
    auto outcome = begin(s.importProToolsMenuCategories());
    // While Pro Tools is asked, other long work and inserts wait.
    EXPECT_TRUE(s.busy().importingProToolsCategories());
    EXPECT_TRUE(s.scanBusy());
    EXPECT_EQ(s.insertBlockedReason(),
              "Vellumo liest gerade die Pro-Tools-Kategorien. Versuche es gleich nochmals.");
    scheduler.advance(1s);
    ASSERT_TRUE(settleUntil([&] { return outcome->done; }));
    ASSERT_FALSE(outcome->error) << messageOf(outcome->error);

    // Counts changed plug-ins, not categories: Verb and Comp.
    EXPECT_EQ(*outcome->value, 2);
    EXPECT_FALSE(s.busy().importingProToolsCategories());
    // The menu is given the whole library, Delay included. Leaving out plug-ins without AAX
    // happens when the answer is applied.
    EXPECT_EQ(menu->asked, std::vector<std::size_t>{4});
    const Library stored = saved();
    EXPECT_EQ(proToolsCategories(stored, verb), (Names{"EQ", "Reverb"}));
    EXPECT_EQ(proToolsCategories(stored, comp), Names{"Dynamik"});
    EXPECT_EQ(proToolsCategories(stored, eq), (Names{"EQ", "Dynamik"}));
    // Ignored answers must not leave empty detail entries behind either.
    EXPECT_FALSE(stored.details.contains(auDelay.id));
    EXPECT_FALSE(stored.details.contains("unknown-id"));
}

TEST_F(StoreProToolsCategories, AnAnswerWithNothingNewReturnsZeroAndSavesNothing) {
    Library library = libraryWith({verb, auDelay});
    library.details[verb.id].proToolsCategories = Names{"EQ", "Reverb"};
    Store& s = openWith(library);
    // Reverb is already stored, Pitch Shift is not adopted, and Delay has no AAX, so each part of
    // the answer drops out for a different reason.
    menu->answer = {{verb.id, {"Reverb", "Pitch Shift"}}, {auDelay.id, {"Delay"}}};

    auto outcome = runImport(s);
    ASSERT_TRUE(outcome->done);
    EXPECT_EQ(outcome->value, 0);
    EXPECT_FALSE(s.busy().importingProToolsCategories());
    // A save still under way would be missed by the file check, so outstanding work is let finish
    // first.
    settle();
    EXPECT_FALSE(librarySavedSinceOpening());
}

TEST_F(StoreProToolsCategories, RefusalsThrowTheirTextAndLeaveTheLibrary) {
    const std::string busy = "Die Bibliothek ist gerade beschäftigt oder kann nicht gespeichert werden.";
    const std::string notRunning =
        "Pro Tools läuft nicht. Öffne Pro Tools mit einer Session und versuche es erneut.";
    // Each case sets one obstacle. asksProTools tells how far the import gets: a busy or locked
    // library refuses before the menu is asked, while a missing Pro Tools is noticed by asking.
    struct Case {
        const char* name;
        bool readOnly;
        bool scanning;
        bool bridgeFails;
        std::string message;
        bool asksProTools;
    };
    const std::vector<Case> cases{
        {"scan running", false, true, false, busy, false},
        {"saving locked", true, false, false, busy, false},
        {"Pro Tools not running", false, false, true, notRunning, true},
    };
    for (const Case& c : cases) {
        Library library = libraryWith({verb});
        Store& s = openWith(library, c.readOnly);
        s.scans().setScanning(c.scanning);
        menu->answer = {{verb.id, {"Reverb"}}};
        if (c.bridgeFails)
            menu->failure = DAWInsertError::unavailable(notRunning);

        auto outcome = runImport(s);
        ASSERT_TRUE(outcome->done) << c.name;
        ASSERT_TRUE(outcome->error) << c.name;
        EXPECT_EQ(messageOf(outcome->error), c.message) << c.name;
        // The busy flag must be released after a throw too, or later work and inserts would stay
        // blocked.
        EXPECT_FALSE(s.busy().importingProToolsCategories()) << c.name;
        EXPECT_EQ(menu->asked.size(), c.asksProTools ? 1u : 0u) << c.name;
        EXPECT_EQ(proToolsCategories(s.document().library(), verb), std::nullopt) << c.name;
    }
}

TEST_F(StoreProToolsCategories, AnImportCancelledWhileTheMenuIsReadChangesNothing) {
    Store& s = openWith(libraryWith({verb}));
    menu->answer = {{verb.id, {"Reverb"}}};
    std::stop_source stop;
    auto outcome = begin(s.importProToolsMenuCategories(stop.get_token()));
    // The request arrives during the pause. The scripted menu knows nothing of the stop token and
    // still delivers its answer, so the import itself has to discard it.
    stop.request_stop();
    scheduler.advance(1s);
    ASSERT_TRUE(settleUntil([&] { return outcome->done; }));
    ASSERT_TRUE(outcome->error);
    EXPECT_THROW(std::rethrow_exception(outcome->error), CancellationError);
    EXPECT_FALSE(s.busy().importingProToolsCategories());
    EXPECT_EQ(proToolsCategories(s.document().library(), verb), std::nullopt);
}

// The categories of Pro Tools' own plug-in cache, as a scan applies them.
class StoreHostCategories : public StoreProToolsCategories {
protected:
    // The file name and the text inside both derive from the bundle name, which is how the records
    // are matched to an AAX plug-in.
    void writeCache(const std::string& bundle, const std::vector<CacheRecord>& records) {
        cache.write(cacheFileName(bundle), cacheText(bundle + ".aaxplugin", records));
    }

    TempDir cache;
    // Lies outside the cache folder, as the target for a link that leads out of it.
    TempDir elsewhere;
};

TEST_F(StoreHostCategories, TheCacheFolderIsReadOffTheUIThreadAndItsCategoriesAdded) {
    // Bits 8 and 1 give Reverb and EQ. Verb already has Reverb, so EQ is what is new.
    writeCache("Verb", {{"Verb", 1, 1, 8 | 1}});
    writeCache("Comp", {{"Comp", 1, 1, 2}, {"Comp", 1, 2, 16}}); // the DSP record's bits do not count
    writeCache("Delay", {{"Delay", 1, 1, 16}});
    const Plugin planted = makeAAXPlugin("Planted");
    const fs::path foreign =
        elsewhere.write("foreign.txt", cacheText("Planted.aaxplugin", {{"Planted", 1, 1, 8}}));
    // Followed, this link would give Planted the category Reverb from bit 8. The test expects
    // links in the cache folder to be ignored.
    fs::create_symlink(foreign, cache / cacheFileName("Planted"));
    Library library = libraryWith({verb, comp, planted, auDelay});
    library.details[verb.id].proToolsCategories = Names{"Reverb"};
    Store& s = openWith(library);

    // Every thread of the pool is held first, so the read can only end once they are let go: the
    // answer then comes back through the event queue, however quick the machine.
    std::promise<void> release;
    const std::shared_future<void> gate = release.get_future().share();
    // Starts as many blocking tasks as the pool has threads, so the cache read has to queue behind
    // them. Each task holds its own copy of the shared future.
    for (int i = 0; i < QThreadPool::globalInstance()->maxThreadCount(); ++i)
        QThreadPool::globalInstance()->start([gate] { gate.wait(); });
    auto outcome = begin(s.applyProToolsHostCategories(cache.path()));
    EXPECT_FALSE(outcome->done);
    // Opened after the check above, so the outcome was provably unfinished while no thread was
    // free for the read.
    release.set_value();
    ASSERT_TRUE(settleUntil([&] { return outcome->done; }));
    ASSERT_FALSE(outcome->error) << messageOf(outcome->error);
    // Verb and Comp. Planted is reached through a link, and Delay has a cache file but no AAX
    // installation.
    EXPECT_EQ(outcome->value, 2);

    const Library stored = saved();
    EXPECT_EQ(proToolsCategories(stored, verb), (Names{"EQ", "Reverb"}));
    EXPECT_EQ(proToolsCategories(stored, comp), Names{"Dynamik"});
    EXPECT_EQ(proToolsCategories(stored, planted), std::nullopt);
    EXPECT_EQ(proToolsCategories(stored, auDelay), std::nullopt);

    // Applying the same cache again finds nothing new.
    EXPECT_EQ(finish(s.applyProToolsHostCategories(cache.path())), 0);
}

TEST_F(StoreHostCategories, TheCategoriesWaitForARunningScanInSchedulerPauses) {
    writeCache("Verb", {{"Verb", 1, 1, 8}});
    // The second round rewrites the library without categories, so nothing from the first one
    // carries over.
    for (bool scanEnds : {true, false}) {
        Store& s = openWith(libraryWith({verb}));
        s.scans().setScanning(true);
        auto outcome = begin(s.applyProToolsHostCategories(cache.path()));
        // Lets the cache read finish first, so that the running scan is the one thing the call is
        // still waiting for.
        settleWorkers();
        scheduler.advance(10s);
        EXPECT_FALSE(outcome->done);
        if (scanEnds)
            s.scans().setScanning(false);
        // With the scan ended, the next check applies the category. With it still running, the
        // checks run out and the call gives up with 0 instead of an error or an endless wait.
        scheduler.advance(120s); // the last of the 240 checks
        ASSERT_TRUE(settleUntil([&] { return outcome->done; }));
        EXPECT_EQ(outcome->value, scanEnds ? 1 : 0);
        EXPECT_EQ(proToolsCategories(s.document().library(), verb),
                  scanEnds ? std::optional(Names{"Reverb"}) : std::nullopt);
    }
}

TEST_F(StoreHostCategories, ALockedLibraryOrAnEmptyCacheChangesNothing) {
    writeCache("Verb", {{"Verb", 1, 1, 8}});
    Store& locked = openWith(libraryWith({verb}), true);
    // A locked library gives 0 here, whereas the menu import throws its refusal in the same state.
    EXPECT_EQ(finish(locked.applyProToolsHostCategories(cache.path())), 0);
    EXPECT_EQ(proToolsCategories(locked.document().library(), verb), std::nullopt);

    Store& s = openWith(libraryWith({verb}));
    // The folder does not exist, which counts as a cache without records: no error, no change and,
    // as checked below, no save.
    EXPECT_EQ(finish(s.applyProToolsHostCategories(cache / "gone")), 0);
    settle();
    EXPECT_FALSE(librarySavedSinceOpening());
}

} // namespace
