#include "CaptureSupport/CapturePermissions.h"

#include "Platform/Linux/X11Permissions.h"
#include "PluginCore/Capture/CaptureHelperProtocol.h"

#include <cstdio>

namespace qel::capture {

bool CapturePermissions::handleCommand(const std::vector<std::string>& arguments) {
    const auto which = CaptureHelperProtocol::permissionSwitch(arguments);
    if (!which)
        return false;
    platform::linux_impl::X11Permissions permissions;
    const bool allowed = *which == CaptureHelperProtocol::permissionRequestSwitch
                             ? permissions.screenCaptureRequest()
                             : permissions.screenCapturePreflight();
    std::fputs(allowed ? "allowed\n" : "not-allowed\n", stdout);
    std::fflush(stdout);
    return true;
}

} // namespace qel::capture
