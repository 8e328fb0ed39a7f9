#pragma once
// No DAW of these runs on Linux, so Accessibility is never trusted and the guides show. Window capture is the
// X server's to give: granted on an X11 display, not on the offscreen platform.

#include "Platform/Permissions.h"

namespace qel::platform::linux_impl {

class X11Permissions final : public Permissions {
public:
    bool accessibilityTrusted() override { return false; }
    bool screenCapturePreflight() override;
    bool screenCaptureRequest() override { return screenCapturePreflight(); }
};

} // namespace qel::platform::linux_impl
