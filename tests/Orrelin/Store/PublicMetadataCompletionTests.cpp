// The store's automatic product overview, its lookup run and the completion after a capture
// batch, against a maker site served over local HTTPS.

#include "Platform/Cancelled.h"
#include "PluginCore/Research/Engine/ProductResearch.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Json.h"
#include "StoreFixture.h"
#include "support/LocalPageServer.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/stat.h>

using namespace qel;
using namespace qel::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The product page carries this text as its description, and the tests expect the same text back
// as productSummary.
const std::string description = "Comp 3 is a warm bus compressor for mixing and mastering.";

// The price stands only in the JSON-LD block, and the picture's address is relative to the site,
// so it has to be resolved before it can be fetched or stored as a source.
std::string productPage() {
    return R"(<!doctype html><html><head><title>Comp 3 | Acme</title><meta property="og:title" content="Comp 3">)"
           R"(<meta name="description" content=")" +
           description +
           R"("><meta property="og:image" content="/images/comp-3-screenshot.png">)"
           R"(<script type="application/ld+json">{"@type":"Product","name":"Comp 3","offers":{"@type":"Offer",)"
           R"("price":"49.00","priceCurrency":"USD"}}</script></head><body><h1>Comp 3</h1></body></html>)";
}

// A picture the usability check accepts: large enough and not of one shade.
std::string interfacePicture() {
    QImage image(480, 320, QImage::Format_RGB32);
    QPainter painter(&image);
    // Thirty stripes of 16 pixels, each with its own hue and brightness. At x = 160 the hue is 480
    // % 360 = 120 and the value 60 + 160 = 220; at x = 192 the value falls back to 60 + 12 = 72.
    for (int x = 0; x < image.width(); x += 16)
        painter.fillRect(x, 0, 16, image.height(), QColor::fromHsv((x * 3) % 360, 200, 60 + (x % 180)));
    // The drawing has to be finished before the image is encoded.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Waits by running the event loop, because coroutines that resume on this thread make no progress
// while it sleeps. After 60 seconds it gives up with false, so a hang becomes a failed assertion.
bool runUntil(const std::function<bool()>& condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The flag is shared and taken by value, so it lives as long as the coroutine does, even if the
// caller has gone. If the task throws, the flag stays false and the waiting test runs into its
// time limit.
QCoro::Task<> markDone(QCoro::Task<> task, std::shared_ptr<bool> done) {
    co_await std::move(task);
    *done = true;
}

// Starts the work; true once it has ended.
std::shared_ptr<bool> begin(QCoro::Task<> task) {
    auto done = std::make_shared<bool>(false);
    // The returned task is dropped on purpose: a QCoro task starts at once and goes on by itself
    // after its first suspension. Tests can therefore look at the state right after begin(), while
    // the work is still under way.
    markDone(std::move(task), done);
    return done;
}

bool finish(QCoro::Task<> task) {
    auto done = begin(std::move(task));
    return runUntil([&] { return *done; });
}

} // namespace

// Gives the store a small maker site to research: the start page links to the plug-in list, which
// links to the product page with its picture. The research function and both session makers are
// replaced so that they reach the network through server.access().
class ProductOverview : public StoreTest {
protected:
    ProductOverview() {
        server.put(LocalPageServer::shop, "/index.html", R"(<a href="/plugins">Plug-ins</a>)");
        server.put(LocalPageServer::shop, "/plugins/index.html", R"(<a href="/plugins/comp-3">Comp 3</a>)");
        server.put(LocalPageServer::shop, "/plugins/comp-3/index.html", productPage());
        server.put(LocalPageServer::shop, "/images/comp-3-screenshot.png", interfacePicture());
        services.research = [this](const Plugin& plugin, const std::string& website, bool imagesOnly,
                                   ResearchSession* session, std::stop_token stop) {
            // Counted before the lookup starts, so a run answered entirely from the session's
            // cache still counts.
            ++researched;
            return ProductResearch::lookup(plugin, website, imagesOnly, session, server.access(),
                                           std::move(stop));
        };
        services.makeOverviewArtworkSession = [this] {
            return std::make_shared<ArtworkFallbackSession>(server.access());
        };
        services.makeResearchSession = [this] { return std::make_shared<ResearchSession>(server.access()); };
        comp.manufacturerWebsite = server.address("/");
    }

    // The same product name and site under another maker name: a second plug-in of the library
    // whose research leads to the same page.
    Plugin makerPlugin(const std::string& maker) const {
        Plugin p = makePlugin("Comp 3", maker);
        p.manufacturerWebsite = server.address("/");
        return p;
    }

    LocalPageServer server;
    // Atomic because research runs off the test's thread, as the tests that block inside it while
    // the event loop goes on rely on.
    std::atomic<int> researched = 0;
    Plugin comp = makePlugin("Comp 3", "Acme Test Audio");
};

// The first overview fills the details and the shared sessions. The second half tells apart two
// ways of saving work: no run at all for the same plug-in, and a run without new requests for its
// twin.
TEST_F(ProductOverview, FoldsTheMakersFactsAndCoverAndASecondOverviewReadsTheCache) {
    writeLibrary(libraryWith({comp, makerPlugin("Acme Test Audio Works")}));
    Store& s = open();
    auto done = begin(s.ensureProductOverview(comp));
    EXPECT_TRUE(s.research().overviewPluginIDs().contains(comp.id)) << "the inspector shows it loading";
    ASSERT_TRUE(runUntil([&] { return *done; }));
    EXPECT_TRUE(s.research().overviewPluginIDs().empty());

    const PluginDetails details = s.document().details(comp.id);
    EXPECT_EQ(details.productSummary, description);
    EXPECT_EQ(details.summarySource, server.address("/plugins/comp-3"));
    ASSERT_TRUE(details.quote.has_value());
    EXPECT_EQ(details.quote->money, *Money::parse("49.00", "USD"));
    EXPECT_EQ(details.website, server.address("/plugins/comp-3"));
    ASSERT_TRUE(details.imageFile.has_value());
    EXPECT_TRUE(fs::is_regular_file(folder / "Images" / *details.imageFile));
    EXPECT_EQ(details.imageSource, server.address("/images/comp-3-screenshot.png"));
    EXPECT_EQ(details.imagePageSource, server.address("/plugins/comp-3"));
    ASSERT_TRUE(s.research().researchReports().contains(comp.id));
    EXPECT_FALSE(s.research().pendingProducts().at(comp.id).empty());

    // Within ten minutes nothing runs again for it; another plug-in of the site is read from the
    // overviews' shared cache, its picture from their memo.
    const int pageHits = server.hits(LocalPageServer::shop, "/plugins/comp-3");
    const int pictureHits = server.hits(LocalPageServer::shop, "/images/comp-3-screenshot.png");
    PluginDetails stripped = details;
    // With the summary gone the details are incomplete again, so complete data cannot be the
    // reason why the next call starts no research.
    stripped.productSummary.reset();
    s.document().update(comp.id, stripped);
    ASSERT_TRUE(finish(s.ensureProductOverview(comp)));
    EXPECT_EQ(researched, 1);
    const Plugin twin = makerPlugin("Acme Test Audio Works");
    ASSERT_TRUE(finish(s.ensureProductOverview(twin)));
    EXPECT_EQ(researched, 2);
    EXPECT_EQ(s.document().details(twin.id).productSummary, description);
    // Research ran a second time, yet the page was not requested again, so its text came from the
    // cache.
    EXPECT_EQ(server.hits(LocalPageServer::shop, "/plugins/comp-3"), pageHits);
    EXPECT_EQ(server.hits(LocalPageServer::shop, "/images/comp-3-screenshot.png"), pictureHits);
    EXPECT_TRUE(s.document().details(twin.id).imageFile.has_value());
}

// Each case changes one thing about the settings or the library and then counts the calls to a
// research function that finds nothing. A condition that forbids the overview must show as zero
// calls, not merely as an empty result.
TEST_F(ProductOverview, ItsConditionsKeepItFromRunning) {
    struct Case {
        const char* name;
        std::function<void(QSettings&, Library&, Plugin&)> arrange;
        bool runs;
    } cases[] = {
        {"everything allows it", [](QSettings&, Library&, Plugin&) {}, true},
        {"a text in the setting leaves it on",
         [](QSettings& q, Library&, Plugin&) { q.setValue("automaticProductOverview", "yes"); }, true},
        {"switched off",
         [](QSettings& q, Library&, Plugin&) { q.setValue("automaticProductOverview", false); }, false},
        {"a default scan that stays offline",
         [](QSettings& q, Library&, Plugin&) {
             // The setting holds the scan options as compact JSON text, here with the mode that
             // scans the plug-ins alone.
             q.setValue("defaultScanOptions",
                        QString::fromStdString(
                            json::write(ScanOptions(ScanMode::plugins).toJson(), json::Style::compact)));
         },
         false},
        {"hidden",
         [](QSettings&, Library& l, Plugin& p) {
             PluginDetails d;
             d.visibility = LibraryVisibility::hidden;
             l.details[p.id] = d;
         },
         false},
        {"cover and complete public data",
         [](QSettings&, Library& l, Plugin& p) {
             PluginDetails d;
             // Cover, summary and free offer together leave the overview nothing to look for, so
             // research is not called.
             d.imageFile = "cover.png";
             d.productSummary = "Known.";
             d.freeOffer = FreeOffer{"https://acme.example", Date{}};
             l.details[p.id] = d;
         },
         false},
        {"a cover under review is looked for again",
         [](QSettings&, Library& l, Plugin& p) {
             PluginDetails d;
             PluginImage cover("cover.png");
             // Summary and offer are as in the case before. The warning on the picture is what
             // makes the overview look again.
             cover.reviewWarning = "Prüfen";
             d.addImage(cover);
             d.productSummary = "Known.";
             d.freeOffer = FreeOffer{"https://acme.example", Date{}};
             l.details[p.id] = d;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one settings object, so a value left over from the case before would
        // decide this one too.
        settings.clear();
        Plugin p = comp;
        Library library = libraryWith({p});
        c.arrange(settings, library, p);
        // The settings and the library file have to be in place before open(), since the store
        // starts from them.
        settings.sync();
        writeLibrary(library);
        Store& s = open();
        int calls = 0;
        auto research = [&calls](const Plugin&, const std::string&, bool, ResearchSession*, std::stop_token) {
            ++calls;
            return ProductResearchResult{};
        };
        ASSERT_TRUE(finish(s.ensureProductOverview(p, research, nullptr)));
        EXPECT_EQ(calls, c.runs ? 1 : 0);
    }
}

// Three ways for a run to end without a result, and what each leaves behind. A cancelled run and
// one hidden meanwhile leave no entry in overviewTried, while a failed one does and so holds back
// the next attempts.
TEST_F(ProductOverview, ACancelledOrFailedRunAndOneHiddenMeanwhile) {
    writeLibrary(libraryWith({comp}));
    Store& s = open();
    std::mutex mutex;
    std::condition_variable changed;
    bool release = false;
    auto held = [&](const Plugin&, const std::string&, bool, ResearchSession*, std::stop_token stop) {
        std::unique_lock lock(mutex);
        // Holds the research until the test releases it or asks it to stop. The stop is looked at
        // first after waking, so a cancelled run ends with Cancelled even if the release has come
        // as well.
        changed.wait(lock, [&] { return release || stop.stop_requested(); });
        if (stop.stop_requested())
            throw platform::Cancelled();
        // A result with a real summary, so that keeping it by mistake would show in the hidden
        // plug-in's details.
        WebProduct product("Comp 3", Money::parse("49", "USD"), std::nullopt,
                           "https://shop.qel-test.example/comp", description, false);
        return ProductResearchResult{{product}, {}, {}, 0};
    };
    auto wake = [&] {
        std::lock_guard lock(mutex);
        // The release is not taken back, so a later call of the held research would pass straight
        // through.
        release = true;
        changed.notify_all();
    };

    // Cancelled: no date, so the next showing starts at once.
    std::stop_source stop;
    auto cancelled = begin(s.ensureProductOverview(comp, held, nullptr, stop.get_token()));
    EXPECT_TRUE(s.research().overviewPluginIDs().contains(comp.id));
    {
        // The stop is requested under the mutex because the waiting side checks it there. Without
        // the lock the request and the notification could fall between its check and its sleep,
        // and it would not wake.
        std::lock_guard lock(mutex);
        stop.request_stop();
    }
    changed.notify_all();
    ASSERT_TRUE(runUntil([&] { return *cancelled; }));
    EXPECT_TRUE(s.research().overviewPluginIDs().empty());
    EXPECT_FALSE(s.research().overviewTried().contains(comp.id));

    // Hidden while its research runs: nothing is kept, no date written.
    auto hiding = begin(s.ensureProductOverview(comp, held, nullptr));
    PluginDetails hidden;
    hidden.visibility = LibraryVisibility::hidden;
    // The plug-in is hidden before wake(), so the research is sure to end after the change.
    s.document().update(comp.id, hidden);
    wake();
    ASSERT_TRUE(runUntil([&] { return *hiding; }));
    // Comparing the whole details shows that neither summary nor price was added to the hidden
    // entry.
    EXPECT_EQ(s.document().details(comp.id), hidden);
    EXPECT_FALSE(s.research().researchReports().contains(comp.id));
    EXPECT_FALSE(s.research().overviewTried().contains(comp.id));

    // A failed research: a date, and quiet for ten minutes.
    s.document().update(comp.id, PluginDetails());
    int failures = 0;
    auto failing = [&](const Plugin&, const std::string&, bool, ResearchSession*,
                       std::stop_token) -> ProductResearchResult {
        // Counts attempts before throwing, so the checks below see each start, although
        // ensureProductOverview itself ends normally.
        ++failures;
        throw std::runtime_error("kaputt");
    };
    ASSERT_TRUE(finish(s.ensureProductOverview(comp, failing, nullptr)));
    EXPECT_TRUE(s.research().overviewTried().contains(comp.id));
    ASSERT_TRUE(finish(s.ensureProductOverview(comp, failing, nullptr)));
    EXPECT_EQ(failures, 1);
    // The wait ends at exactly 600 seconds: after 599 the count is still 1, and one more second
    // lets the second attempt through.
    clock.advance(599s);
    ASSERT_TRUE(finish(s.ensureProductOverview(comp, failing, nullptr)));
    EXPECT_EQ(failures, 1);
    clock.advance(1s);
    ASSERT_TRUE(finish(s.ensureProductOverview(comp, failing, nullptr)));
    EXPECT_EQ(failures, 2);
}

// The page can be read but the picture cannot be used. The text must still be folded in, and the
// failure must appear in the status line, in the report held by the store and in the file on disk.
TEST_F(ProductOverview, TheLookupRunFoldsAndKeepsItsReport) {
    writeLibrary(libraryWith({comp}));
    // The run stores pictures now; this one's picture is no usable image.
    services.lookupDownload = [](const URL&, std::stop_token) { return std::string("not a picture"); };
    Store& s = open();
    // The value and price section: pictures and prices, so texts and prices are folded in.
    s.startLookup({comp}, true, true, false);
    // startLookup() returns before the work is done, so the test runs the event loop until the
    // store says the lookup has ended.
    ASSERT_TRUE(runUntil([&] { return !s.research().lookingUp(); }));
    EXPECT_EQ(s.notices().status(), "Fertig · 0 Bilder gespeichert · 0 zur Prüfung · 0 ohne Herstellerquelle "
                                    "· 0 ohne Treffer · 1 Fehler");
    // The summary is kept although the same plug-in's picture failed.
    EXPECT_EQ(s.document().details(comp.id).productSummary, description);
    ASSERT_TRUE(s.research().imageLookupReport().has_value());
    const fs::path file = folder / "last-image-lookup.json";
    const json::Value stored = json::parse(files::readWhole(file));
    EXPECT_EQ(stored.at("cancelled").asBool(), false);
    EXPECT_TRUE(stored.contains("completedAt"));
    ASSERT_EQ(stored.at("entries").asArray().size(), 1U);
    EXPECT_EQ(stored.at("entries").asArray()[0].at("state").asString(), "failed");
    EXPECT_EQ(stored.at("entries").asArray()[0].at("message").asString(),
              "Bild nicht gespeichert: Bild ist zu klein, leer oder kein brauchbares Produktbild.");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // Only the owner may read or write the report.
    EXPECT_EQ(info.st_mode & 0777, 0600);
}

// Four plug-ins cover the selection: one without a date, one that needs nothing, one looked up
// recently and one whose date is just old enough. The lookup itself is replaced, so the test sees
// the request and then the dates file.
TEST_F(ProductOverview, TheCompletionSelectsTheIncompleteAndRecordsTheirDates) {
    Plugin complete = makePlugin("Bundle Part", "Acme Test Audio");
    // Being part of a suite and having a summary is enough to keep this one out of the request,
    // although it has no date.
    complete.includedIn = "Acme Suite";
    Plugin recent = makePlugin("Recent", "Acme Test Audio");
    Plugin due = makePlugin("Due", "Acme Test Audio");
    Library library = libraryWith({comp, complete, recent, due});
    PluginDetails described;
    described.productSummary = "Known.";
    library.details[complete.id] = described;
    writeLibrary(library);

    // The dates file counts seconds from the library's own reference date and not from 1970, so
    // the test clock's time is converted first.
    const double now =
        Date::fromSecondsSince1970(std::chrono::duration<double>(clock.wallNow().time_since_epoch()).count())
            .secondsSinceReference;
    fs::create_directories(folder);
    // 604,800 seconds are seven days. A date exactly that old still counts as recent, and one
    // second more makes the plug-in due. The id "gone" belongs to no plug-in of the library.
    files::writeAtomically(
        folder / Store::researchDatesFileName,
        json::write(
            json::Value(json::Object{{recent.id, now - 604'800}, {due.id, now - 604'801}, {"gone", 1.0}}),
            json::Style::compact));
    std::vector<LookupRequest> requests;
    services.performLookup = [&](Store& target, LookupRequest request, std::stop_token) -> QCoro::Task<> {
        // Records the request and leaves a report without a match for each plug-in, so no page is
        // fetched.
        requests.push_back(request);
        ImageLookupReport report = ImageLookupReport::started(Date{now}, 2, true);
        for (const Plugin& p : request.plugins)
            report.entries.emplace_back(p, ImageLookupState::noMatch, "x");
        target.research().setImageLookupReport(report);
        co_return;
    };
    Store& s = open();
    // No set at all means the whole library is considered, unlike the empty set at the end, which
    // selects nothing.
    ASSERT_TRUE(finish(s.completePublicMetadata(std::nullopt)));
    ASSERT_EQ(requests.size(), 1U);
    std::vector<std::string> ids;
    for (const Plugin& p : requests[0].plugins)
        ids.push_back(p.id);
    // The request keeps the library's order, and both the missing date and the expired one
    // qualify.
    EXPECT_EQ(ids, (std::vector<std::string>{comp.id, due.id}));
    EXPECT_TRUE(requests[0].automatic);
    EXPECT_EQ(requests[0].imagesOnly, false);
    EXPECT_TRUE(requests[0].allowImageDownloads);
    EXPECT_EQ(requests[0].metadataScope, PublicMetadataScope::all);
    EXPECT_FALSE(s.research().lookingUp());

    const fs::path file = folder / Store::researchDatesFileName;
    const json::Value dates = json::parse(files::readWhole(file));
    // comp is added and due gets a new date in place of its old one, while recent and "gone" stay,
    // which makes four.
    EXPECT_EQ(dates.asObject().size(), 4U); // the two new dates and the old entries
    EXPECT_GE(dates.at(comp.id).asDouble(), now);
    // An entry whose plug-in is not in the library survives the rewrite unchanged.
    EXPECT_EQ(dates.at("gone").asDouble(), 1.0);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);

    // An empty selection looks up nothing and leaves the file alone.
    requests.clear();
    ASSERT_TRUE(finish(s.completePublicMetadata(std::set<std::string>{})));
    EXPECT_TRUE(requests.empty());
}
