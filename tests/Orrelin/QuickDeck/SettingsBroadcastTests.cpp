// The settings broadcast between two processes of the application over a private session bus: a
// slot bound in one process is reloaded by the other, in both directions.

#include "Platform/Linux/DBusDistributedNotifications.h"
#include "support/LineChild.h"
#include "tests/Orrelin/QuickDeck/QuickDeckTesting.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>

namespace qel::test {
namespace {

class SettingsBroadcastTest : public QuickDeckTest {
protected:
    static void SetUpTestSuite() {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            return;
        daemon = new QProcess;
        daemon->start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                      QStringLiteral("--print-address=1")});
        if (!daemon->waitForStarted(5000) || !daemon->waitForReadyRead(5000))
            return;
        address = QString::fromUtf8(daemon->readLine()).trimmed().toStdString();
        bus = new platform::linux_impl::DBusDistributedNotifications(address);
    }
    static void TearDownTestSuite() {
        delete bus;
        bus = nullptr;
        if (daemon) {
            daemon->kill();
            daemon->waitForFinished(5000);
        }
        delete daemon;
        daemon = nullptr;
    }

    SettingsBroadcastTest() : QuickDeckTest(bus) {}

    // Reads the peer's lines until one equals `wanted`.
    static bool peerSays(LineChild& peer, const std::string& wanted) {
        while (const auto line = peer.readLine())
            if (*line == wanted)
                return true;
        return false;
    }
    // Runs this process's events until the condition holds.
    bool until(const std::function<bool()>& condition) {
        QDeadlineTimer limit(30000);
        while (!condition() && !limit.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            settle();
        }
        return condition();
    }

    static inline QProcess* daemon = nullptr;
    static inline std::string address;
    static inline platform::linux_impl::DBusDistributedNotifications* bus = nullptr;
};

TEST_F(SettingsBroadcastTest, AnotherProcessReloadsTheSlotsThisOneChangedAndBack) {
    if (!bus)
        GTEST_SKIP() << "no private session bus (dbus-daemon)";
    attach();
    env.settings.sync();
    LineChild peer(QEL_QUICK_DECK_PEER,
                   {env.settings.fileName().toStdString(), env.library().string(), address});
    ASSERT_TRUE(peerSays(peer, "ready"));

    deck().setBinding(std::string("from-application"), 3);
    EXPECT_TRUE(peerSays(peer, "bindings 3=from-application"));

    peer.writeLine("bind 5 from-peer");
    EXPECT_TRUE(until([this] { return deck().bindings().count("5") > 0; }));
    EXPECT_EQ(deck().bindings(),
              (std::map<std::string, std::string>{{"3", "from-application"}, {"5", "from-peer"}}));
    peer.closeInput();
    EXPECT_EQ(peer.wait(), 0);
}

} // namespace
} // namespace qel::test
