#pragma once
// The credentials vault's keychain store: one generic-password item per plug-in id under the
// service "ch.qelmedia.orrelin.credentials.v1", never synchronised, readable only while the
// keychain is unlocked; the owner check that guards an unlock; and copying one secret to the
// pasteboard for 30 seconds. It keeps no state of its own, only the facilities it works through.
// UI thread only.

#include "Orrelin/Support/Pasteboard.h"
#include "Orrelin/Support/Scheduler.h"
#include "Orrelin/Vault/VaultEntry.h"
#include "Orrelin/Vault/VaultError.h"
#include "Platform/Keychain.h"
#include "Platform/UserAuthentication.h"

#include <QCoroTask>
#include <chrono>
#include <stop_token>
#include <string>

namespace qel {

class Vault {
public:
    static constexpr const char* service = "ch.qelmedia.orrelin.credentials.v1";
    static constexpr const char* labelPrefix = "QEL Rec. · ";
    static constexpr const char* reason = "Plugin-Zugangsdaten im Schlüsselbund öffnen";
    static constexpr const char* fallbackTitle = "Andere Anmeldeoptionen";
    static constexpr std::chrono::seconds secretLifetime{30};

    Vault(platform::Keychain& keychain, platform::UserAuthentication& authentication, Pasteboard& pasteboard,
          Scheduler& scheduler)
        : keychain_(keychain), authentication_(authentication), pasteboard_(pasteboard),
          scheduler_(scheduler) {}

    // What identifies the plug-in's item: service, account (the plug-in id), not synchronised.
    static platform::KeychainQuery query(const std::string& id);

    // The stored entry, the empty entry when the plug-in has none. Throws VaultError, or
    // json::JsonError for a stored value that is no entry (the item stays as it is).
    VaultEntry read(const std::string& id) const;
    // Writes the entry, creating the item (labelled with the name) when there is none yet; the label
    // of an existing item stays. Throws VaultError.
    void save(const VaultEntry& entry, const std::string& id, const std::string& name) const;
    // Ends normally once the user has proved to be the owner: Touch ID first when preferred and
    // present, the account password otherwise or after the user's fallback. Throws
    // VaultError::authenticationFailed for a negative answer, AuthenticationFailure for the
    // system's errors (a cancel among them), CancellationError when stopped before the password.
    QCoro::Task<> authenticate(bool preferTouchID, std::stop_token stop = {});
    // Puts the text on the pasteboard and clears it 30 seconds later unless it changed meanwhile.
    void copySecret(const std::string& text);

private:
    platform::Keychain& keychain_;
    platform::UserAuthentication& authentication_;
    Pasteboard& pasteboard_;
    Scheduler& scheduler_;
};

} // namespace qel
