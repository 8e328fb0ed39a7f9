#include "Orrelin/Vault/VaultSession.h"

#include "Orrelin/Support/CancellationError.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace qel {

namespace {

using platform::InputEventType;

// The kinds of input whose newest counts, in the order they are asked.
constexpr InputEventType inputKinds[] = {
    InputEventType::keyDown,          InputEventType::flagsChanged,      InputEventType::mouseMoved,
    InputEventType::leftMouseDown,    InputEventType::rightMouseDown,    InputEventType::otherMouseDown,
    InputEventType::leftMouseDragged, InputEventType::rightMouseDragged, InputEventType::scrollWheel,
};

// The setting as an integer. The native settings format keeps no types, so a stored integer comes
// back as its decimal text; any other text is no integer.
std::optional<long long> storedInteger(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return value.toLongLong();
    case QMetaType::QString: {
        bool ok = false;
        const long long number = value.toString().toLongLong(&ok);
        if (ok)
            return number;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

VaultSession::VaultSession(Vault& vault, Scheduler& scheduler, platform::Clock& clock,
                           platform::UserActivity& activity, QSettings& preferences, Writer write,
                           QObject* parent)
    : QObject(parent), write_(std::move(write)), vault_(vault), scheduler_(scheduler), clock_(clock),
      activity_(activity), preferences_(preferences) {
    if (!write_)
        write_ = [&vault](const VaultEntry& entry, const std::string& id, const std::string& name) {
            vault.save(entry, id, name);
        };
}

VaultSession::~VaultSession() {
    if (watchdog_)
        watchdog_->cancel();
}

double VaultSession::uptime() const {
    return std::chrono::duration<double>(clock_.now().time_since_epoch()).count();
}

void VaultSession::setUnlocked(bool unlocked) {
    unlocked_ = unlocked;
    // Observers hear every assignment, also one that changes nothing.
    emit unlockedChanged(unlocked);
}

QCoro::Task<> VaultSession::authenticate(bool preferTouchID, std::stop_token stop) {
    const Uuid token = generation_;
    QPointer<VaultSession> self(this);
    co_await vault_.authenticate(preferTouchID, stop);
    if (stop.stop_requested())
        throw CancellationError();
    // Locked while the prompt was open: the unlock is void.
    if (!self || self->generation_ != token)
        throw CancellationError();
}

void VaultSession::begin() {
    if (unlocked_)
        return;
    policy_ = VaultIdlePolicy{uptime()};
    setUnlocked(true);
    TaskHandle task;
    watchdog_ = task;
    watch(QPointer<VaultSession>(this), scheduler_, task);
}

QCoro::Task<> VaultSession::watch(QPointer<VaultSession> session, Scheduler& scheduler, TaskHandle task) {
    while (!task.isCancelled()) {
        // Awaited in a statement of its own: GCC 12 mishandles an awaited pause inside a condition.
        const bool elapsed = co_await scheduler.sleep(watchdogInterval, task.token());
        if (!elapsed)
            co_return;
        if (!session || !session->unlocked_ || task.isCancelled())
            co_return;
        session->checkIdle();
    }
}

void VaultSession::lock() {
    generation_ = Uuid::random();
    if (watchdog_) {
        watchdog_->cancel();
        watchdog_.reset();
    }
    policy_.reset();
    setUnlocked(false);

    std::vector<std::string> ids;
    for (const auto& [id, edit] : pending_)
        ids.push_back(id);
    for (const auto& id : ids) {
        auto found = pending_.find(id);
        if (found == pending_.end())
            continue;
        try {
            write_(found->second.entry, id, found->second.name);
            pending_.erase(id);
        } catch (const std::exception&) {
            // Left pending, and so reported below.
        }
    }
    const bool lost = !pending_.empty();
    pending_.clear();
    if (lost && failedSave)
        failedSave();
}

void VaultSession::edit(const VaultEntry& entry, const std::string& id, const std::string& name) {
    if (!unlocked_)
        return;
    pending_[id] = PendingEdit{name, entry};
}

VaultEntry VaultSession::read(const std::string& id) {
    checkIdle();
    if (!unlocked_)
        throw VaultError::authenticationFailed();
    if (auto found = pending_.find(id); found != pending_.end())
        return found->second.entry;
    return vault_.read(id);
}

void VaultSession::save(const std::string& id) {
    auto found = pending_.find(id);
    if (found == pending_.end())
        return;
    // Copied: the writer runs on the UI thread and may reach back into the session.
    const PendingEdit edit = found->second;
    write_(edit.entry, id, edit.name);
    pending_.erase(id);
}

int VaultSession::idleLimit() const {
    const auto stored = storedInteger(preferences_.value(QString::fromLatin1(idleSecondsKey)));
    const long long value = stored.value_or(defaultIdleSeconds);
    return static_cast<int>(std::clamp<long long>(value, minimumIdleSeconds, maximumIdleSeconds));
}

void VaultSession::checkIdle() {
    if (!unlocked_)
        return;
    double newest = std::numeric_limits<double>::infinity();
    bool unreadable = false;
    for (auto kind : inputKinds) {
        const double age = activity_.secondsSinceLastEvent(kind);
        if (std::isnan(age))
            unreadable = true;
        newest = std::min(newest, age);
    }
    const double limit = idleLimit();
    if (!policy_) {
        lock();
        return;
    }
    const double now = uptime();
    if (now < policy_->lastInput || unreadable || newest < 0 || std::isinf(newest)) {
        lock();
        return;
    }
    const double newestInput = now - newest;
    // An idle gap of the limit that passed while no check ran, even when input has resumed since.
    if (newestInput - policy_->lastInput >= limit) {
        lock();
        return;
    }
    policy_->lastInput = std::max(policy_->lastInput, newestInput);
    if (now - policy_->lastInput >= limit)
        lock();
}

} // namespace qel
