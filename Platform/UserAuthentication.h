#pragma once
// Proving that the person at the computer is its owner: biometrics, or the account password as the
// system offers it. One context per attempt; results carry the authentication framework's codes.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qel::platform {

enum class AuthenticationPolicy : int {
    // Device-owner authentication with biometrics only.
    biometrics = 1,
    // Device-owner authentication: biometrics or the account password, as the system offers.
    deviceOwner = 2,
};

enum class BiometryType : int { none = 0, touchID = 1, faceID = 2, opticID = 4 };

namespace authentication_code {
inline constexpr int authenticationFailed = -1;
inline constexpr int userCancel = -2;
inline constexpr int userFallback = -3;
inline constexpr int systemCancel = -4;
inline constexpr int passcodeNotSet = -5;
inline constexpr int biometryNotAvailable = -6;
inline constexpr int biometryNotEnrolled = -7;
inline constexpr int biometryLockout = -8;
inline constexpr int appCancel = -9;
inline constexpr int invalidContext = -10;
inline constexpr int notInteractive = -1004;
} // namespace authentication_code

struct AuthenticationError {
    int code = authentication_code::authenticationFailed;
    // The user-visible description.
    std::string message;

    bool operator==(const AuthenticationError&) const = default;
};

// The answer of one evaluation: a flag, or an error.
struct AuthenticationReply {
    bool success = false;
    std::optional<AuthenticationError> error;
};

class AuthenticationContext {
public:
    using Reply = std::function<void(AuthenticationReply)>;

    virtual ~AuthenticationContext() = default;

    // Whether the policy can be evaluated now; when not, the reason is put into `error` if given.
    virtual bool canEvaluate(AuthenticationPolicy policy, AuthenticationError* error = nullptr) = 0;
    // Known once `canEvaluate` has been asked.
    virtual BiometryType biometryType() const = 0;
    // The title of the prompt's button that leaves biometrics for the other options.
    virtual void setFallbackTitle(const std::string& title) = 0;
    // Shows the system's prompt with the reason. The reply comes exactly once and may come on any
    // thread, also after the context has been invalidated (then with appCancel or invalidContext).
    virtual void evaluate(AuthenticationPolicy policy, const std::string& reason, Reply reply) = 0;
    // Ends a prompt still open; the context cannot be used afterwards.
    virtual void invalidate() = 0;
};

class UserAuthentication {
public:
    virtual ~UserAuthentication() = default;
    virtual std::unique_ptr<AuthenticationContext> makeContext() = 0;
};

} // namespace qel::platform
