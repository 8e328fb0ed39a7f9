/*
 * Builds the error for a keychain status; code 7 without a system text reads "Schlüsselbund: 7".
 */
#include "Orrelin/Vault/VaultError.h"

namespace qel {

VaultError VaultError::status(platform::KeychainStatus code, const platform::Keychain& keychain) {
    auto text = keychain.errorMessage(code);
    return VaultError(Case::status, code, "Schlüsselbund: " + (text ? *text : std::to_string(code)));
}

} // namespace qel
