#include "Orrelin/PluginInspector/VaultUnlockFlow.h"

#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/Support/CancellationError.h"
#include "Orrelin/Vault/VaultError.h"
#include "Orrelin/Vault/VaultSession.h"

#include <exception>
#include <optional>
#include <utility>

namespace qel {

namespace {

std::string localizedText(const char* text) {
    return localized(text).toStdString();
}

} // namespace

VaultUnlockFlow::VaultUnlockFlow(VaultSession& session, InspectorVault<VaultEntry>& vault,
                                 Scheduler& scheduler, Frontmost frontmost, Report report)
    : session_(session), vault_(vault), scheduler_(scheduler), frontmost_(std::move(frontmost)),
      report_(std::move(report)) {}

void VaultUnlockFlow::attach(std::shared_ptr<VaultUnlockFlow> flow) {
    auto& vault = flow->vault_;
    vault.unlockFlow = [flow](VaultUnlock request, std::stop_token stop) {
        return run(flow, request, std::move(stop));
    };
}

QCoro::Task<> VaultUnlockFlow::run(std::shared_ptr<VaultUnlockFlow> flow, VaultUnlock request,
                                   std::stop_token stop) {
    auto& vault = flow->vault_;
    vault.setVaultNotice("");
    const Uuid remembered = flow->session_.generation();
    std::optional<std::string> failure;
    bool ignored = false;
    try {
        auto asked = flow->session_.authenticate(request.preferTouchID, stop);
        co_await std::move(asked);
        // The prompt has just closed; give the window time to become active again.
        for (int poll = 0; poll < frontPolls; ++poll) {
            if (flow->frontmost_())
                continue;
            const bool elapsed = co_await flow->scheduler_.sleep(pollInterval, stop);
            if (!elapsed)
                throw CancellationError();
        }
        if (stop.stop_requested())
            throw CancellationError();
    } catch (const CancellationError&) {
        ignored = true;
    } catch (const AuthenticationFailure& error) {
        ignored = error.isCancel();
        failure = error.what();
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // A stopped flow belongs to a request that was replaced or cleared, or to an inspector that is
    // gone: it touches nothing.
    if (stop.stop_requested())
        co_return;
    if (!ignored && !failure) {
        if (vault.vaultUnlock() != request || flow->session_.generation() != remembered) {
            // A newer request, or a lock while the prompt was open: the answer is void.
        } else if (flow->frontmost_()) {
            flow->session_.begin();
        } else {
            vault.setVaultNotice(notActiveNotice);
        }
    } else if (!ignored && failure && vault.vaultUnlock() == request && flow->report_) {
        flow->report_(localizedText(failureTitle), *failure);
    }
    if (vault.vaultUnlock() == request)
        vault.setVaultUnlock(std::nullopt);
}

} // namespace qel
