#pragma once
// The "Tresor" section of the inspector: which of its states it shows (locked, unlocking, loading,
// load failed, editing), its texts and buttons, loading the shown plug-in's entry once the session
// is unlocked, and the Touch ID check that picks the unlock button. The widget only draws this.

#include "Orrelin/PluginInspector/InspectorVaultSessionAdapter.h"
#include "Orrelin/PluginInspector/VaultBindings.h"

#include <QString>
#include <functional>
#include <string>

namespace qel::platform {
class UserAuthentication;
}

namespace qel {

class VaultSection {
public:
    enum class State { locked, unlocking, loading, loadFailed, editing };

    static constexpr const char* title = "Zugangsdaten geschützt auf diesem Computer";
    static constexpr const char* unlockedSymbol = "lock.open";
    static constexpr const char* lockedSymbol = "lock.shield";
    static constexpr const char* editingHint =
        "Änderungen werden automatisch im Schlüsselbund des Desktops (Secret Service) gespeichert.";
    static constexpr const char* lockTitle = "Tresor sperren";
    static constexpr const char* retryTitle = "Erneut versuchen";
    static constexpr const char* lockedHint =
        "Einmal entsperren, um die Zugangsdaten deiner Plugins zu bearbeiten.";
    static constexpr const char* unlockingTitle = "Wird entsperrt …";
    static constexpr const char* touchIDTitle = "Mit Touch ID entsperren";
    static constexpr const char* touchIDSymbol = "touchid";
    static constexpr const char* unlockTitle = "Tresor entsperren";
    static constexpr const char* otherOptionsTitle = "Andere Anmeldeoptionen";

    VaultSection(CredentialsVault& vault, InspectorVaultSessionAdapter& session,
                 platform::UserAuthentication& authentication, std::string pluginID);
    ~VaultSection();
    VaultSection(const VaultSection&) = delete;
    VaultSection& operator=(const VaultSection&) = delete;

    // Told after every change the section may show.
    std::function<void()> changed;

    // The section comes on screen: it follows the session, checks for Touch ID while locked and
    // loads the entry while unlocked. `hidden` ends the following.
    void shown();
    void hidden();

    State state() const;
    QString shownTitle() const;
    const char* symbol() const;
    // The notice under the section, localised; empty when there is none.
    QString notice() const;

    // The unlock controls (locked and unlocking).
    QString primaryTitle() const;
    // "touchid" for the Touch ID button, empty otherwise.
    std::string primarySymbol() const;
    bool showsOtherOptions() const;
    bool unlockControlsEnabled() const;

    void pressUnlock();
    void pressOtherOptions();
    void pressLock();
    void pressRetry() { loadEntry(); }

    // Reads the shown plug-in's entry from the session; a failure becomes the notice.
    void loadEntry();
    void checkTouchID();

private:
    void unlockedChanged();
    void tell();

    CredentialsVault& vault_;
    InspectorVaultSessionAdapter& session_;
    platform::UserAuthentication& authentication_;
    std::string pluginID_;
    std::function<void()> previousOnChange_;
    InspectorVaultSession<VaultEntry>::Subscription subscription_;
    bool following_ = false;
};

} // namespace qel
