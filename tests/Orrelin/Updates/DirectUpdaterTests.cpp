#include "../Shell/EventLoopTesting.h"
#include "Orrelin/Updates/DirectUpdateCommand.h"
#include "Orrelin/Updates/DirectUpdateSettings.h"
#include "Orrelin/Updates/DirectUpdater.h"
#include "support/SimulatedClock.h"
#include "support/SimulatedSoftwareUpdater.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
using namespace std::chrono_literals;
using Instant = platform::Clock::MonotonicTime;

namespace {

// The store's running work, each kind busy until an instant of the clock.
class Work final : public DirectUpdater::Work {
public:
    explicit Work(const platform::Clock& clock) : clock_(clock) {}
    bool scanBusy() const override { return clock_.now() < scanUntil; }
    bool artworkTransferBusy() const override { return clock_.now() < transferUntil; }
    bool insertBusy() const override { return clock_.now() < insertUntil; }

    Instant scanUntil{}, transferUntil{}, insertUntil{};

private:
    const platform::Clock& clock_;
};

struct Updates : EventLoopApplication {
    SimulatedClock clock;
    SimulatedSoftwareUpdater framework{clock};
    DirectUpdater updater{framework, clock};
    std::shared_ptr<Work> store = std::make_shared<Work>(clock);
    DirectUpdateSettings settings{updater};

    bool relaunched() const { return !framework.relaunches().empty(); }
};

} // namespace

TEST(DirectUpdater, NothingStartsBeforeTheLibraryWindowIsOnScreen) {
    Updates u;
    EXPECT_EQ(u.framework.starts(), 0);
    EXPECT_FALSE(u.updater.canCheck());
    EXPECT_FALSE(u.settings.command().isEnabled());
    u.settings.command().press();
    EXPECT_EQ(u.framework.userChecks(), 0);
    EXPECT_NE(u.framework.delegate(), nullptr); // named as the delegate, though not started
}

TEST(DirectUpdater, StartsOnceTakesTheStoredSettingAndFollowsWhetherItCanCheck) {
    Updates u;
    u.framework.automaticChecks = true;
    std::vector<bool> canCheck;
    QObject::connect(&u.updater, &DirectUpdater::canCheckChanged,
                     [&](bool value) { canCheck.push_back(value); });

    u.updater.start(u.store);
    u.updater.start(u.store);
    EXPECT_EQ(u.framework.starts(), 1);
    EXPECT_TRUE(u.settings.automaticChecks());
    EXPECT_EQ(u.framework.storedAutomaticChecks(), std::vector<bool>{true});
    EXPECT_TRUE(u.settings.command().isEnabled());

    // While the updater is checking, the item is disabled and pressing it does nothing.
    u.framework.setCanCheck(false);
    EXPECT_FALSE(u.settings.command().isEnabled());
    u.settings.command().press();
    EXPECT_EQ(u.framework.userChecks(), 0);
    u.framework.setCanCheck(true);
    u.settings.command().press();
    EXPECT_EQ(u.framework.userChecks(), 1);
    EXPECT_EQ(canCheck, (std::vector<bool>{true, false, true}));

    // Turning the switch off writes the setting at once.
    u.settings.setAutomaticChecks(false);
    EXPECT_FALSE(u.updater.automaticChecks());
    EXPECT_EQ(u.framework.storedAutomaticChecks(), (std::vector<bool>{true, false}));
}

TEST(DirectUpdater, AnUpdateReadyWhileWorkRunsWaitsForItsEnd) {
    struct Case {
        const char* name;
        Instant Work::*until;
    } cases[] = {
        {"a scan", &Work::scanUntil},
        {"an image transfer", &Work::transferUntil},
        {"a DAW insert", &Work::insertUntil},
    };
    for (const auto& c : cases) {
        Updates u;
        u.updater.start(u.store);
        const Instant end = u.clock.now() + 1050ms;
        (*u.store).*c.until = end;

        u.framework.offerUpdate();
        EXPECT_FALSE(u.relaunched()) << c.name;
        EXPECT_TRUE(u.updater.waitingForWork()) << c.name;
        EXPECT_EQ(u.settings.note(), std::string(DirectUpdateSettings::waitingNote)) << c.name;

        ASSERT_TRUE(serveEventsUntil([&] { return u.relaunched(); })) << c.name;
        auto relaunches = u.framework.relaunches();
        ASSERT_EQ(relaunches.size(), 1u) << c.name;
        EXPECT_GE(relaunches[0], end) << c.name;
        EXPECT_LT(relaunches[0], end + DirectUpdater::workPollInterval) << c.name;
        EXPECT_FALSE(u.updater.waitingForWork()) << c.name;
        EXPECT_EQ(u.settings.note(), std::nullopt) << c.name;
    }
}

TEST(DirectUpdater, TheRelaunchFollowsTheLastOfSeveralJobs) {
    Updates u;
    u.updater.start(u.store);
    const Instant start = u.clock.now();
    u.store->scanUntil = start + 400ms;
    u.store->insertUntil = start + 2s;
    u.store->transferUntil = start + 1s;
    u.framework.offerUpdate();
    ASSERT_TRUE(serveEventsUntil([&] { return u.relaunched(); }));
    EXPECT_EQ(u.framework.relaunches().front(), start + 2100ms); // the seventh look after 300 ms each
}

TEST(DirectUpdater, NothingIsHeldBackWithoutRunningWorkOrWithoutAStore) {
    {
        Updates idle;
        idle.updater.start(idle.store);
        bool noted = false;
        QObject::connect(&idle.updater, &DirectUpdater::waitingForWorkChanged, [&](bool) { noted = true; });
        idle.framework.offerUpdate();
        EXPECT_TRUE(idle.relaunched());
        EXPECT_FALSE(noted);
        EXPECT_EQ(idle.settings.note(), std::nullopt);
    }
    {
        Updates gone;
        gone.store->scanUntil = gone.clock.now() + 1h;
        gone.updater.start(gone.store);
        gone.store.reset();
        gone.framework.offerUpdate();
        EXPECT_TRUE(gone.relaunched());
    }
    {
        // A later start only hands over another store.
        Updates replaced;
        replaced.updater.start(replaced.store);
        auto idle = std::make_shared<Work>(replaced.clock);
        replaced.updater.start(idle);
        replaced.store->scanUntil = replaced.clock.now() + 1h;
        replaced.framework.offerUpdate();
        EXPECT_TRUE(replaced.relaunched());
        EXPECT_EQ(replaced.framework.starts(), 1);
    }
}

TEST(DirectUpdater, AStoreThatGoesWhileTheRelaunchWaitsLetsItGoOn) {
    Updates u;
    u.store->scanUntil = u.clock.now() + 1h;
    u.updater.start(u.store);
    u.framework.offerUpdate();
    EXPECT_TRUE(u.updater.waitingForWork());
    u.store.reset();
    ASSERT_TRUE(serveEventsUntil([&] { return u.relaunched(); }));
    EXPECT_FALSE(u.updater.waitingForWork());
}

TEST(DirectUpdater, AnUpdaterThatGoesWhileARelaunchWaitsInstallsNothing) {
    EventLoopApplication application;
    SimulatedClock clock;
    SimulatedSoftwareUpdater framework(clock);
    auto store = std::make_shared<Work>(clock);
    store->scanUntil = clock.now() + 1h;
    auto updater = std::make_unique<DirectUpdater>(framework, clock);
    updater->start(store);
    framework.offerUpdate();
    ASSERT_TRUE(framework.installActionHeld());
    updater.reset();
    EXPECT_EQ(framework.delegate(), nullptr);
    // The held-back relaunch wakes once more, finds the updater gone and lets go of the action.
    EXPECT_TRUE(serveEventsUntil([&] { return !framework.installActionHeld(); }));
    EXPECT_TRUE(framework.relaunches().empty());
}

TEST(DirectUpdateCommand, SaysWhyThereAreNoUpdatesWhereThereIsNoFeed) {
    Updates u;
    EXPECT_EQ(u.settings.command().explanation(), std::nullopt);
    u.framework.unavailable = "Updates kommen mit dem Paket.";
    EXPECT_EQ(u.settings.command().explanation(), "Updates kommen mit dem Paket.");
    EXPECT_STREQ(DirectUpdateCommand::title, "Nach Updates suchen …");
}
