#include "Platform/Linux/SessionUserActivity.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QEvent>
#include <QObject>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <unistd.h>

namespace qel::platform::linux_impl {

namespace {

using Steady = std::chrono::steady_clock;

// The session's idle time is asked at most this often; one check asks nine event ages at once.
constexpr auto idleCacheTime = std::chrono::milliseconds(250);
constexpr int idleCallTimeout = 200; // milliseconds

const QString login1 = QStringLiteral("org.freedesktop.login1");

} // namespace

// Receives the desktop's signals and the application's own input.
class SessionSignals final : public QObject {
    Q_OBJECT
public:
    std::function<void(SessionEvent)> emitEvent;
    std::function<void(InputEventType)> input;

public slots:
    void prepareForSleep(bool starting) {
        if (starting)
            emitEvent(SessionEvent::willSleep);
    }
    void screenSaverActiveChanged(bool active) {
        if (active)
            emitEvent(SessionEvent::screenIsLocked);
    }
    void sessionLocked() { emitEvent(SessionEvent::screenIsLocked); }
    void sessionPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&) {
        if (interface != QLatin1String("org.freedesktop.login1.Session"))
            return;
        auto active = changed.find(QStringLiteral("Active"));
        if (active != changed.end() && !active->toBool())
            emitEvent(SessionEvent::sessionDidResignActive);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            input(InputEventType::keyDown);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // Which button was pressed is known only to QtGui's event type; any press counts as
            // the left button's, which is all the idle check needs: it takes the newest of all kinds.
            input(InputEventType::leftMouseDown);
            break;
        case QEvent::MouseMove:
            input(InputEventType::mouseMoved);
            break;
        case QEvent::Wheel:
            input(InputEventType::scrollWheel);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

struct SessionUserActivity::Impl {
    QDBusConnection sessionBus;
    QDBusConnection systemBus;
    SessionSignals receiver;
    std::map<InputEventType, Steady::time_point> lastOwnInput;
    Steady::time_point started = Steady::now();
    mutable std::optional<double> sessionIdle;
    mutable Steady::time_point sessionIdleAskedAt{};
    std::map<std::size_t, Observer> observers;
    std::size_t nextObserver = 0;
    // Subscriptions may outlive the activity.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    Impl(QDBusConnection session, QDBusConnection system)
        : sessionBus(std::move(session)), systemBus(std::move(system)) {}

    // The session's idle seconds, or absent when no service of the desktop tells them.
    std::optional<double> askSessionIdle() const {
        if (!sessionBus.isConnected())
            return std::nullopt;
        auto freedesktop = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("GetSessionIdleTime"));
        auto reply = sessionBus.call(freedesktop, QDBus::Block, idleCallTimeout);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            return reply.arguments().constFirst().toULongLong() / 1000.0;
        auto gnome = QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
            QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("GetIdletime"));
        reply = sessionBus.call(gnome, QDBus::Block, idleCallTimeout);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            return reply.arguments().constFirst().toULongLong() / 1000.0;
        return std::nullopt;
    }

    void connectSignals() {
        if (systemBus.isConnected()) {
            systemBus.connect(login1, QStringLiteral("/org/freedesktop/login1"),
                              QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                              &receiver, SLOT(prepareForSleep(bool)));
            auto call = QDBusMessage::createMethodCall(login1, QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                                       QStringLiteral("GetSessionByPID"));
            call << quint32(::getpid());
            auto reply = systemBus.call(call, QDBus::Block, 1000);
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                const QString path = reply.arguments().constFirst().value<QDBusObjectPath>().path();
                systemBus.connect(login1, path, QStringLiteral("org.freedesktop.login1.Session"),
                                  QStringLiteral("Lock"), &receiver, SLOT(sessionLocked()));
                systemBus.connect(login1, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                  QStringLiteral("PropertiesChanged"), &receiver,
                                  SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
            }
        }
        if (sessionBus.isConnected()) {
            for (const auto& name : {QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("org.gnome.ScreenSaver")})
                sessionBus.connect(QString(), QString(), name, QStringLiteral("ActiveChanged"), &receiver,
                                   SLOT(screenSaverActiveChanged(bool)));
        }
    }
};

SessionUserActivity::SessionUserActivity() = default;

SessionUserActivity::SessionUserActivity(const QDBusConnection& sessionBus, const QDBusConnection& systemBus) {
    start(sessionBus, systemBus);
}

SessionUserActivity::Impl& SessionUserActivity::impl() const {
    if (!impl_)
        start(QDBusConnection::sessionBus(), QDBusConnection::systemBus());
    return *impl_;
}

void SessionUserActivity::start(const QDBusConnection& sessionBus, const QDBusConnection& systemBus) const {
    impl_ = std::make_unique<Impl>(sessionBus, systemBus);
    auto* impl = impl_.get();
    impl->receiver.emitEvent = [impl](SessionEvent event) {
        // Copied first: an observer may end its own or another subscription.
        auto observers = impl->observers;
        for (auto& [id, observer] : observers)
            if (impl->observers.count(id))
                observer(event);
    };
    impl->receiver.input = [impl](InputEventType type) { impl->lastOwnInput[type] = Steady::now(); };
    if (auto* application = QCoreApplication::instance())
        application->installEventFilter(&impl->receiver);
    impl->connectSignals();
}

SessionUserActivity::~SessionUserActivity() {
    if (!impl_)
        return;
    if (auto* application = QCoreApplication::instance())
        application->removeEventFilter(&impl_->receiver);
}

double SessionUserActivity::secondsSinceLastEvent(InputEventType type) const {
    auto& state = impl();
    const auto now = Steady::now();
    auto own = state.lastOwnInput.find(type);
    // Without input of this kind the age counts from the start, so a session without any input
    // still ages.
    const auto since = own == state.lastOwnInput.end() ? state.started : own->second;
    double seconds = std::chrono::duration<double>(now - since).count();
    if (now - state.sessionIdleAskedAt >= idleCacheTime || state.sessionIdleAskedAt == Steady::time_point{}) {
        state.sessionIdle = state.askSessionIdle();
        state.sessionIdleAskedAt = now;
    }
    if (state.sessionIdle)
        seconds = std::min(seconds, *state.sessionIdle);
    return seconds;
}

UserActivity::Subscription SessionUserActivity::observe(Observer observer) {
    auto& state = impl();
    auto id = state.nextObserver++;
    state.observers.emplace(id, std::move(observer));
    std::weak_ptr<bool> alive = state.alive;
    auto* impl = &state;
    return std::shared_ptr<void>(nullptr, [alive, impl, id](void*) {
        if (alive.lock())
            impl->observers.erase(id);
    });
}

} // namespace qel::platform::linux_impl

#include "SessionUserActivity.moc"
