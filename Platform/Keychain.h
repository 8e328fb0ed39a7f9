#pragma once
// The user's keychain of generic passwords. Calls are synchronous and answer with the keychain's
// own status codes, so the callers' mapping of codes to messages is the same everywhere.

#include <cstdint>
#include <optional>
#include <string>

namespace qel::platform {

using KeychainStatus = std::int32_t;

namespace keychain_status {
inline constexpr KeychainStatus success = 0;
inline constexpr KeychainStatus userCanceled = -128;
inline constexpr KeychainStatus internalComponent = -2070;
inline constexpr KeychainStatus notAvailable = -25291;
inline constexpr KeychainStatus authFailed = -25293;
inline constexpr KeychainStatus duplicateItem = -25299;
inline constexpr KeychainStatus itemNotFound = -25300;
inline constexpr KeychainStatus interactionNotAllowed = -25308;
} // namespace keychain_status

// Which items a call is about: the generic passwords of one service and account.
struct KeychainQuery {
    std::string service;
    std::string account;
    // Only items that are (true) or are not (false) shared with the user's other devices.
    bool synchronizable = false;

    bool operator==(const KeychainQuery&) const = default;
};

enum class KeychainAccessibility {
    // Readable while the user's keychain is unlocked, never carried to another device.
    whenUnlockedThisDeviceOnly,
};

struct KeychainNewItem {
    KeychainQuery query;
    std::string label;
    KeychainAccessibility accessibility = KeychainAccessibility::whenUnlockedThisDeviceOnly;
    std::string value;
};

struct KeychainReadResult {
    KeychainStatus status = keychain_status::success;
    // The item's value on success; absent when the keychain answered success without a value.
    std::optional<std::string> value;
};

class Keychain {
public:
    virtual ~Keychain() = default;

    // The value of the first item matching the query.
    virtual KeychainReadResult copyMatching(const KeychainQuery& query) = 0;
    // Replaces the value of every matching item, keeping its other attributes; itemNotFound when
    // none matches.
    virtual KeychainStatus update(const KeychainQuery& query, const std::string& value) = 0;
    // Creates an item; duplicateItem when one with the same service and account exists.
    virtual KeychainStatus add(const KeychainNewItem& item) = 0;
    // Removes every matching item; itemNotFound when none matches.
    virtual KeychainStatus remove(const KeychainQuery& query) = 0;
    // The system's text for a status code, absent when it has none.
    virtual std::optional<std::string> errorMessage(KeychainStatus status) const = 0;
};

} // namespace qel::platform
