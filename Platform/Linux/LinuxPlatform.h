#pragma once
// The facilities of this machine, owned in one place for the life of the process.

#include "Platform/Linux/SystemApplicationLocator.h"
#include "Platform/Linux/SystemAudioUnitRegistry.h"
#include "Platform/Linux/SystemClock.h"
#include "Platform/Platform.h"

namespace qel::platform::linux_impl {

class LinuxPlatform {
public:
    LinuxPlatform() = default;
    LinuxPlatform(const LinuxPlatform&) = delete;
    LinuxPlatform& operator=(const LinuxPlatform&) = delete;

    Platform platform();

private:
    SystemClock clock_;
    SystemAudioUnitRegistry audioUnitRegistry_;
    SystemApplicationLocator applicationLocator_;
};

} // namespace qel::platform::linux_impl
