#pragma once
// The credentials section of one inspector over the real vault and session, on simulated
// facilities: a keychain in memory, a scripted owner check, a counting pasteboard, the user's
// input on a simulated clock, and a real store for the alerts and the library file.

#include "Orrelin/PluginInspector/CredentialsSection.h"
#include "Orrelin/PluginInspector/InspectorVaultSessionAdapter.h"
#include "Orrelin/PluginInspector/PluginInspector.h"
#include "Orrelin/Store/StoreFixture.h"
#include "Orrelin/Vault/VaultSession.h"
#include "Orrelin/Vault/VaultTesting.h"
#include "support/SimulatedUserActivity.h"

#include <QCoreApplication>
#include <memory>
#include <optional>
#include <string>

namespace qel::test {

class CredentialsTest : public StoreTest {
protected:
    CredentialsTest() : comp(makePlugin("Comp")), verb(makePlugin("Verb")) {
        writeLibrary(libraryWith({comp, verb}));
        open();
        authentication.setBiometry(platform::BiometryType::none);
        activity.input();
    }

    ~CredentialsTest() override {
        credentials.reset();
        inspector.reset();
        events();
    }

    // The inspector of the plug-in with its "Tresor" section, shown.
    void show(const Plugin& plugin) {
        credentials.reset();
        inspector.reset();
        auto state = std::make_unique<CredentialsVault>(adapter, vaultScheduler, plugin);
        vault = state.get();
        inspector = std::make_unique<PluginInspector>(
            *store, vaultScheduler, PluginInspectorInputs::fromDetailBrowser(plugin, 800, 3),
            std::move(state));
        inspector->shown();
        CredentialsServices localServices{adapter,
                                          keychainVault,
                                          authentication,
                                          pasteboard,
                                          vaultScheduler,
                                          clock,
                                          [this](const std::string& title, const std::string& message) {
                                              store->notices().setProblem(StoreProblem{title, message});
                                          },
                                          [this] { return frontmost; }};
        credentials = std::make_unique<CredentialsSection>(*vault, std::move(localServices), plugin.id);
        credentials->section().shown();
    }

    VaultSection& section() { return credentials->section(); }
    VaultEditor& editor() { return credentials->editor(); }

    // Lets answers of the owner check and stopped pauses reach the flows.
    static void events() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // Virtual time passes on the scheduler and the clock together, the user typing meanwhile.
    void pass(std::chrono::milliseconds time) {
        events();
        clock.advance(time);
        activity.input();
        vaultScheduler.advance(time);
        events();
    }

    // Unlocks through the section's own button, answering the prompt with success.
    void unlock() {
        section().pressUnlock();
        events();
        pass(std::chrono::milliseconds(0));
    }

    void storeEntry(const std::string& id, const VaultEntry& entry) {
        keychain.put(Vault::query(id), SimulatedKeychain::Item{"QEL Rec. · test", {}, entry.toJson()});
    }
    std::optional<VaultEntry> storedEntry(const std::string& id) const {
        const auto* item = keychain.item(Vault::query(id));
        if (!item || !item->value)
            return std::nullopt;
        return VaultEntry::fromJson(*item->value);
    }

    Plugin comp;
    Plugin verb;
    bool frontmost = true;

    SimulatedKeychain keychain;
    SimulatedUserAuthentication authentication;
    CountingPasteboard pasteboard;
    SimulatedUserActivity activity{clock};
    // Ends its pauses before the pasteboard and the facilities above go.
    VirtualScheduler vaultScheduler;
    Vault keychainVault{keychain, authentication, pasteboard, vaultScheduler};
    VaultSession session{keychainVault, vaultScheduler, clock, activity, settings};
    InspectorVaultSessionAdapter adapter{session};
    std::unique_ptr<PluginInspector> inspector;
    CredentialsVault* vault = nullptr;
    std::unique_ptr<CredentialsSection> credentials;
};

} // namespace qel::test
