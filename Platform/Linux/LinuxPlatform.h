#pragma once
// The facilities of this machine, owned in one place for the life of the process.

#include "Platform/Linux/SystemApplicationInstallation.h"
#include "Platform/Linux/SystemApplicationLocator.h"
#include "Platform/Linux/SystemAudioUnitRegistry.h"
#include "Platform/Linux/SystemClock.h"
#include "Platform/Linux/SystemMainBundle.h"
#include "Platform/Linux/SystemRunningApplications.h"
#include "Platform/Linux/SystemSoftwareUpdater.h"
#include "Platform/Platform.h"

#include <string>

namespace qel::platform::linux_impl {

class LinuxPlatform {
public:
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
};

} // namespace qel::platform::linux_impl
