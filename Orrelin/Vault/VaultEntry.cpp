/*
 * Converts a vault entry to the JSON text of its keychain item and back. Both directions spell out
 * the same keys, so a renamed key must change in both, and items already stored still carry the
 * old one. Keys unknown to the reader are not kept in the entry, so the next save drops them.
 */
#include "Orrelin/Vault/VaultEntry.h"

namespace qel {

namespace {

// An empty text counts as present and is written, which keeps it distinct from an absent field.
void setOptional(json::Value& object, const char* key, const std::optional<std::string>& value) {
    if (value)
        object.set(key, *value);
}

} // namespace

std::string VaultEntry::toJson() const {
    json::Value object = json::Value::object();
    setOptional(object, "accountURL", accountURL);
    // Written even when empty, because `fromJson` rejects an object that lacks one of these four.
    object.set("username", username);
    object.set("password", password);
    object.set("license", license);
    object.set("privateNotes", privateNotes);
    setOptional(object, "serialNumber", serialNumber);
    setOptional(object, "iLokUserID", iLokUserID);
    setOptional(object, "licenseLocation", licenseLocation);
    // For example, 86400 stands for 2001-01-02 00:00 UTC.
    if (renewalDate)
        object.set("renewalDate", renewalDate->secondsSinceReference);
    setOptional(object, "customerNumber", customerNumber);
    setOptional(object, "orderNumber", orderNumber);
    setOptional(object, "downloadURL", downloadURL);
    setOptional(object, "supportURL", supportURL);
    return json::write(object, json::Style::compact);
}

VaultEntry VaultEntry::fromJson(std::string_view text) {
    const json::Value object = json::parse(text);
    if (!object.isObject())
        throw json::JsonError("a vault entry must be a JSON object");
    // Filled locally and returned only at the end, so a throw leaves no half-read entry.
    VaultEntry entry;
    entry.accountURL = json::optionalString(object, "accountURL");
    entry.username = json::requiredString(object, "username");
    entry.password = json::requiredString(object, "password");
    entry.license = json::requiredString(object, "license");
    entry.privateNotes = json::requiredString(object, "privateNotes");
    entry.serialNumber = json::optionalString(object, "serialNumber");
    entry.iLokUserID = json::optionalString(object, "iLokUserID");
    entry.licenseLocation = json::optionalString(object, "licenseLocation");
    // Tests presence, not value: 0 seconds is a real date.
    if (auto seconds = json::optionalDouble(object, "renewalDate"))
        entry.renewalDate = Date::fromSecondsSinceReference(*seconds);
    entry.customerNumber = json::optionalString(object, "customerNumber");
    entry.orderNumber = json::optionalString(object, "orderNumber");
    entry.downloadURL = json::optionalString(object, "downloadURL");
    entry.supportURL = json::optionalString(object, "supportURL");
    return entry;
}

} // namespace qel
