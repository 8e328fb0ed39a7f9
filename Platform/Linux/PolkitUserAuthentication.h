#pragma once
// The owner check of this desktop: polkit asks the session's authentication agent for the user's
// own password (action "ch.qelmedia.orrelin.credentials.unlock", which the installed policy file
// grants after authentication as the user). There is no biometry. Without polkit, without the
// action or without an agent that can ask, an evaluation fails with passcodeNotSet.

#include "Platform/UserAuthentication.h"

#include <QDBusConnection>
#include <optional>

namespace qel::platform::linux_impl {

class PolkitUserAuthentication final : public UserAuthentication {
public:
    static constexpr const char* actionID = "ch.qelmedia.orrelin.credentials.unlock";
    static constexpr const char* unavailableMessage = "Die Anmeldung konnte nicht bestätigt werden.";
    static constexpr const char* cancelledMessage = "Die Anmeldung wurde abgebrochen.";
    static constexpr const char* noBiometryMessage =
        "Auf diesem Rechner ist keine biometrische Anmeldung verfügbar.";

    // polkit on the system bus, connected at the first context (on the UI thread, once the
    // application object exists).
    PolkitUserAuthentication() = default;
    explicit PolkitUserAuthentication(const QDBusConnection& bus) : bus_(bus) {}

    std::unique_ptr<AuthenticationContext> makeContext() override;

private:
    std::optional<QDBusConnection> bus_;
};

} // namespace qel::platform::linux_impl
