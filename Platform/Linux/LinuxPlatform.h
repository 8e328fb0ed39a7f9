#pragma once
// The facilities of this machine, owned in one place for the life of the process.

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
#include "Platform/Platform.h"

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
};

} // namespace qel::platform::linux_impl
