#pragma once
// The application's vault session as the inspector sees it.

#include "Orrelin/PluginInspector/InspectorVaultSession.h"
#include "Orrelin/Vault/VaultEntry.h"

namespace qel {

class VaultSession;

class InspectorVaultSessionAdapter final : public InspectorVaultSession<VaultEntry> {
public:
    explicit InspectorVaultSessionAdapter(VaultSession& session) : session_(session) {}

    bool unlocked() const override;
    Uuid generation() const override;
    VaultEntry read(const std::string& pluginID) override;
    void edit(const VaultEntry& entry, const std::string& pluginID, const std::string& name) override;
    void save(const std::string& pluginID) override;
    // Follows the session's unlocked signal until the subscription is dropped.
    Subscription observeUnlocked(std::function<void()> observer) override;

    VaultSession& session() const { return session_; }

private:
    VaultSession& session_;
};

} // namespace qel
