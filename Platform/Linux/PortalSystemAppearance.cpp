#include "Platform/Linux/PortalSystemAppearance.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QObject>
#include <QTimer>

namespace qel::platform::linux_impl {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
constexpr int firstReadTimeout = 1000; // milliseconds; a portal answers in far less

QDBusMessage readCall() {
    auto call =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    call << appearanceNamespace << colorSchemeKey;
    return call;
}

// "Read" answers a variant inside a variant; portals differ in how deep, so unwrap all of them.
std::optional<std::uint32_t> valueOf(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    QVariant value = reply.arguments().constFirst();
    for (int depth = 0; depth < 4 && value.canConvert<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    auto number = value.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

} // namespace

struct PortalSystemAppearance::Impl {
    explicit Impl(QDBusConnection connection) : bus(std::move(connection)) {}

    void reread() {
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(readCall()), &context);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &context,
                         [this](QDBusPendingCallWatcher* w) {
                             w->deleteLater();
                             // An error reply (the portal went away) keeps the last known scheme.
                             if (w->isError())
                                 return;
                             auto next = fromPortalValue(valueOf(w->reply()));
                             if (next == scheme)
                                 return;
                             scheme = next;
                             observers.notify(scheme);
                         });
    }

    QDBusConnection bus;
    QObject context;
    // The change signal only starts this timer (a slot the bus can reach without a meta-object of our
    // own); its timeout reads the value again.
    QTimer changed;
    ColorScheme scheme = ColorScheme::light;
    SystemAppearanceObservers observers;
};

PortalSystemAppearance::PortalSystemAppearance() : PortalSystemAppearance(QDBusConnection::sessionBus()) {}

PortalSystemAppearance::PortalSystemAppearance(const QDBusConnection& bus)
    : impl_(std::make_unique<Impl>(bus)) {
    if (!impl_->bus.isConnected())
        return;
    impl_->scheme = fromPortalValue(valueOf(impl_->bus.call(readCall(), QDBus::Block, firstReadTimeout)));
    impl_->changed.setSingleShot(true);
    impl_->changed.setInterval(0);
    QObject::connect(&impl_->changed, &QTimer::timeout, &impl_->context,
                     [impl = impl_.get()] { impl->reread(); });
    impl_->bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"),
                       {appearanceNamespace, colorSchemeKey}, QString(), &impl_->changed, SLOT(start()));
}

PortalSystemAppearance::~PortalSystemAppearance() {
    if (impl_->bus.isConnected())
        impl_->bus.disconnect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"),
                              {appearanceNamespace, colorSchemeKey}, QString(), &impl_->changed,
                              SLOT(start()));
}

ColorScheme PortalSystemAppearance::colorScheme() const {
    return impl_->scheme;
}

SystemAppearance::Subscription PortalSystemAppearance::observe(Observer observer) {
    observer(impl_->scheme);
    return impl_->observers.add(std::move(observer));
}

ColorScheme PortalSystemAppearance::fromPortalValue(std::optional<std::uint32_t> value) {
    return value == 1u ? ColorScheme::dark : ColorScheme::light;
}

} // namespace qel::platform::linux_impl
