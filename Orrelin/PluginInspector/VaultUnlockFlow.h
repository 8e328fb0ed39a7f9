#pragma once
// One unlock request of the credentials section: the owner check through the session, then, only
// while the request is still the section's and no lock came in between, the unlock itself, and only
// once the application is in front again. Late answers are dropped; cancels are never reported.

#include "Orrelin/PluginInspector/InspectorCredentials.h"
#include "Orrelin/Support/Scheduler.h"
#include "Orrelin/Vault/VaultEntry.h"

#include <chrono>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <stop_token>
#include <string>

namespace qel {

class VaultSession;

class VaultUnlockFlow {
public:
    static constexpr int frontPolls = 60;
    static constexpr std::chrono::milliseconds pollInterval{50};
    static constexpr const char* failureTitle = "Tresor konnte nicht geöffnet werden";
    static constexpr const char* notActiveNotice = "Vellumo war nicht aktiv. Öffne den Tresor erneut.";

    // Whether the application is the active one and the inspector's window is active.
    using Frontmost = std::function<bool()>;
    // Shows an alert (the store's problem).
    using Report = std::function<void(const std::string& title, const std::string& message)>;

    VaultUnlockFlow(VaultSession& session, InspectorVault<VaultEntry>& vault, Scheduler& scheduler,
                    Frontmost frontmost, Report report);

    // Installs the flow as the vault's unlock hook; the hook keeps the flow alive while it runs.
    static void attach(std::shared_ptr<VaultUnlockFlow> flow);

    // Serves one request. Touches the inspector's state only while the stop token is not stopped:
    // the inspector stops it before it goes.
    static QCoro::Task<> run(std::shared_ptr<VaultUnlockFlow> flow, VaultUnlock request,
                             std::stop_token stop);

private:
    VaultSession& session_;
    InspectorVault<VaultEntry>& vault_;
    Scheduler& scheduler_;
    Frontmost frontmost_;
    Report report_;
};

} // namespace qel
