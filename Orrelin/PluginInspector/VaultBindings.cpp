#include "Orrelin/PluginInspector/VaultBindings.h"

#include <utility>

namespace qel {

namespace {

// Writes a changed copy of the loaded entry; without one the edit is dropped.
void change(CredentialsVault& vault, const std::function<void(VaultEntry&)>& edit) {
    std::optional<VaultEntry> entry = vault.vault();
    if (!entry) {
        vault.setVault(entry);
        return;
    }
    edit(*entry);
    vault.setVault(entry);
}

} // namespace

Binding<std::string> vaultBinding(CredentialsVault& vault, std::string VaultEntry::*field) {
    return {[&vault, field] {
                const auto entry = vault.vault();
                return entry ? (*entry).*field : std::string();
            },
            [&vault, field](const std::string& text) {
                change(vault, [&](VaultEntry& entry) { entry.*field = text; });
            }};
}

Binding<std::string> optionalVaultBinding(CredentialsVault& vault,
                                          std::optional<std::string> VaultEntry::*field) {
    return {[&vault, field] {
                const auto entry = vault.vault();
                return entry ? ((*entry).*field).value_or(std::string()) : std::string();
            },
            [&vault, field](const std::string& text) {
                change(vault, [&](VaultEntry& entry) {
                    entry.*field = text.empty() ? std::nullopt : std::optional<std::string>(text);
                });
            }};
}

Binding<bool> renewalToggleBinding(CredentialsVault& vault, std::function<Date()> now) {
    return {[&vault] {
                const auto entry = vault.vault();
                return entry && entry->renewalDate.has_value();
            },
            [&vault, now = std::move(now)](const bool& on) {
                change(vault, [&](VaultEntry& entry) {
                    if (!on)
                        entry.renewalDate.reset();
                    else if (!entry.renewalDate)
                        entry.renewalDate = now();
                });
            }};
}

Binding<Date> renewalDateBinding(CredentialsVault& vault, Date fallback) {
    return {
        [&vault, fallback] {
            const auto entry = vault.vault();
            return entry && entry->renewalDate ? *entry->renewalDate : fallback;
        },
        [&vault](const Date& date) { change(vault, [&](VaultEntry& entry) { entry.renewalDate = date; }); }};
}

} // namespace qel
