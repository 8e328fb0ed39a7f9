#include "Platform/Linux/SessionUserActivity.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QEvent>
#include <QObject>
#include <algorithm>
#include <chrono>
#include <iterator>
#include <map>
#include <optional>
#include <unistd.h>

namespace qel::platform::linux_impl {

namespace {

using Steady = std::chrono::steady_clock;

// The session's idle time is asked at most this often; one check asks nine event ages at once.
// The answer comes later, so a check uses the one before it.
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
    std::map<std::size_t, Observer> observers;
    std::size_t nextObserver = 0;
    // Subscriptions may outlive the activity.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    Impl(QDBusConnection session, QDBusConnection system)
        : sessionBus(std::move(session)), systemBus(std::move(system)) {}

    // The session's idle seconds as last answered, and when; absent when no service of the desktop
    // tells them. Asked without blocking: the UI thread runs the idle check.
    std::optional<double> sessionIdle;
    Steady::time_point answeredAt{};
    Steady::time_point askedAt{};
    bool asking = false;

    struct IdleService {
        const char* service;
        const char* path;
        const char* interface;
        const char* method;
    };
    static constexpr IdleService idleServices[] = {
        {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
         "GetSessionIdleTime"},
        {"org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core", "org.gnome.Mutter.IdleMonitor",
         "GetIdletime"},
    };

    // Asks the services in turn, each after the previous one had no answer.
    void askSessionIdle(std::size_t service = 0) {
        if (service >= std::size(idleServices) || !sessionBus.isConnected()) {
            sessionIdle.reset();
            asking = false;
            return;
        }
        asking = true;
        const auto& s = idleServices[service];
        auto call =
            QDBusMessage::createMethodCall(QString::fromLatin1(s.service), QString::fromLatin1(s.path),
                                           QString::fromLatin1(s.interface), QString::fromLatin1(s.method));
        auto* watcher = new QDBusPendingCallWatcher(sessionBus.asyncCall(call, idleCallTimeout), &receiver);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &receiver,
                         [this, service](QDBusPendingCallWatcher* finished) {
                             finished->deleteLater();
                             const QDBusMessage reply = finished->reply();
                             if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                                 askSessionIdle(service + 1);
                                 return;
                             }
                             sessionIdle = reply.arguments().constFirst().toULongLong() / 1000.0;
                             answeredAt = Steady::now();
                             asking = false;
                         });
    }

    // The last answer, aged by the time since it came.
    std::optional<double> knownSessionIdle(Steady::time_point now) {
        if ((askedAt == Steady::time_point{} || now - askedAt >= idleCacheTime) && !asking) {
            askedAt = now;
            askSessionIdle();
        }
        if (!sessionIdle)
            return std::nullopt;
        return *sessionIdle + std::chrono::duration<double>(now - answeredAt).count();
    }

    void connectSession(const QString& path) {
        systemBus.connect(login1, path, QStringLiteral("org.freedesktop.login1.Session"),
                          QStringLiteral("Lock"), &receiver, SLOT(sessionLocked()));
        systemBus.connect(login1, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                          QStringLiteral("PropertiesChanged"), &receiver,
                          SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
    }

    void connectSignals() {
        if (systemBus.isConnected()) {
            systemBus.connect(login1, QStringLiteral("/org/freedesktop/login1"),
                              QStringLiteral("org.freedesktop.login1.Manager"),
                              QStringLiteral("PrepareForSleep"), &receiver, SLOT(prepareForSleep(bool)));
            auto call = QDBusMessage::createMethodCall(login1, QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                                       QStringLiteral("GetSessionByPID"));
            call << quint32(::getpid());
            auto* watcher = new QDBusPendingCallWatcher(systemBus.asyncCall(call, 1000), &receiver);
            QObject::connect(
                watcher, &QDBusPendingCallWatcher::finished, &receiver,
                [this](QDBusPendingCallWatcher* finished) {
                    finished->deleteLater();
                    const QDBusMessage reply = finished->reply();
                    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                        connectSession(reply.arguments().constFirst().value<QDBusObjectPath>().path());
                });
        }
        if (sessionBus.isConnected()) {
            for (const auto& name :
                 {QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("org.gnome.ScreenSaver")})
                sessionBus.connect(QString(), QString(), name, QStringLiteral("ActiveChanged"), &receiver,
                                   SLOT(screenSaverActiveChanged(bool)));
        }
    }
};

SessionUserActivity::SessionUserActivity() = default;

SessionUserActivity::SessionUserActivity(const QDBusConnection& sessionBus,
                                         const QDBusConnection& systemBus) {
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
    if (const auto idle = state.knownSessionIdle(now))
        seconds = std::min(seconds, *idle);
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
