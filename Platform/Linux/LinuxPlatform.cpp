#include "Platform/Linux/LinuxPlatform.h"

namespace qel::platform::linux_impl {

LinuxPlatform::LinuxPlatform(const std::string& applicationIdentifier)
    : mainBundle_(applicationIdentifier), runningApplications_(applicationIdentifier),
      workspace_(clock_, applicationIdentifier) {}

Platform LinuxPlatform::platform() {
    return Platform{clock_,
                    audioUnitRegistry_,
                    applicationLocator_,
                    mainBundle_,
                    runningApplications_,
                    applicationInstallation_,
                    softwareUpdater_,
                    keychain_,
                    userAuthentication_,
                    userActivity_,
                    systemAppearance_,
                    fileViewer_,
                    workspaceEvents_,
                    midiPorts_,
                    uiScene_,
                    textRecognizer_,
                    permissions_,
                    workspace_,
                    processes_,
                    distributedNotifications_,
                    hotKeys_};
}

PortalSystemAppearance& LinuxPlatform::DeferredAppearance::portal() const {
    if (!portal_)
        portal_ = std::make_unique<PortalSystemAppearance>();
    return *portal_;
}

} // namespace qel::platform::linux_impl
