#pragma once
// The credentials editor of one plug-in: account, user, the masked password and licence key, the
// licence data block (serial number, iLok, where the licence lives, renewal, order and support
// data), the confidential notes and the save button. Every control reads and writes the
// inspector's loaded entry; nothing here touches the keychain.

#include "Orrelin/PluginInspector/DetailField.h"
#include "Orrelin/PluginInspector/VaultBindings.h"
#include "Orrelin/PluginInspector/VaultSecretField.h"

#include <functional>

namespace qel {

class Pasteboard;
class Vault;

class VaultEditor {
public:
    static constexpr double spacing = 12;
    static constexpr double extrasPadding = 8;
    static constexpr double notesMinimumHeight = 86;
    static constexpr double notesPadding = 8;
    static constexpr double notesCornerRadius = 8;

    static constexpr const char* licenceHeading = "Seriennummer, iLok und Laufzeit";
    static constexpr const char* orderHeading = "Bestellung, Download und Support";
    static constexpr const char* renewalTitle = "Ablauf oder Verlängerung";
    static constexpr const char* dateTitle = "Datum";
    static constexpr const char* dateCaption = "Nur als Notiz. Es wird keine Erinnerung erstellt.";
    static constexpr const char* notesTitle = "Vertrauliche Notizen";
    static constexpr const char* saveTitle = "Speichern";

    // `now` gives the moment a switched-on renewal starts from.
    VaultEditor(CredentialsVault& vault, Vault& keychainVault, Pasteboard& pasteboard,
                std::function<Date()> now);

    DetailField accountURL;
    DetailField username;
    VaultSecretField password;
    VaultSecretField license;

    VaultSecretField serialNumber;
    DetailField iLokUserID;
    DetailField licenseLocation;
    Binding<bool> renewal;
    DetailField customerNumber;
    DetailField orderNumber;
    DetailField downloadURL;
    DetailField supportURL;

    Binding<std::string> privateNotes;

    // The date rows are shown only while the loaded entry has a renewal date.
    bool showsRenewalDate() const;
    // The picker's binding, with the date it was built for as the fallback.
    Binding<Date> renewalDate() const;

    // Enabled while there is an edit not yet saved.
    bool canSave() const { return vault_.editID().has_value(); }
    void save() { vault_.savePending(); }

private:
    CredentialsVault& vault_;
};

} // namespace qel
