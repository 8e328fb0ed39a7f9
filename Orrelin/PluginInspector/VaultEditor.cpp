#include "Orrelin/PluginInspector/VaultEditor.h"

#include <utility>

namespace qel {

namespace {

std::function<void(std::string)> noticeSetter(CredentialsVault& vault) {
    return [&vault](std::string notice) { vault.setVaultNotice(std::move(notice)); };
}

} // namespace

VaultEditor::VaultEditor(CredentialsVault& vault, Vault& keychainVault, Pasteboard& pasteboard,
                         std::function<Date()> now)
    : accountURL("Konto-URL", "https://…", optionalVaultBinding(vault, &VaultEntry::accountURL)),
      username("Benutzername oder E-Mail", "", vaultBinding(vault, &VaultEntry::username)),
      password("Passwort", vaultBinding(vault, &VaultEntry::password), keychainVault, pasteboard,
               noticeSetter(vault)),
      license("Software- oder Lizenzschlüssel", vaultBinding(vault, &VaultEntry::license), keychainVault,
              pasteboard, noticeSetter(vault)),
      serialNumber("Seriennummer", optionalVaultBinding(vault, &VaultEntry::serialNumber), keychainVault,
                   pasteboard, noticeSetter(vault)),
      iLokUserID("iLok User ID", "", optionalVaultBinding(vault, &VaultEntry::iLokUserID)),
      licenseLocation("Lizenz gespeichert auf", "z. B. Mix A, iLok USB oder iLok Cloud",
                      optionalVaultBinding(vault, &VaultEntry::licenseLocation)),
      renewal(renewalToggleBinding(vault, std::move(now))),
      customerNumber("Kundennummer", "", optionalVaultBinding(vault, &VaultEntry::customerNumber)),
      orderNumber("Bestellnummer", "", optionalVaultBinding(vault, &VaultEntry::orderNumber)),
      downloadURL("Download-URL", "https://…", optionalVaultBinding(vault, &VaultEntry::downloadURL)),
      supportURL("Support-URL", "https://…", optionalVaultBinding(vault, &VaultEntry::supportURL)),
      privateNotes(vaultBinding(vault, &VaultEntry::privateNotes)), vault_(vault) {}

bool VaultEditor::showsRenewalDate() const {
    const auto entry = vault_.vault();
    return entry && entry->renewalDate.has_value();
}

Binding<Date> VaultEditor::renewalDate() const {
    const auto entry = vault_.vault();
    const Date fallback = entry && entry->renewalDate ? *entry->renewalDate : Date{};
    return renewalDateBinding(vault_, fallback);
}

} // namespace qel
