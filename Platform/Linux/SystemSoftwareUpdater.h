#pragma once
// There is no update feed on this system: updates come with the program's package. The updater
// never can check, keeps no automatic-check setting and asks nobody before a relaunch.

#include "Platform/SoftwareUpdater.h"

namespace qel::platform::linux_impl {

class SystemSoftwareUpdater final : public SoftwareUpdater {
public:
    static constexpr const char* comesWithThePackage =
        "Updates kommen auf diesem System mit dem Paket über die Paketverwaltung.";

    std::optional<std::string> unavailableReason() const override;
    void setDelegate(Delegate* delegate) override;
    bool automaticallyChecksForUpdates() const override;
    void setAutomaticallyChecksForUpdates(bool automatic) override;
    std::unique_ptr<Observation> observeCanCheck(std::function<void(bool canCheck)> onChange) override;
    void start() override;
    void checkForUpdates() override;
};

} // namespace qel::platform::linux_impl
