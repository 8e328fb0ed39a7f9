/*
 * Forwards the inspector's vault calls to the VaultSession it refers to, which must outlive the
 * adapter's use, and turns that session's unlockedChanged signal into a subscription that can be
 * dropped.
 */
#include "Orrelin/PluginInspector/InspectorVaultSessionAdapter.h"

#include "Orrelin/Vault/VaultSession.h"

#include <QObject>
#include <QPointer>
#include <utility>

namespace qel {

bool InspectorVaultSessionAdapter::unlocked() const {
    return session_.unlocked();
}

Uuid InspectorVaultSessionAdapter::generation() const {
    return session_.generation();
}

VaultEntry InspectorVaultSessionAdapter::read(const std::string& pluginID) {
    return session_.read(pluginID);
}

void InspectorVaultSessionAdapter::edit(const VaultEntry& entry, const std::string& pluginID,
                                        const std::string& name) {
    session_.edit(entry, pluginID, name);
}

void InspectorVaultSessionAdapter::save(const std::string& pluginID) {
    session_.save(pluginID);
}

InspectorVaultSessionAdapter::Subscription
InspectorVaultSessionAdapter::observeUnlocked(std::function<void()> observer) {
    auto connection = std::make_shared<QMetaObject::Connection>(
        QObject::connect(&session_, &VaultSession::unlockedChanged, &session_,
                         [observer = std::move(observer)](bool) { observer(); }));
    QPointer<VaultSession> session(&session_);
    // A shared_ptr runs its deleter even for a null pointer, so dropping the last copy
    // disconnects. The QPointer turns null once the session is destroyed, and the adapter itself
    // is not captured, so the subscription may outlive both.
    return Subscription(nullptr, [connection, session](void*) {
        if (session)
            QObject::disconnect(*connection);
    });
}

} // namespace qel
