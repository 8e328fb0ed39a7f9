#include "Platform/Linux/LinuxPlatform.h"

namespace qel::platform::linux_impl {

Platform LinuxPlatform::platform() {
    return Platform{clock_, audioUnitRegistry_, applicationLocator_};
}

} // namespace qel::platform::linux_impl
