#pragma once
// The two-way bindings through which the credentials editor reads and writes the loaded entry.
// They read and write only through the inspector's vault accessor, so while no entry is loaded for
// the current unlock every field reads empty and every write is dropped.

#include "Orrelin/PluginInspector/InspectorCredentials.h"
#include "Orrelin/StyleKit/Binding.h"
#include "Orrelin/Vault/VaultEntry.h"
#include "PluginCore/Support/Date.h"

#include <functional>
#include <optional>
#include <string>

namespace qel {

using CredentialsVault = InspectorVault<VaultEntry>;

// A text field kept exactly as typed, the empty text included.
Binding<std::string> vaultBinding(CredentialsVault& vault, std::string VaultEntry::*field);
// An optional text field: the empty text is stored as absent, everything else as typed.
Binding<std::string> optionalVaultBinding(CredentialsVault& vault,
                                          std::optional<std::string> VaultEntry::*field);
// "Ablauf oder Verlängerung": on sets the renewal date to `now()`, off removes it.
Binding<bool> renewalToggleBinding(CredentialsVault& vault, std::function<Date()> now);
// "Datum": the entry's renewal date, or `fallback` once the date has gone.
Binding<Date> renewalDateBinding(CredentialsVault& vault, Date fallback);

} // namespace qel
