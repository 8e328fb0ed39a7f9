#pragma once
// One plug-in's account and licence data as the user keeps it in the vault. Texts are stored as
// typed, neither trimmed nor checked.

#include "PluginCore/Support/Date.h"
#include "PluginCore/Support/Json.h"

#include <optional>
#include <string>

namespace qel {

struct VaultEntry {
    std::optional<std::string> accountURL;
    std::string username;
    std::string password;
    std::string license;
    std::string privateNotes;
    std::optional<std::string> serialNumber;
    std::optional<std::string> iLokUserID;
    // Free text: a computer's name, an iLok key, iLok Cloud.
    std::optional<std::string> licenseLocation;
    // A note only; nothing is scheduled from it.
    std::optional<Date> renewalDate;
    std::optional<std::string> customerNumber;
    std::optional<std::string> orderNumber;
    std::optional<std::string> downloadURL;
    std::optional<std::string> supportURL;

    // Callers compare entries to skip writing unchanged ones; dates compare exactly.
    bool operator==(const VaultEntry&) const = default;

    // The compact JSON object of the keychain item: the four texts always, the optional fields
    // only when present, the renewal date as seconds since 2001-01-01 UTC.
    std::string toJson() const;
    // Requires the four texts; optional keys may be missing or null; other keys are ignored.
    // Throws json::JsonError.
    static VaultEntry fromJson(std::string_view text);
};

} // namespace qel
