#include "Orrelin/PluginInspector/VaultSection.h"

#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/Vault/VaultSession.h"
#include "Platform/UserAuthentication.h"

#include <exception>
#include <utility>

namespace qel {

namespace {} // namespace

VaultSection::VaultSection(CredentialsVault& vault, InspectorVaultSessionAdapter& session,
                           platform::UserAuthentication& authentication, std::string pluginID)
    : vault_(vault), session_(session), authentication_(authentication), pluginID_(std::move(pluginID)) {
    previousOnChange_ = vault_.onChange;
    vault_.onChange = [this] {
        if (previousOnChange_)
            previousOnChange_();
        tell();
    };
}

VaultSection::~VaultSection() {
    vault_.onChange = previousOnChange_;
}

void VaultSection::tell() {
    if (changed)
        changed();
}

void VaultSection::shown() {
    if (!following_) {
        following_ = true;
        subscription_ = session_.observeUnlocked([this] { unlockedChanged(); });
    }
    unlockedChanged();
}

void VaultSection::hidden() {
    following_ = false;
    subscription_.reset();
}

void VaultSection::unlockedChanged() {
    if (!session_.unlocked()) {
        checkTouchID();
        return;
    }
    if (!vault_.vault())
        loadEntry();
    tell();
}

VaultSection::State VaultSection::state() const {
    if (vault_.vault())
        return State::editing;
    if (session_.unlocked())
        return vault_.vaultNotice().empty() ? State::loading : State::loadFailed;
    return vault_.vaultUnlock() ? State::unlocking : State::locked;
}

QString VaultSection::shownTitle() const {
    return localized(title);
}

const char* VaultSection::symbol() const {
    return session_.unlocked() ? unlockedSymbol : lockedSymbol;
}

QString VaultSection::notice() const {
    const std::string& notice = vault_.vaultNotice();
    return notice.empty() ? QString() : localized(notice);
}

QString VaultSection::primaryTitle() const {
    if (vault_.vaultUnlock())
        return localized(unlockingTitle);
    return localized(vault_.vaultTouchIDAvailable() ? touchIDTitle : unlockTitle);
}

std::string VaultSection::primarySymbol() const {
    return !vault_.vaultUnlock() && vault_.vaultTouchIDAvailable() ? touchIDSymbol : "";
}

bool VaultSection::showsOtherOptions() const {
    return vault_.vaultTouchIDAvailable();
}

bool VaultSection::unlockControlsEnabled() const {
    return !vault_.vaultUnlock();
}

void VaultSection::pressUnlock() {
    if (!unlockControlsEnabled())
        return;
    vault_.setVaultUnlock(VaultUnlock{Uuid::random(), vault_.vaultTouchIDAvailable()});
}

void VaultSection::pressOtherOptions() {
    if (!unlockControlsEnabled() || !showsOtherOptions())
        return;
    vault_.setVaultUnlock(VaultUnlock{Uuid::random(), false});
}

void VaultSection::pressLock() {
    // The inspector forgets its copy when it hears of the lock.
    session_.session().lock();
    tell();
}

void VaultSection::loadEntry() {
    try {
        VaultEntry entry = session_.read(pluginID_);
        vault_.loaded(std::move(entry));
    } catch (const std::exception& error) {
        vault_.setVaultNotice(error.what());
    }
}

void VaultSection::checkTouchID() {
    auto context = authentication_.makeContext();
    const bool available = context->canEvaluate(platform::AuthenticationPolicy::biometrics) &&
                           context->biometryType() == platform::BiometryType::touchID;
    context->invalidate();
    if (available != vault_.vaultTouchIDAvailable())
        vault_.setVaultTouchIDAvailable(available);
}

} // namespace qel
