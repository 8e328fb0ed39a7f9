// The delegate's batching of opened files in virtual time, its hold-back before the library window
// is there, the reopen and the end of the application.

#include "AppTesting.h"
#include "Orrelin/App/OpenURLDelegate.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace qel;
using namespace qel::test;
using namespace std::chrono_literals;

namespace {

QUrl file(const char* path) {
    return QUrl::fromLocalFile(QString::fromUtf8(path));
}

struct Delegate {
    VirtualScheduler scheduler;
    LibraryWriter writer;
    RecordingQuickDeck deck;
    OpenURLDelegate delegate{scheduler, writer, deck};
    std::vector<QList<QUrl>> received;
    int shown = 0;

    void connect() {
        delegate.connect([this] { ++shown; }, [this](const QList<QUrl>& urls) { received.push_back(urls); });
    }
};

} // namespace

TEST(OpenURLDelegate, FilesOpenedBeforeTheWindowWaitAndArriveAsOneBatch) {
    styleKitApplication();
    Delegate d;
    d.delegate.open({file("/p/A.ptx")});
    d.delegate.open({file("/p/B.als")});
    d.scheduler.advance(1s);
    EXPECT_TRUE(d.received.empty());
    EXPECT_EQ(d.delegate.pending().size(), 2);

    d.connect();
    EXPECT_TRUE(d.delegate.pending().isEmpty());
    d.scheduler.advance(99ms);
    EXPECT_TRUE(d.received.empty());
    d.scheduler.advance(1ms);
    ASSERT_EQ(d.received.size(), 1u);
    EXPECT_EQ(d.received[0], (QList<QUrl>{file("/p/A.ptx"), file("/p/B.als")}));
}

TEST(OpenURLDelegate, FilesInQuickSuccessionArriveOnce100MillisecondsAfterTheLast) {
    styleKitApplication();
    Delegate d;
    d.connect();
    d.delegate.open({file("/p/1.rpp")});
    d.scheduler.advance(50ms);
    d.delegate.open({file("/p/2.rpp")});
    d.scheduler.advance(50ms);
    d.delegate.open({file("/p/3.rpp")});
    d.scheduler.advance(99ms);
    EXPECT_TRUE(d.received.empty());
    d.scheduler.advance(1ms);
    ASSERT_EQ(d.received.size(), 1u);
    EXPECT_EQ(d.received[0].size(), 3);
    EXPECT_TRUE(d.delegate.pendingFiles().isEmpty());
    // Nothing is delivered twice.
    d.scheduler.advance(1s);
    EXPECT_EQ(d.received.size(), 1u);
}

TEST(OpenURLDelegate, AddressesGoOnAtOnceAndFilesInTheirBatch) {
    styleKitApplication();
    Delegate d;
    d.connect();
    const QUrl address(QStringLiteral("https://example.com/plugin"));
    d.delegate.open({file("/p/A.ptx"), address});
    ASSERT_EQ(d.received.size(), 1u);
    EXPECT_EQ(d.received[0], QList<QUrl>{address});
    d.scheduler.advance(100ms);
    ASSERT_EQ(d.received.size(), 2u);
    EXPECT_EQ(d.received[1], QList<QUrl>{file("/p/A.ptx")});
}

TEST(OpenURLDelegate, AWaitingBatchEndsQuietlyWithTheDelegate) {
    styleKitApplication();
    VirtualScheduler scheduler;
    LibraryWriter writer;
    RecordingQuickDeck deck;
    int delivered = 0;
    {
        OpenURLDelegate delegate(scheduler, writer, deck);
        delegate.connect({}, [&](const QList<QUrl>&) { ++delivered; });
        delegate.open({file("/p/A.ptx")});
    }
    scheduler.advance(1s);
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 0);
}

TEST(OpenURLDelegate, ReopenShowsTheLibraryWindowOnceConnected) {
    styleKitApplication();
    Delegate d;
    EXPECT_TRUE(d.delegate.shouldHandleReopen(false));
    d.connect();
    EXPECT_FALSE(d.delegate.shouldHandleReopen(false));
    EXPECT_EQ(d.shown, 1);
}

TEST(OpenURLDelegate, ClosingTheLastWindowNeverEndsTheApplicationAndLeavesTheTaskBarOnlyForTheMenuBarItem) {
    styleKitApplication();
    struct Case {
        bool menuBar, companion;
        ActivationPolicy policy;
    } cases[] = {
        {true, false, ActivationPolicy::accessory},
        {true, true, ActivationPolicy::regular},
        {false, false, ActivationPolicy::regular},
    };
    for (const auto& c : cases) {
        Delegate d;
        d.deck.menuBar = c.menuBar;
        d.deck.companion = c.companion;
        EXPECT_FALSE(d.delegate.shouldTerminateAfterLastWindowClosed());
        EXPECT_EQ(d.delegate.activationPolicy(), c.policy) << c.menuBar << c.companion;
    }
}

TEST(OpenURLDelegate, TerminationWaitsForTheLibraryWritesThenStopsTheStreamDeck) {
    styleKitApplication();
    TempDir dir;
    std::atomic<bool> written{false};
    VirtualScheduler scheduler;
    LibraryWriter writer([&](const Library&, const std::filesystem::path&) {
        std::this_thread::sleep_for(200ms);
        written = true;
    });
    RecordingQuickDeck deck;
    OpenURLDelegate delegate(scheduler, writer, deck);
    writer.write(Library{}, dir / "library.json", [](const std::string&) {});
    delegate.willTerminate();
    EXPECT_TRUE(written);
    EXPECT_EQ(deck.log, QStringList{QStringLiteral("stopStreamDeck")});
}
