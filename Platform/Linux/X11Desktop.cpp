#include "Platform/Linux/X11Desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstdlib>
#include <vector>

namespace qel::platform::linux_impl {

struct X11Desktop::Impl {
    Display* display = nullptr;
    bool opened = false;

    Display* connection() {
        if (!opened) {
            opened = true;
            if (std::getenv("DISPLAY"))
                display = XOpenDisplay(nullptr);
        }
        return display;
    }

    std::vector<unsigned long> property(Window window, const char* name, Atom type) {
        std::vector<unsigned long> values;
        Atom actual = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const Atom atom = XInternAtom(display, name, True);
        if (atom == None)
            return values;
        if (XGetWindowProperty(display, window, atom, 0, 4096, False, type, &actual, &format, &count, &after,
                               &data) == Success &&
            data && format == 32) {
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            values.assign(items, items + count);
        }
        if (data)
            XFree(data);
        return values;
    }

    bool managed() {
        if (!connection())
            return false;
        const auto check = property(DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
        return !check.empty() && check.front() != None;
    }

    std::optional<Pid> pidOf(Window window) {
        const auto pid = property(window, "_NET_WM_PID", XA_CARDINAL);
        if (pid.empty() || pid.front() == 0)
            return std::nullopt;
        return static_cast<Pid>(pid.front());
    }
};

namespace {
// A bad window (one closed meanwhile) must not end the process through Xlib's default handler.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}
} // namespace

X11Desktop::X11Desktop() : impl_(std::make_unique<Impl>()) {}

X11Desktop::~X11Desktop() {
    if (impl_->display)
        XCloseDisplay(impl_->display);
}

bool X11Desktop::managed() {
    std::lock_guard lock(mutex_);
    return impl_->managed();
}

std::optional<Pid> X11Desktop::activePid() {
    std::lock_guard lock(mutex_);
    if (!impl_->managed())
        return std::nullopt;
    auto* previous = XSetErrorHandler(ignoreErrors);
    std::optional<Pid> result;
    const auto active = impl_->property(DefaultRootWindow(impl_->display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    if (!active.empty() && active.front() != None)
        result = impl_->pidOf(active.front());
    XSync(impl_->display, False);
    XSetErrorHandler(previous);
    return result;
}

bool X11Desktop::activate(Pid pid) {
    std::lock_guard lock(mutex_);
    if (!impl_->managed())
        return false;
    Display* display = impl_->display;
    auto* previous = XSetErrorHandler(ignoreErrors);
    bool sent = false;
    const Window root = DefaultRootWindow(display);
    for (unsigned long window : impl_->property(root, "_NET_CLIENT_LIST", XA_WINDOW)) {
        if (impl_->pidOf(window) != pid)
            continue;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // a pager's request: the user asked for it
        event.xclient.data.l[1] = CurrentTime;
        sent =
            XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event) != 0;
        break;
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    return sent;
}

} // namespace qel::platform::linux_impl
