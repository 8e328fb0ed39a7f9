#pragma once
// The user's presence as this desktop reports it. Input ages: the session's idle time where the
// desktop offers it over D-Bus (org.freedesktop.ScreenSaver, GNOME's idle monitor), and the input
// this application received itself, for each kind of event. Session events: logind's
// PrepareForSleep, the screen saver's ActiveChanged, the session's Lock signal and its Active
// property going false. A desktop offering none of these leaves only the application's own input.

#include "Platform/UserActivity.h"

#include <QDBusConnection>
#include <memory>

namespace qel::platform::linux_impl {

class SessionUserActivity final : public UserActivity {
public:
    // The buses of this session, connected at the first use, which must come on the UI thread
    // once the application object exists.
    SessionUserActivity();
    // Create on the UI thread once the application object exists.
    SessionUserActivity(const QDBusConnection& sessionBus, const QDBusConnection& systemBus);
    ~SessionUserActivity() override;
    SessionUserActivity(const SessionUserActivity&) = delete;
    SessionUserActivity& operator=(const SessionUserActivity&) = delete;

    double secondsSinceLastEvent(InputEventType type) const override;
    Subscription observe(Observer observer) override;

private:
    struct Impl;
    Impl& impl() const;
    void start(const QDBusConnection& sessionBus, const QDBusConnection& systemBus) const;
    mutable std::unique_ptr<Impl> impl_;
};

} // namespace qel::platform::linux_impl
