#pragma once
// The vault over simulated facilities, with a pasteboard that counts its changes.

#include "Orrelin/TestSupport/VirtualScheduler.h"
#include "Orrelin/Vault/Vault.h"
#include "support/SimulatedClock.h"
#include "support/SimulatedKeychain.h"
#include "support/SimulatedUserActivity.h"
#include "support/SimulatedUserAuthentication.h"

#include <optional>
#include <string>

namespace qel::test {

class CountingPasteboard final : public Pasteboard {
public:
    void clear() override {
        text.reset();
        secret = false;
        ++changes;
    }
    bool setString(const std::string& value) override {
        text = value;
        secret = false;
        ++changes;
        return true;
    }
    std::optional<std::string> string() const override { return text; }
    bool setSecretString(const std::string& value) override {
        setString(value);
        secret = true;
        return true;
    }
    std::uint64_t changeCount() const override { return changes; }

    std::optional<std::string> text;
    bool secret = false;
    std::uint64_t changes = 0;
};

// Members in this order: the scheduler ends its pauses before the pasteboard goes.
struct VaultRig {
    SimulatedKeychain keychain;
    SimulatedUserAuthentication authentication;
    CountingPasteboard pasteboard;
    VirtualScheduler scheduler;
    Vault vault{keychain, authentication, pasteboard, scheduler};
};

inline const std::string pluginID = "5d41402abc4b2a76b9719d911017c592a8b1c2d3e4f5061728394a5b6c7d8e9f";

} // namespace qel::test
