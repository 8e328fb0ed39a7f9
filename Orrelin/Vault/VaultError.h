#pragma once
// The vault's errors, each with its user-visible German message (`what()`), and the owner check's
// own errors, passed on unchanged so that callers can tell a cancel from a failure.

#include "Platform/Keychain.h"
#include "Platform/UserAuthentication.h"

#include <stdexcept>
#include <string>

namespace qel {

class VaultError : public std::runtime_error {
public:
    enum class Case { status, invalidData, authenticationFailed };

    static constexpr const char* invalidDataMessage =
        "Der Schlüsselbund-Eintrag konnte nicht gelesen werden.";
    static constexpr const char* authenticationFailedMessage = "Die Anmeldung konnte nicht bestätigt werden.";

    // A keychain status other than success; the message takes the system's text for it, or the
    // code as a decimal number when the system has none.
    static VaultError status(platform::KeychainStatus code, const platform::Keychain& keychain);
    static VaultError invalidData() { return VaultError(Case::invalidData, 0, invalidDataMessage); }
    static VaultError authenticationFailed() {
        return VaultError(Case::authenticationFailed, 0, authenticationFailedMessage);
    }

    Case errorCase() const { return case_; }
    // The keychain status of `status`; 0 otherwise.
    platform::KeychainStatus statusCode() const { return code_; }

private:
    VaultError(Case errorCase, platform::KeychainStatus code, const std::string& message)
        : std::runtime_error(message), case_(errorCase), code_(code) {}

    Case case_;
    platform::KeychainStatus code_;
};

// An error of the owner check as the system gave it (cancel, failed authentication, no password).
class AuthenticationFailure : public std::runtime_error {
public:
    explicit AuthenticationFailure(platform::AuthenticationError error)
        : std::runtime_error(error.message), error_(std::move(error)) {}

    const platform::AuthenticationError& error() const { return error_; }
    int code() const { return error_.code; }
    // The user, the system or the application ended the prompt.
    bool isCancel() const {
        using namespace platform::authentication_code;
        return error_.code == userCancel || error_.code == systemCancel || error_.code == appCancel;
    }

private:
    platform::AuthenticationError error_;
};

} // namespace qel
