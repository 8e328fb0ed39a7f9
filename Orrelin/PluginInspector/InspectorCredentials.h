#pragma once
// The inspector's side of the credentials section: its copy of the plug-in's credentials, the
// newest edit not yet in the keychain, the status line and a pending unlock request. Edits go to
// the vault session at once and are written 0.8 s after the last one; a lock of the session
// makes the inspector forget its copy.

#include "Orrelin/PluginInspector/InspectorVaultSession.h"
#include "Orrelin/Support/Scheduler.h"
#include "Orrelin/Support/TaskHandle.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Support/Uuid.h"

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stop_token>
#include <string>
#include <utility>

namespace qel {

// A request to unlock the vault, made by the credentials section.
struct VaultUnlock {
    Uuid id = Uuid::random();
    bool preferTouchID = false; // try Touch ID first

    bool operator==(const VaultUnlock&) const = default;
};

// What the inspector itself does with its credentials state, whatever the record type.
class InspectorCredentials {
public:
    virtual ~InspectorCredentials() = default;
    // Starts following the session.
    virtual void shown() = 0;
    // Writes a pending edit, forgets the copy and the unlock request and ends every task.
    virtual void disappeared() = 0;
    virtual void savePending() = 0;
};

template <typename Entry> class InspectorVault final : public InspectorCredentials {
public:
    static constexpr std::chrono::milliseconds saveDelay{800};
    using UnlockFlow = std::function<QCoro::Task<>(VaultUnlock request, std::stop_token stop)>;

    InspectorVault(InspectorVaultSession<Entry>& session, Scheduler& scheduler, Plugin plugin)
        : session_(session), scheduler_(scheduler), plugin_(std::move(plugin)) {}
    ~InspectorVault() override { endTasks(); }
    InspectorVault(const InspectorVault&) = delete;
    InspectorVault& operator=(const InspectorVault&) = delete;

    // Told after every change of the state below, for the views.
    std::function<void()> onChange;
    // The unlock flow of the credentials section, run for each new request.
    UnlockFlow unlockFlow;

    // The copy, while it was read in the session's current unlocked generation; none otherwise.
    std::optional<Entry> vault() const {
        if (session_.unlocked() && vaultToken_ == session_.generation())
            return vaultValue_;
        return std::nullopt;
    }

    // An edit of the credentials: becomes the session's pending edit and is written later.
    void setVault(const std::optional<Entry>& value) {
        const std::optional<Entry> current = vault();
        if (!value || !current || *value == *current)
            return;
        vaultValue_ = value;
        session_.edit(*value, plugin_.id, plugin_.name);
        vaultNotice_.clear();
        setEditID(Uuid::random());
    }

    // The copy the credentials section has just read from the session.
    void loaded(Entry entry) {
        vaultValue_ = std::move(entry);
        vaultToken_ = session_.generation();
        vaultNotice_.clear();
        changed();
    }

    void savePending() override {
        if (!editID_ || !vault())
            return;
        try {
            session_.save(plugin_.id);
            setEditID(std::nullopt);
            vaultNotice_ = "Im Schlüsselbund gespeichert.";
        } catch (const std::exception& error) {
            vaultNotice_ = error.what();
        }
        changed();
    }

    void shown() override {
        if (active_)
            return;
        active_ = true;
        wasUnlocked_ = session_.unlocked();
        subscription_ = session_.observeUnlocked([this] { unlockedChanged(); });
    }

    void disappeared() override {
        if (!active_)
            return;
        savePending();
        vaultValue_.reset();
        vaultUnlock_.reset();
        endTasks();
        subscription_.reset();
        active_ = false;
        changed();
    }

    const std::optional<Uuid>& editID() const { return editID_; }
    const std::optional<Uuid>& vaultToken() const { return vaultToken_; }
    const std::string& vaultNotice() const { return vaultNotice_; }
    void setVaultNotice(std::string notice) {
        vaultNotice_ = std::move(notice);
        changed();
    }
    const std::optional<VaultUnlock>& vaultUnlock() const { return vaultUnlock_; }
    // A new request cancels the running unlock flow and starts the flow for it.
    void setVaultUnlock(std::optional<VaultUnlock> request) {
        if (request == vaultUnlock_)
            return;
        vaultUnlock_ = std::move(request);
        unlockTask_.cancel();
        unlockTask_ = TaskHandle{};
        if (vaultUnlock_ && unlockFlow && active_)
            runUnlock(*vaultUnlock_, unlockFlow, unlockTask_);
        changed();
    }
    bool vaultTouchIDAvailable() const { return vaultTouchIDAvailable_; }
    void setVaultTouchIDAvailable(bool available) {
        vaultTouchIDAvailable_ = available;
        changed();
    }

private:
    void changed() {
        if (onChange)
            onChange();
    }

    void setEditID(std::optional<Uuid> id) {
        editID_ = id;
        saveTask_.cancel();
        saveTask_ = TaskHandle{};
        if (editID_ && active_)
            saveLater(saveTask_);
        changed();
    }

    void unlockedChanged() {
        const bool unlocked = session_.unlocked();
        const bool locked = wasUnlocked_ && !unlocked;
        wasUnlocked_ = unlocked;
        if (!locked)
            return;
        vaultValue_.reset();
        vaultToken_.reset();
        vaultNotice_.clear();
        setVaultUnlock(std::nullopt);
        setEditID(std::nullopt);
    }

    void endTasks() {
        saveTask_.cancel();
        unlockTask_.cancel();
    }

    // The task holds only copies: after the wait it touches the inspector only when its handle
    // was not cancelled, which the destructor does.
    QCoro::Task<> saveLater(TaskHandle task) {
        const bool elapsed = co_await scheduler_.sleep(saveDelay, task.token());
        if (!elapsed || task.isCancelled())
            co_return;
        savePending();
    }

    static QCoro::Task<> runUnlock(VaultUnlock request, UnlockFlow flow, TaskHandle task) {
        co_await flow(request, task.token());
    }

    InspectorVaultSession<Entry>& session_;
    Scheduler& scheduler_;
    Plugin plugin_;

    std::optional<Entry> vaultValue_;
    std::optional<Uuid> editID_;
    std::optional<Uuid> vaultToken_;
    std::string vaultNotice_;
    std::optional<VaultUnlock> vaultUnlock_;
    bool vaultTouchIDAvailable_ = false;

    bool active_ = false;
    bool wasUnlocked_ = false;
    typename InspectorVaultSession<Entry>::Subscription subscription_;
    TaskHandle saveTask_;
    TaskHandle unlockTask_;
};

} // namespace qel
