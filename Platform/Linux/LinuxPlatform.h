#pragma once
// The facilities of this machine, owned in one place for the life of the process.

#include "Platform/Linux/DesktopFileViewer.h"
#include "Platform/Linux/JackMidiPorts.h"
#include "Platform/Linux/PortalSystemAppearance.h"
#include "Platform/Linux/SystemApplicationInstallation.h"
#include "Platform/Linux/SystemApplicationLocator.h"
#include "Platform/Linux/SystemAudioUnitRegistry.h"
#include "Platform/Linux/SystemClock.h"
#include "Platform/Linux/SystemMainBundle.h"
#include "Platform/Linux/SystemRunningApplications.h"
#include "Platform/Linux/SystemSoftwareUpdater.h"
// The credentials vault's facilities.
#include "Platform/Linux/PolkitUserAuthentication.h"
#include "Platform/Linux/SecretServiceKeychain.h"
#include "Platform/Linux/SessionUserActivity.h"
// The workspace's application activations.
#include "Platform/Linux/SystemWorkspaceEvents.h"
// The UI-automation scene of the DAW bridges.
#include "Platform/Linux/TesseractTextRecognizer.h"
#include "Platform/Linux/X11Permissions.h"
#include "Platform/Linux/X11UiScene.h"
// The running applications and child processes the DAW automation drives.
#include "Platform/Linux/SystemProcesses.h"
#include "Platform/Linux/SystemWorkspace.h"
#include "Platform/Platform.h"
// Quick Deck: the settings broadcast between processes and the global hot keys.
#include "Platform/Linux/DBusDistributedNotifications.h"
#include "Platform/Linux/X11GlobalHotKeys.h"

#include <memory>
#include <string>

namespace qel::platform::linux_impl {

class LinuxPlatform {
public:
    // Create on the UI thread once the application object exists (the session's D-Bus services).
    LinuxPlatform() = default;
    // The build's application identifier: this process's and that of its other instances.
    explicit LinuxPlatform(const std::string& applicationIdentifier);
    LinuxPlatform(const LinuxPlatform&) = delete;
    LinuxPlatform& operator=(const LinuxPlatform&) = delete;

    Platform platform();

private:
    // The portal is asked on the UI thread once the application object exists, so it is made on
    // first use: the command-line modes never touch it.
    class DeferredAppearance final : public SystemAppearance {
    public:
        ColorScheme colorScheme() const override { return portal().colorScheme(); }
        Subscription observe(Observer observer) override { return portal().observe(std::move(observer)); }

    private:
        PortalSystemAppearance& portal() const;
        mutable std::unique_ptr<PortalSystemAppearance> portal_;
    };

    SystemClock clock_;
    SystemAudioUnitRegistry audioUnitRegistry_;
    SystemApplicationLocator applicationLocator_;
    SystemMainBundle mainBundle_;
    SystemRunningApplications runningApplications_;
    SystemApplicationInstallation applicationInstallation_;
    SystemSoftwareUpdater softwareUpdater_;
    // The credentials vault's facilities.
    SecretServiceKeychain keychain_;
    PolkitUserAuthentication userAuthentication_;
    SessionUserActivity userActivity_;
    DeferredAppearance systemAppearance_;
    DesktopFileViewer fileViewer_;
    // The workspace's application activations.
    SystemWorkspaceEvents workspaceEvents_;
    JackMidiPorts midiPorts_;
    // The UI-automation scene of the DAW bridges.
    X11UiScene uiScene_;
    TesseractTextRecognizer textRecognizer_;
    X11Permissions permissions_;
    // The running applications and child processes the DAW automation drives.
    SystemWorkspace workspace_{clock_};
    SystemProcesses processes_{clock_};
    // Quick Deck: the settings broadcast between processes and the global hot keys.
    DBusDistributedNotifications distributedNotifications_;
    X11GlobalHotKeys hotKeys_;
};

} // namespace qel::platform::linux_impl
