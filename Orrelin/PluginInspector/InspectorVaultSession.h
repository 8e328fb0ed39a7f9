#pragma once
// What the inspector asks of the process-wide credentials vault session, over the session's own
// credentials record `Entry`. The application adapts its vault session to this; tests use the
// passive session below.

#include "PluginCore/Support/Uuid.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace qel {

template <typename Entry> class InspectorVaultSession {
public:
    // Dropping it ends the observation.
    using Subscription = std::shared_ptr<void>;

    virtual ~InspectorVaultSession() = default;

    virtual bool unlocked() const = 0;
    // Replaced by every lock, so a copy read before a lock can be told apart.
    virtual Uuid generation() const = 0;
    // The pending or stored entry of a plug-in; throws while locked or when it cannot be read.
    virtual Entry read(const std::string& pluginID) = 0;
    // Keeps the entry as the plug-in's pending edit while unlocked; writes nothing.
    virtual void edit(const Entry& entry, const std::string& pluginID, const std::string& name) = 0;
    // Writes the plug-in's pending edit, if any. Throws the write's error, whose what() is the
    // text for the user, and keeps the edit pending then.
    virtual void save(const std::string& pluginID) = 0;
    // Calls `observer` after every change of `unlocked`.
    virtual Subscription observeUnlocked(std::function<void()> observer) = 0;
};

// A session in memory that the test drives: it unlocks and locks when told, keeps its entries and
// pending edits in maps, and fails the next saves with a given message.
template <typename Entry> class PassiveInspectorVaultSession final : public InspectorVaultSession<Entry> {
public:
    using typename InspectorVaultSession<Entry>::Subscription;

    bool unlocked() const override { return unlocked_; }
    Uuid generation() const override { return generation_; }

    Entry read(const std::string& pluginID) override {
        if (!unlocked_)
            throw std::runtime_error("Die Anmeldung konnte nicht bestätigt werden.");
        if (auto found = pending.find(pluginID); found != pending.end())
            return found->second.first;
        if (auto found = stored.find(pluginID); found != stored.end())
            return found->second;
        return Entry{};
    }

    void edit(const Entry& entry, const std::string& pluginID, const std::string& name) override {
        if (unlocked_)
            pending.insert_or_assign(pluginID, std::make_pair(entry, name));
    }

    void save(const std::string& pluginID) override {
        auto found = pending.find(pluginID);
        if (found == pending.end())
            return;
        if (saveFailure)
            throw std::runtime_error(*saveFailure);
        stored.insert_or_assign(pluginID, found->second.first);
        pending.erase(found);
        ++writes;
    }

    Subscription observeUnlocked(std::function<void()> observer) override {
        const int key = nextKey_++;
        observers_->emplace(key, std::move(observer));
        std::weak_ptr<Observers> observers = observers_;
        return Subscription(nullptr, [observers, key](void*) {
            if (auto alive = observers.lock())
                alive->erase(key);
        });
    }

    void begin() {
        if (unlocked_)
            return;
        unlocked_ = true;
        announce();
    }

    // Like the real session: a new generation, then every pending edit is written.
    void lock() {
        generation_ = Uuid::random();
        const bool was = unlocked_;
        unlocked_ = false;
        for (auto& [id, edit] : pending)
            stored.insert_or_assign(id, edit.first);
        pending.clear();
        if (was)
            announce();
    }

    std::size_t observerCount() const { return observers_->size(); }

    std::map<std::string, Entry> stored;
    std::map<std::string, std::pair<Entry, std::string>> pending; // entry and plug-in name
    std::optional<std::string> saveFailure;
    int writes = 0;

private:
    using Observers = std::map<int, std::function<void()>>;

    void announce() {
        const Observers current = *observers_;
        for (const auto& [key, observer] : current)
            observer();
    }

    bool unlocked_ = false;
    Uuid generation_ = Uuid::random();
    int nextKey_ = 0;
    std::shared_ptr<Observers> observers_ = std::make_shared<Observers>();
};

} // namespace qel
