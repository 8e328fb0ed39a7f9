// The application's installation and updates come with the package on this system.

#include "Platform/Linux/SystemApplicationInstallation.h"
#include "Platform/Linux/SystemSoftwareUpdater.h"

#include <gtest/gtest.h>

using namespace qel::platform;
using namespace qel::platform::linux_impl;

TEST(SystemApplicationInstallation, OffersNoPlaceToMoveTheProgramInto) {
    SystemApplicationInstallation installation;
    EXPECT_EQ(installation.downloadsFolder(), std::nullopt);
    EXPECT_EQ(installation.applicationsFolder(), std::nullopt);
    EXPECT_EQ(installation.signatureFingerprint("/usr/bin/env", true), std::nullopt);
    bool answered = false;
    installation.openApplication("/opt/Vellumo.app", {}, [&](ApplicationInstallation::LaunchResult result) {
        answered = std::holds_alternative<ApplicationInstallation::LaunchError>(result);
    });
    EXPECT_TRUE(answered);
}

TEST(SystemSoftwareUpdater, SaysThatUpdatesComeWithThePackageAndNeverCanCheck) {
    SystemSoftwareUpdater updater;
    EXPECT_EQ(updater.unavailableReason(), SystemSoftwareUpdater::comesWithThePackage);
    std::vector<bool> reported;
    auto observation = updater.observeCanCheck([&](bool canCheck) { reported.push_back(canCheck); });
    updater.start();
    updater.setAutomaticallyChecksForUpdates(true);
    EXPECT_EQ(reported, std::vector<bool>{false});
    EXPECT_FALSE(updater.automaticallyChecksForUpdates());
}
