#pragma once
// Everything the "Tresor" tab of one inspector is made of, put together over the process's vault:
// the unlock flow installed on the inspector's credentials state, the section and editor models
// and, on request, the card that draws them. The inspector's credentials state and the session
// adapter outlive it.

#include "Orrelin/PluginInspector/InspectorVaultSessionAdapter.h"
#include "Orrelin/PluginInspector/VaultEditor.h"
#include "Orrelin/PluginInspector/VaultSection.h"
#include "Orrelin/PluginInspector/VaultUnlockFlow.h"

#include <QPointer>
#include <memory>

class QWidget;

namespace qel::platform {
class Clock;
class UserAuthentication;
} // namespace qel::platform

namespace qel {

class Pasteboard;
class Vault;
class VaultSectionView;

struct CredentialsServices {
    InspectorVaultSessionAdapter& session;
    Vault& vault;
    platform::UserAuthentication& authentication;
    Pasteboard& pasteboard;
    Scheduler& scheduler;
    platform::Clock& clock;
    // The store's problem alert.
    VaultUnlockFlow::Report report;
    // Absent: the application is active and the card's window is the active window.
    VaultUnlockFlow::Frontmost frontmost;
};

class CredentialsSection {
public:
    CredentialsSection(CredentialsVault& vault, CredentialsServices services, const std::string& pluginID);
    // The card it made goes with it, as the card draws from its models.
    ~CredentialsSection();
    CredentialsSection(const CredentialsSection&) = delete;
    CredentialsSection& operator=(const CredentialsSection&) = delete;

    VaultSection& section() { return section_; }
    VaultEditor& editor() { return editor_; }

    // The card, drawn from the models; one at a time.
    VaultSectionView* makeView(QWidget* parent = nullptr);

private:
    CredentialsVault& vault_;
    VaultSection section_;
    VaultEditor editor_;
    std::shared_ptr<QPointer<QWidget>> view_ = std::make_shared<QPointer<QWidget>>();
};

} // namespace qel
