#include "Platform/Linux/X11Permissions.h"

#include <X11/Xlib.h>
#include <cstdlib>
#include <string_view>

namespace qel::platform::linux_impl {

bool X11Permissions::screenCapturePreflight() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform && !std::string_view(platform).starts_with("xcb"))
        return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XCloseDisplay(display);
    return true;
}

} // namespace qel::platform::linux_impl
