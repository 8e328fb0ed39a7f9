#include "Orrelin/Shell/EventLoopTesting.h"
#include "Orrelin/Support/CancellationError.h"
#include "Orrelin/Vault/VaultLifetime.h"
#include "Orrelin/Vault/VaultSession.h"
#include "Orrelin/Vault/VaultTesting.h"
#include "support/TempDir.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
using namespace std::chrono_literals;
using platform::SessionEvent;

namespace {

struct SessionRig : VaultRig {
    SimulatedClock clock;
    SimulatedUserActivity activity{clock};
    TempDir folder;
    QSettings preferences{QString::fromStdString((folder / "defaults.conf").string()), QSettings::IniFormat};
    std::vector<std::string> written;
    std::set<std::string> failingIDs;
    VaultSession session{vault,
                         scheduler,
                         clock,
                         activity,
                         preferences,
                         [this](const VaultEntry& entry, const std::string& id, const std::string& name) {
                             if (failingIDs.count(id))
                                 throw VaultError::status(-25308, keychain);
                             vault.save(entry, id, name);
                             written.push_back(id);
                         }};

    // Time passes on both the uptime clock and the scheduler, a second at a time.
    void pass(std::chrono::seconds duration, bool typing = false) {
        for (auto s = 0s; s < duration; s += 1s) {
            clock.advance(1s);
            if (typing)
                activity.input();
            scheduler.advance(1s);
        }
    }
};

VaultEntry entryWithPassword(std::string password) {
    VaultEntry entry;
    entry.password = std::move(password);
    return entry;
}

} // namespace

TEST(VaultSession, TheIdleLimitComesFromTheSetting) {
    struct Case {
        std::optional<QVariant> stored;
        int limit;
    };
    const Case cases[] = {
        {std::nullopt, 300},
        {QVariant(10), 30},
        {QVariant(30), 30},
        {QVariant(1200), 1200},
        {QVariant(5000), 1200},
        {QVariant(QStringLiteral("zehn")), 300},
        {QVariant(QStringLiteral("600")), 600}, // how the settings file gives a stored number back
        {QVariant(true), 300},
    };
    for (const auto& c : cases) {
        SessionRig rig;
        if (c.stored)
            rig.preferences.setValue("vaultIdleSeconds", *c.stored);
        EXPECT_EQ(rig.session.idleLimit(), c.limit)
            << (c.stored ? c.stored->toString().toStdString() : "absent");
    }
}

TEST(VaultSession, LocksAboutASecondAfterTheIdleLimit) {
    SessionRig rig;
    rig.preferences.setValue("vaultIdleSeconds", 60);
    rig.session.begin();
    EXPECT_TRUE(rig.session.unlocked());
    rig.pass(59s);
    EXPECT_TRUE(rig.session.unlocked());
    rig.pass(1s);
    EXPECT_FALSE(rig.session.unlocked());
    // The watchdog ends with the lock.
    EXPECT_FALSE(rig.session.watchdogRunning());
    EXPECT_EQ(rig.scheduler.pending(), 0u);
}

TEST(VaultSession, InputAnywhereKeepsItOpen) {
    SessionRig rig;
    rig.preferences.setValue("vaultIdleSeconds", 30);
    rig.session.begin();
    rig.pass(120s, true);
    EXPECT_TRUE(rig.session.unlocked());
    rig.pass(30s);
    EXPECT_FALSE(rig.session.unlocked());
}

TEST(VaultSession, AGapWithoutChecksLocksAtTheNextCheckEvenAfterNewInput) {
    SessionRig rig;
    rig.preferences.setValue("vaultIdleSeconds", 30);
    rig.session.begin();
    // The UI thread was held up: no check ran while the user was away; then the user came back.
    rig.clock.advance(40s);
    rig.activity.input();
    rig.clock.advance(1s);
    rig.session.checkIdle();
    EXPECT_FALSE(rig.session.unlocked());
}

TEST(VaultSession, InconsistentIdleDataLocks) {
    for (double age : {std::nan(""), -1.0, std::numeric_limits<double>::infinity()}) {
        SessionRig rig;
        rig.session.begin();
        rig.activity.forceAge(age);
        rig.session.checkIdle();
        EXPECT_FALSE(rig.session.unlocked()) << age;
    }
}

TEST(VaultSession, BeginStartsOneWatchdogAndLockEndsIt) {
    SessionRig rig;
    rig.session.begin();
    rig.session.begin();
    EXPECT_EQ(rig.scheduler.pending(), 1u);
    rig.pass(3s, true);
    EXPECT_EQ(rig.scheduler.pending(), 1u);

    const Uuid before = rig.session.generation();
    rig.session.lock();
    EXPECT_NE(rig.session.generation(), before);
    const Uuid locked = rig.session.generation();
    rig.session.lock();
    EXPECT_NE(rig.session.generation(), locked);
    EXPECT_FALSE(rig.session.policy());

    rig.session.begin();
    rig.pass(2s, true);
    EXPECT_EQ(rig.scheduler.pending(), 1u);
    EXPECT_TRUE(rig.session.unlocked());
}

TEST(VaultSession, EditsArePendingUntilSavedAndReadBackFirst) {
    SessionRig rig;
    rig.session.edit(entryWithPassword("vorher"), pluginID, "Pro-Q 3");
    EXPECT_TRUE(rig.session.pending().empty());
    try {
        rig.session.read(pluginID);
        ADD_FAILURE() << "read while locked";
    } catch (const VaultError& error) {
        EXPECT_STREQ(error.what(), "Die Anmeldung konnte nicht bestätigt werden.");
    }

    rig.session.begin();
    rig.session.edit(entryWithPassword("a"), pluginID, "Pro-Q 3");
    rig.session.edit(entryWithPassword("b"), pluginID, "Pro-Q 3");
    EXPECT_EQ(rig.session.read(pluginID).password, "b");
    EXPECT_EQ(rig.keychain.count(), 0u);

    // A failed write keeps the edit for the next attempt.
    rig.failingIDs.insert(pluginID);
    EXPECT_THROW(rig.session.save(pluginID), VaultError);
    EXPECT_EQ(rig.session.pending().count(pluginID), 1u);
    rig.failingIDs.clear();
    rig.session.save(pluginID);
    EXPECT_TRUE(rig.session.pending().empty());
    EXPECT_EQ(rig.vault.read(pluginID).password, "b");
    EXPECT_EQ(rig.session.read(pluginID).password, "b");
}

TEST(VaultSession, ALockWritesPendingEditsAndReportsLostOnesOnce) {
    SessionRig rig;
    int reports = 0;
    rig.session.failedSave = [&] { ++reports; };
    const std::string other(64, 'c');
    rig.session.begin();
    rig.session.edit(entryWithPassword("gut"), pluginID, "A");
    rig.session.edit(entryWithPassword("verloren"), other, "B");
    rig.failingIDs.insert(other);
    rig.session.lock();
    EXPECT_EQ(rig.written, std::vector<std::string>{pluginID});
    EXPECT_EQ(rig.vault.read(pluginID).password, "gut");
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(rig.session.pending().empty());

    // The lost edit is not tried again.
    rig.failingIDs.clear();
    rig.session.lock();
    EXPECT_EQ(rig.written.size(), 1u);
    EXPECT_EQ(reports, 1);
}

TEST(VaultSession, ALockWhileThePromptIsOpenVoidsTheUnlock) {
    EventLoopApplication application;
    SessionRig rig;
    rig.authentication.holdPrompts(true);
    bool cancelled = false;
    bool done = false;
    // The coroutine refers to its captures through the closure, so the closure must outlive it.
    auto body = [&]() -> QCoro::Task<> {
        try {
            co_await rig.session.authenticate(true);
        } catch (const CancellationError&) {
            cancelled = true;
        }
        done = true;
    };
    auto flow = body();
    ASSERT_TRUE(rig.authentication.promptOpen());
    rig.session.lock();
    rig.authentication.answer({true, std::nullopt});
    ASSERT_TRUE(serveEventsUntil([&] { return done; }));
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(rig.session.unlocked());
}

TEST(VaultSession, AnUnlockWithoutALockMeanwhileSucceeds) {
    EventLoopApplication application;
    SessionRig rig;
    const Uuid token = rig.session.generation();
    serveUntilFinished([&]() -> QCoro::Task<bool> {
        co_await rig.session.authenticate(false);
        co_return true;
    }());
    EXPECT_EQ(rig.session.generation(), token);
    EXPECT_FALSE(rig.session.unlocked());
}

TEST(VaultLifetime, LockTriggersOfTheMainWindow) {
    for (auto event : {SessionEvent::willSleep, SessionEvent::screensDidSleep,
                       SessionEvent::sessionDidResignActive, SessionEvent::screenIsLocked}) {
        SessionRig rig;
        QWidget window;
        auto* content = new QWidget(&window);
        new VaultLifetime(rig.session, rig.activity, *content);
        EXPECT_EQ(rig.session.window(), &window);
        rig.session.begin();
        rig.activity.post(event);
        EXPECT_FALSE(rig.session.unlocked());
    }

    SessionRig rig;
    auto window = std::make_unique<QWidget>();
    auto* content = new QWidget(window.get());
    new VaultLifetime(rig.session, rig.activity, *content);
    rig.session.begin();

    // Another window closing leaves the vault open; the main window closing locks it.
    QWidget other;
    QCloseEvent closeOther;
    QCoreApplication::sendEvent(&other, &closeOther);
    EXPECT_TRUE(rig.session.unlocked());
    QCloseEvent closeMain;
    QCoreApplication::sendEvent(window.get(), &closeMain);
    EXPECT_FALSE(rig.session.unlocked());

    // The content going away locks.
    rig.session.begin();
    window.reset();
    EXPECT_FALSE(rig.session.unlocked());
    EXPECT_EQ(rig.activity.observerCount(), 0u);
}
