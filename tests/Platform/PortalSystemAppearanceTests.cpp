#include "Platform/Linux/PortalSystemAppearance.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using qel::platform::ColorScheme;
using qel::platform::linux_impl::PortalSystemAppearance;

namespace {

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "PlatformTests";
    static char* argv[] = {name, nullptr};
    static auto* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
    return *QCoreApplication::instance();
}

bool processEventsUntil(const std::function<bool()>& done) {
    // The limit only ends a hang.
    QDeadlineTimer deadline(120000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A private session bus for one test.
class PrivateBus {
public:
    PrivateBus() {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            return;
        daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                      QStringLiteral("--print-address=1")});
        if (!daemon_.waitForStarted(5000) || !daemon_.waitForReadyRead(5000))
            return;
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateBus() {
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
    const QString& address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
};

// The settings portal as far as the colour scheme goes; answers on its own thread, so the
// appearance's blocking first read gets its reply.
class FakePortal : public QDBusVirtualObject {
public:
    explicit FakePortal(std::uint32_t value) : value_(value) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QLatin1String("Read"))
            return false;
        auto args = message.arguments();
        if (args.value(0).toString() != QLatin1String("org.freedesktop.appearance") ||
            args.value(1).toString() != QLatin1String("color-scheme")) {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                                     QStringLiteral("Requested setting not found")));
            return true;
        }
        ++reads;
        QDBusVariant inner(QVariant::fromValue(value_.load()));
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(inner)))));
        return true;
    }

    void setValue(std::uint32_t value) { value_ = value; }
    std::atomic<int> reads = 0;

private:
    std::atomic<std::uint32_t> value_;
};

class PortalOnBus {
public:
    PortalOnBus(const QString& address, std::uint32_t value) : portal_(new FakePortal(value)) {
        thread_.start();
        portal_->moveToThread(&thread_);
        QMetaObject::invokeMethod(
            portal_,
            [this, address] {
                auto bus = QDBusConnection::connectToBus(address, QStringLiteral("portal"));
                bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
                bus.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), portal_);
            },
            Qt::BlockingQueuedConnection);
    }
    ~PortalOnBus() {
        QMetaObject::invokeMethod(
            portal_,
            [this] {
                QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
                delete portal_;
            },
            Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }

    // Changes the stored value and announces it the way the portal does.
    void change(std::uint32_t value, const QString& key = QStringLiteral("color-scheme")) {
        portal_->setValue(value);
        QMetaObject::invokeMethod(
            portal_,
            [key, value] {
                auto signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                         QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
                signal << QStringLiteral("org.freedesktop.appearance") << key
                       << QVariant::fromValue(QDBusVariant(QVariant::fromValue(value)));
                QDBusConnection(QStringLiteral("portal")).send(signal);
            },
            Qt::BlockingQueuedConnection);
    }

    int reads() const { return portal_->reads; }

private:
    QThread thread_;
    FakePortal* portal_;
};

struct ClientBus {
    explicit ClientBus(const QString& address)
        : bus(QDBusConnection::connectToBus(address, QStringLiteral("client"))) {}
    ~ClientBus() { QDBusConnection::disconnectFromBus(QStringLiteral("client")); }
    QDBusConnection bus;
};

} // namespace

TEST(PortalSystemAppearance, PortalValuesMapToSchemes) {
    EXPECT_EQ(PortalSystemAppearance::fromPortalValue(1u), ColorScheme::dark);
    for (auto value : {std::optional<std::uint32_t>(0u), std::optional<std::uint32_t>(2u),
                       std::optional<std::uint32_t>(7u), std::optional<std::uint32_t>()})
        EXPECT_EQ(PortalSystemAppearance::fromPortalValue(value), ColorScheme::light);
}

TEST(PortalSystemAppearance, WithoutABusTheSchemeIsLight) {
    application();
    {
        auto bus = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                 QStringLiteral("none"));
        ASSERT_FALSE(bus.isConnected());
        PortalSystemAppearance appearance(bus);
        EXPECT_EQ(appearance.colorScheme(), ColorScheme::light);
        std::vector<ColorScheme> seen;
        auto subscription = appearance.observe([&](ColorScheme s) { seen.push_back(s); });
        EXPECT_EQ(seen, std::vector<ColorScheme>{ColorScheme::light});
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));
}

TEST(PortalSystemAppearance, ABusWithoutPortalGivesLight) {
    application();
    PrivateBus bus;
    if (bus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    ClientBus client(bus.address());
    ASSERT_TRUE(client.bus.isConnected());
    PortalSystemAppearance appearance(client.bus);
    EXPECT_EQ(appearance.colorScheme(), ColorScheme::light);
}

TEST(PortalSystemAppearance, ReadsTheSchemeAndFollowsItsChanges) {
    application();
    PrivateBus bus;
    if (bus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    PortalOnBus portal(bus.address(), 1);
    ClientBus client(bus.address());
    PortalSystemAppearance appearance(client.bus);
    EXPECT_EQ(appearance.colorScheme(), ColorScheme::dark);

    std::vector<ColorScheme> seen;
    auto subscription = appearance.observe([&](ColorScheme s) { seen.push_back(s); });
    EXPECT_EQ(seen, std::vector<ColorScheme>{ColorScheme::dark});

    portal.change(2);
    ASSERT_TRUE(processEventsUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen.back(), ColorScheme::light);
    EXPECT_EQ(appearance.colorScheme(), ColorScheme::light);

    // Another key of the namespace is not our business; the next scheme change is.
    int readsBefore = portal.reads();
    portal.change(1, QStringLiteral("accent-color"));
    portal.change(1);
    ASSERT_TRUE(processEventsUntil([&] { return seen.size() == 3; }));
    EXPECT_EQ(seen.back(), ColorScheme::dark);
    EXPECT_EQ(portal.reads(), readsBefore + 1);

    // A dropped subscription hears nothing more.
    subscription.reset();
    portal.change(0);
    ASSERT_TRUE(processEventsUntil([&] { return appearance.colorScheme() == ColorScheme::light; }));
    EXPECT_EQ(seen.size(), 3u);
}
