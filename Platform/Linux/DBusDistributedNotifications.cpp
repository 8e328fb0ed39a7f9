#include "Platform/Linux/DBusDistributedNotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

namespace qel::platform::linux_impl {

namespace {

// Receives the bus signal on the thread that observed (the UI thread) and passes on a match.
class NotificationReceiver final : public QObject {
    Q_OBJECT
public:
    NotificationReceiver(QString name, QString object, DistributedNotifications::Observer observer)
        : name_(std::move(name)), object_(std::move(object)), observer_(std::move(observer)) {}

public Q_SLOTS:
    void posted(const QString& name, const QString& object) {
        if (name == name_ && object == object_ && observer_)
            observer_();
    }

private:
    QString name_;
    QString object_;
    DistributedNotifications::Observer observer_;
};

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

} // namespace

DBusDistributedNotifications::DBusDistributedNotifications(std::string busAddress)
    : connectionName_("qel-notifications-" + busAddress) {
    QDBusConnection::connectToBus(text(busAddress), text(connectionName_));
}

DBusDistributedNotifications::~DBusDistributedNotifications() {
    if (!connectionName_.empty())
        QDBusConnection::disconnectFromBus(text(connectionName_));
}

namespace {

QDBusConnection busOf(const std::string& connectionName) {
    if (connectionName.empty())
        return QDBusConnection::sessionBus();
    return QDBusConnection(QString::fromStdString(connectionName));
}

} // namespace

void DBusDistributedNotifications::post(const std::string& name, const std::string& object) {
    QDBusConnection bus = busOf(connectionName_);
    if (!bus.isConnected())
        return;
    QDBusMessage signal =
        QDBusMessage::createSignal(QLatin1String(path), QLatin1String(interface), QLatin1String(member));
    signal << text(name) << text(object);
    bus.send(signal);
}

DistributedNotifications::Subscription
DBusDistributedNotifications::observe(const std::string& name, const std::string& object, Observer observer) {
    auto* receiver = new NotificationReceiver(text(name), text(object), std::move(observer));
    QDBusConnection bus = busOf(connectionName_);
    if (bus.isConnected())
        bus.connect(QString(), QLatin1String(path), QLatin1String(interface), QLatin1String(member),
                    QStringLiteral("ss"), receiver, SLOT(posted(QString, QString)));
    return std::shared_ptr<void>(receiver, [connection = connectionName_](void* pointer) {
        auto* owned = static_cast<NotificationReceiver*>(pointer);
        busOf(connection)
            .disconnect(QString(), QLatin1String(path), QLatin1String(interface), QLatin1String(member),
                        QStringLiteral("ss"), owned, SLOT(posted(QString, QString)));
        delete owned;
    });
}

} // namespace qel::platform::linux_impl

#include "DBusDistributedNotifications.moc"
