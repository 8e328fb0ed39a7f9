/*
 * Stores vault entries as JSON text in keychain items, has the system confirm the owner, and lends
 * a secret to the pasteboard for a limited time. Reading and saving run synchronously and build
 * the same query, so one finds what the other wrote. The owner check is a coroutine: each prompt
 * is an awaitable whose reply comes back through the event loop, and the verdict becomes a plain
 * return or an exception. The check does not gate reading or saving by itself; callers put them in
 * order.
 */
#include "Orrelin/Vault/Vault.h"

#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/Support/CancellationError.h"

#include <QCoreApplication>
#include <QPointer>
#include <coroutine>
#include <memory>
#include <vector>

namespace qel {

namespace {

namespace status = platform::keychain_status;
using platform::AuthenticationPolicy;
using platform::AuthenticationReply;

// Waits for one evaluation. The reply may come on any thread, even inside `evaluate`; it is
// always handed to the UI thread's event loop, which resumes the flow.
class Evaluation {
public:
    Evaluation(platform::AuthenticationContext& context, AuthenticationPolicy policy, std::string reason)
        : context_(context), policy_(policy), reason_(std::move(reason)) {}

    // The prompt starts only in `await_suspend`, so there is never a reply to take without
    // suspending.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        auto state = state_;
        // Stored before `evaluate` is called, because the reply may arrive before that call
        // returns.
        state->handle = handle;
        QPointer<QCoreApplication> application(QCoreApplication::instance());
        context_.evaluate(policy_, reason_, [state, application](AuthenticationReply reply) {
            state->reply = std::move(reply);
            if (application)
                QMetaObject::invokeMethod(
                    application, [state] { state->handle.resume(); }, Qt::QueuedConnection);
        });
    }
    AuthenticationReply await_resume() const { return state_->reply; }

private:
    struct State {
        std::coroutine_handle<> handle;
        AuthenticationReply reply;
    };
    platform::AuthenticationContext& context_;
    AuthenticationPolicy policy_;
    std::string reason_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Every context made for one authentication is invalidated when it ends, whatever the outcome.
class Contexts {
public:
    explicit Contexts(platform::UserAuthentication& authentication) : authentication_(authentication) {}
    // After a fallback the biometric context is invalidated a second time here, so `invalidate`
    // has to tolerate repetition.
    ~Contexts() {
        for (auto& context : made_)
            if (context)
                context->invalidate();
    }
    Contexts(const Contexts&) = delete;
    Contexts& operator=(const Contexts&) = delete;

    // The reference stays valid when a later call grows the vector, since only the owning pointers
    // move.
    platform::AuthenticationContext& make() {
        made_.push_back(authentication_.makeContext());
        return *made_.back();
    }

private:
    platform::UserAuthentication& authentication_;
    std::vector<std::unique_ptr<platform::AuthenticationContext>> made_;
};

// The biometric attempt gives way to the password on these errors.
bool leadsToPassword(int code) {
    using namespace platform::authentication_code;
    // Other codes, a user's cancel among them, end the authentication instead of opening a second
    // prompt.
    return code == userFallback || code == biometryNotAvailable || code == biometryNotEnrolled ||
           code == biometryLockout;
}

// A reply's verdict: returns on success, throws otherwise.
void accept(const AuthenticationReply& reply) {
    // An error wins over the success flag; a refusal without an error becomes the vault's own
    // exception.
    if (reply.error)
        throw AuthenticationFailure(*reply.error);
    if (!reply.success)
        throw VaultError::authenticationFailed();
}

QCoro::Task<> clearLater(Pasteboard& pasteboard, Scheduler& scheduler, std::uint64_t remembered) {
    // A wait cut short goes on at once.
    co_await scheduler.sleep(Vault::secretLifetime);
    // If the count was 7 after the copy and is 8 now, something newer is on the pasteboard and
    // stays. A second secret copied meanwhile is likewise left to its own timer.
    if (pasteboard.changeCount() == remembered)
        pasteboard.clear();
}

} // namespace

platform::KeychainQuery Vault::query(const std::string& id) {
    return platform::KeychainQuery{service, id, false};
}

VaultEntry Vault::read(const std::string& id) const {
    const auto result = keychain_.copyMatching(query(id));
    if (result.status == status::itemNotFound)
        return VaultEntry{};
    if (result.status != status::success)
        throw VaultError::status(result.status, keychain_);
    if (!result.value)
        throw VaultError::invalidData();
    try {
        return VaultEntry::fromJson(*result.value);
    } catch (const std::exception&) {
        // The decoder's message may quote the item, which holds secrets.
        throw VaultError::invalidData();
    }
}

void Vault::save(const VaultEntry& entry, const std::string& id, const std::string& name) const {
    const std::string value = entry.toJson();
    // Update comes first and only a missing item leads to `add`, so an existing item keeps the
    // accessibility it was created with.
    const auto updated = keychain_.update(query(id), value);
    if (updated == status::success)
        return;
    if (updated != status::itemNotFound)
        throw VaultError::status(updated, keychain_);
    platform::KeychainNewItem item{query(id), labelPrefix + name,
                                   platform::KeychainAccessibility::whenUnlockedThisDeviceOnly, value};
    const auto added = keychain_.add(item);
    if (added != status::success)
        throw VaultError::status(added, keychain_);
}

QCoro::Task<> Vault::authenticate(bool preferTouchID, std::stop_token stop) {
    const std::string reasonText = localized(reason).toStdString();
    Contexts contexts(authentication_);
    auto& biometric = contexts.make();
    // Without usable Touch ID, or with another kind of biometry, the flow goes straight to the
    // password.
    if (preferTouchID && biometric.canEvaluate(AuthenticationPolicy::biometrics) &&
        biometric.biometryType() == platform::BiometryType::touchID) {
        biometric.setFallbackTitle(localized(fallbackTitle).toStdString());
        const auto reply = co_await Evaluation(biometric, AuthenticationPolicy::biometrics, reasonText);
        // A negative reply without an error also ends here: `accept` throws and no password prompt
        // follows.
        if (!reply.error || !leadsToPassword(reply.error->code)) {
            accept(reply);
            co_return;
        }
        biometric.invalidate();
    }
    // The token is read only at this point; `VaultSession::authenticate` tests it again after the
    // prompts.
    if (stop.stop_requested())
        throw CancellationError();
    auto& password = contexts.make();
    accept(co_await Evaluation(password, AuthenticationPolicy::deviceOwner, reasonText));
}

void Vault::copySecret(const std::string& text) {
    pasteboard_.clear();
    pasteboard_.setSecretString(text);
    // The count is read after the text is set, or the vault's own write would look like a later
    // change. A QCoro task starts at once and runs on when its handle is dropped.
    clearLater(pasteboard_, scheduler_, pasteboard_.changeCount());
}

} // namespace qel
