#include "Platform/Linux/SystemSoftwareUpdater.h"

namespace qel::platform::linux_impl {

std::optional<std::string> SystemSoftwareUpdater::unavailableReason() const {
    return comesWithThePackage;
}

void SystemSoftwareUpdater::setDelegate(Delegate*) {}

bool SystemSoftwareUpdater::automaticallyChecksForUpdates() const {
    return false;
}

void SystemSoftwareUpdater::setAutomaticallyChecksForUpdates(bool) {}

std::unique_ptr<SoftwareUpdater::Observation>
SystemSoftwareUpdater::observeCanCheck(std::function<void(bool canCheck)> onChange) {
    onChange(false);
    return std::make_unique<Observation>();
}

void SystemSoftwareUpdater::start() {}

void SystemSoftwareUpdater::checkForUpdates() {}

} // namespace qel::platform::linux_impl
