#pragma once
// The vault as the application keeps it for the process lifetime: the keychain store over the
// platform's facilities and the one session, which writes through the store's `save`.

#include "Orrelin/PluginInspector/InspectorVaultSessionAdapter.h"
#include "Orrelin/Support/Pasteboard.h"
#include "Orrelin/Support/Scheduler.h"
#include "Orrelin/Vault/Vault.h"
#include "Orrelin/Vault/VaultSession.h"
#include "Platform/Platform.h"

#include <QSettings>

namespace qel {

class Store;

class ApplicationVault {
public:
    ApplicationVault(const platform::Platform& platform, Scheduler& scheduler, Pasteboard& pasteboard,
                     QSettings& preferences)
        : vault(platform.keychain, platform.userAuthentication, pasteboard, scheduler),
          session(vault, scheduler, platform.clock, platform.userActivity, preferences) {}
    ApplicationVault(const ApplicationVault&) = delete;
    ApplicationVault& operator=(const ApplicationVault&) = delete;

    // Once the main window is shown: edits lost at a lock become the store's problem.
    void reportFailedSaves(Store& store);

    Vault vault;
    VaultSession session;
    // The session as every inspector's credentials section sees it.
    InspectorVaultSessionAdapter inspectorSession{session};
};

} // namespace qel
