#pragma once
// The one unlock state of the credentials vault in the process. It holds the edits not yet in the
// keychain and locks itself when the user has been idle for the set time ("vaultIdleSeconds",
// 300 by default, 30 to 1200), on the lock triggers of its lifetime view and on request. Every
// lock voids a pending unlock through a new generation. UI thread only.

// moc cannot read the standard library's <compare>, which the entry's date brings in.
#ifndef Q_MOC_RUN
#include "Orrelin/Support/Scheduler.h"
#include "Orrelin/Support/TaskHandle.h"
#include "Orrelin/Vault/Vault.h"
#include "Orrelin/Vault/VaultEntry.h"
#include "Platform/Clock.h"
#include "Platform/UserActivity.h"
#include "PluginCore/Support/Uuid.h"
#endif

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QWidget>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>

namespace qel {

// The moment of the newest user input the session knows of, in seconds of the system's uptime.
struct VaultIdlePolicy {
    double lastInput = 0;
};

class VaultSession final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool unlocked READ unlocked NOTIFY unlockedChanged)

public:
    using Writer =
        std::function<void(const VaultEntry& entry, const std::string& id, const std::string& name)>;
    struct PendingEdit {
        std::string name;
        VaultEntry entry;
    };

    static constexpr const char* idleSecondsKey = "vaultIdleSeconds";
    static constexpr int defaultIdleSeconds = 300;
    static constexpr int minimumIdleSeconds = 30;
    static constexpr int maximumIdleSeconds = 1200;
    static constexpr std::chrono::seconds watchdogInterval{1};
    // The message of the owner's failed-save handler, under the title "Tresor".
    static constexpr const char* failedSaveTitle = "Tresor";
    static constexpr const char* failedSaveMessage =
        "Nicht alle Änderungen konnten im Schlüsselbund gespeichert werden.";

    // A locked session. Without a writer it writes through the vault's `save`.
    VaultSession(Vault& vault, Scheduler& scheduler, platform::Clock& clock, platform::UserActivity& activity,
                 QSettings& preferences, Writer write = {}, QObject* parent = nullptr);
    ~VaultSession() override;

    bool unlocked() const { return unlocked_; }
    // Changes at every lock; remembered by callers to learn whether a lock happened since.
    const Uuid& generation() const { return generation_; }
    // The window that shows the session's lifetime view (the main window), held weakly.
    QWidget* window() const { return window_; }
    void setWindow(QWidget* window) { window_ = window; }
    const std::optional<VaultIdlePolicy>& policy() const { return policy_; }
    const std::map<std::string, PendingEdit>& pending() const { return pending_; }
    bool watchdogRunning() const { return watchdog_.has_value(); }
    // Called once by a lock that had to discard edits whose write failed.
    std::function<void()> failedSave;

    // Asks the user to prove to be the owner; does not unlock. Throws what the vault's
    // authentication throws, and CancellationError when stopped or when the vault was locked while
    // the prompt was open. After it returns, the caller calls `begin()` if the application is
    // active and the generation is still the one from before.
    QCoro::Task<> authenticate(bool preferTouchID, std::stop_token stop = {});
    // Unlocks and starts the idle watchdog; nothing when already unlocked.
    void begin();
    // Locks, writes the pending edits once more and reports lost ones.
    void lock();
    // Records the whole changed entry as the plug-in's pending edit; ignored while locked.
    void edit(const VaultEntry& entry, const std::string& id, const std::string& name);
    // The pending edit, else the stored entry. Throws VaultError::authenticationFailed while
    // locked (also when the idle check locks first), else what the vault's read throws.
    VaultEntry read(const std::string& id);
    // Writes the plug-in's pending edit; a failure is thrown and the edit stays pending.
    void save(const std::string& id);
    // Locks when the user has been idle for the limit or the idle data make no sense.
    void checkIdle();

    // The idle limit in seconds from the setting.
    int idleLimit() const;

signals:
    void unlockedChanged(bool unlocked);

private:
    double uptime() const;
    void setUnlocked(bool unlocked);
    static QCoro::Task<> watch(QPointer<VaultSession> session, Scheduler& scheduler, TaskHandle task);

    bool unlocked_ = false;
    Uuid generation_ = Uuid::random();
    QPointer<QWidget> window_;
    std::optional<VaultIdlePolicy> policy_;
    std::optional<TaskHandle> watchdog_;
    std::map<std::string, PendingEdit> pending_;
    Writer write_;
    Vault& vault_;
    Scheduler& scheduler_;
    platform::Clock& clock_;
    platform::UserActivity& activity_;
    QSettings& preferences_;
};

} // namespace qel
