/*
 * Drives an X server over a connection of its own, sending fake input, grabbing keys and looking
 * up windows. Xlib queues requests and reports their errors later, so the methods that send input
 * or change grabs end in XSync to make the server process them before returning. Where an error is
 * an expected answer, a handler is installed for the duration and its verdict is passed through a
 * file-wide flag. Apart from connected, the methods need an open display.
 */
#include "support/XTestClient.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <cstring>

namespace qel::test {

namespace {

// File-wide because an Xlib error handler gets no user pointer; each use resets it first.
bool refused = false;

// The property's items as bytes; empty when it is missing or of another type.
std::string property(Display* display, Window window, Atom name, Atom type) {
    // The length of 1024 counts 32-bit units, so at most 4096 bytes of the property are read.
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string value;
    if (XGetWindowProperty(display, window, name, 0, 1024, False, type, &actual, &format, &count, &after,
                           &data) == Success &&
        data) {
        // Xlib hands format-32 items over as longs.
        const std::size_t item = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
        // On a type mismatch the server names the actual type and sends no items. The buffer may
        // be allocated even so and is freed either way.
        if (actual == type)
            value.assign(reinterpret_cast<const char*>(data), count * item);
        XFree(data);
    }
    return value;
}
// Only BadAccess counts as a refusal. Other errors, such as BadWindow, are swallowed here, whereas
// Xlib's default handler would end the process.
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
    // Key symbols are mapped through the server's current keyboard layout, because XTest takes key
    // codes.
    auto code = [this](unsigned long symbol) { return XKeysymToKeycode(display_, symbol); };
    for (const unsigned long symbol : held)
        XTestFakeKeyEvent(display_, code(symbol), True, CurrentTime);
    // The last argument is a delay in milliseconds; CurrentTime is 0, so the event is sent without
    // waiting.
    XTestFakeKeyEvent(display_, code(key), True, CurrentTime);
    XTestFakeKeyEvent(display_, code(key), False, CurrentTime);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        XTestFakeKeyEvent(display_, code(*it), False, CurrentTime);
    XSync(display_, False);
}

void XTestClient::movePointer(int x, int y) {
    // Screen -1 means the one the pointer is on.
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
}

bool XTestClient::grab(unsigned long key, unsigned int modifiers) {
    // Flushes out errors of earlier requests while the previous handler is still in place, so they
    // are not taken for this grab's.
    XSync(display_, False);
    refused = false;
    const auto previous = XSetErrorHandler(noteError);
    XGrabKey(display_, XKeysymToKeycode(display_, key), modifiers, DefaultRootWindow(display_), False,
             GrabModeAsync, GrabModeAsync);
    // XGrabKey has no reply, so a refusal arrives only with this round trip. It must come before
    // the old handler returns.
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
    // A window that does not exist gives 0 here, with its error caught by noteError.
    const bool known = XGetWindowAttributes(display_, window, &attributes) != 0;
    int x = 0, y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, which may be a window manager's
    // frame; translating the point 0,0 gives the place on the root.
    const bool placed = known && XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0,
                                                       &x, &y, &child) != 0;
    XSync(display_, False);
    XSetErrorHandler(previous);
    if (!placed)
        return std::nullopt;
    return Geometry{x, y, attributes.width, attributes.height, attributes.map_state == IsViewable};
}

std::optional<unsigned long> XTestClient::viewableWindow(const std::string& title, int pid) {
    const Atom pidName = XInternAtom(display_, "_NET_WM_PID", False);
    const Atom titleName = XInternAtom(display_, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    std::optional<unsigned long> found;
    // Lists only direct children of the root, bottom of the stack first, so the lowest match wins
    // and a window reparented into a frame is not found.
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
        return found;
    for (unsigned i = 0; i < count && !found; ++i) {
        const std::string owner = property(display_, children[i], pidName, XA_CARDINAL);
        long ownerPid = 0;
        // Format-32 items arrive as longs, so a pid takes 8 bytes where long has 64 bits. A
        // shorter value means the window has no usable pid property.
        if (owner.size() < sizeof ownerPid)
            continue;
        std::memcpy(&ownerPid, owner.data(), sizeof ownerPid);
        if (ownerPid != pid || property(display_, children[i], titleName, utf8) != title)
            continue;
        XWindowAttributes attributes{};
        // A match that is not viewable does not end the search; a later window may have the same
        // pid and title.
        if (XGetWindowAttributes(display_, children[i], &attributes) && attributes.map_state == IsViewable)
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

} // namespace qel::test
