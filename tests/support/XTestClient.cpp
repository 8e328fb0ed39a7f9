#include "support/XTestClient.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace qel::test {

namespace {

bool refused = false;
int noteError(Display*, XErrorEvent* event) {
    refused = refused || event->error_code == BadAccess;
    return 0;
}

} // namespace

XTestClient::XTestClient(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}

XTestClient::~XTestClient() {
    if (display_)
        XCloseDisplay(display_);
}

void XTestClient::chord(const std::vector<unsigned long>& held, unsigned long key) {
    auto code = [this](unsigned long symbol) { return XKeysymToKeycode(display_, symbol); };
    for (const unsigned long symbol : held)
        XTestFakeKeyEvent(display_, code(symbol), True, CurrentTime);
    XTestFakeKeyEvent(display_, code(key), True, CurrentTime);
    XTestFakeKeyEvent(display_, code(key), False, CurrentTime);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        XTestFakeKeyEvent(display_, code(*it), False, CurrentTime);
    XSync(display_, False);
}

void XTestClient::movePointer(int x, int y) {
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
}

bool XTestClient::grab(unsigned long key, unsigned int modifiers) {
    XSync(display_, False);
    refused = false;
    const auto previous = XSetErrorHandler(noteError);
    XGrabKey(display_, XKeysymToKeycode(display_, key), modifiers, DefaultRootWindow(display_), False,
             GrabModeAsync, GrabModeAsync);
    XSync(display_, False);
    XSetErrorHandler(previous);
    return !refused;
}

void XTestClient::ungrab(unsigned long key, unsigned int modifiers) {
    XUngrabKey(display_, XKeysymToKeycode(display_, key), modifiers, DefaultRootWindow(display_));
    XSync(display_, False);
}

std::optional<XTestClient::Geometry> XTestClient::geometry(unsigned long window) {
    XSync(display_, False);
    refused = false;
    const auto previous = XSetErrorHandler(noteError);
    XWindowAttributes attributes{};
    const bool known = XGetWindowAttributes(display_, window, &attributes) != 0;
    int x = 0, y = 0;
    Window child = 0;
    const bool placed = known && XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0,
                                                       &x, &y, &child) != 0;
    XSync(display_, False);
    XSetErrorHandler(previous);
    if (!placed)
        return std::nullopt;
    return Geometry{x, y, attributes.width, attributes.height, attributes.map_state == IsViewable};
}

} // namespace qel::test
