#pragma once
// The keychain as the desktop's Secret Service (GNOME Keyring, KWallet) keeps it, through libsecret.
// An item's service and account are its attributes "service" and "account", so other tools find
// it under the same names; items are stored in the default collection. The Secret Service has no
// sharing between devices: every item counts as not synchronizable. A locked collection is not
// unlocked behind the user's back: calls on it answer interactionNotAllowed.

#include "Platform/Keychain.h"

namespace qel::platform::linux_impl {

class SecretServiceKeychain final : public Keychain {
public:
    KeychainReadResult copyMatching(const KeychainQuery& query) override;
    KeychainStatus update(const KeychainQuery& query, const std::string& value) override;
    KeychainStatus add(const KeychainNewItem& item) override;
    KeychainStatus remove(const KeychainQuery& query) override;
    std::optional<std::string> errorMessage(KeychainStatus status) const override;
};

} // namespace qel::platform::linux_impl
