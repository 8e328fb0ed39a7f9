#include "Platform/Linux/X11GlobalHotKeys.h"

#include "Platform/KeyCodes.h"

#include <QSocketNotifier>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <array>
#include <cstdlib>
#include <utility>

namespace qel::platform::linux_impl {

namespace {

constexpr std::uint32_t controlKey = 4096, optionKey = 2048, shiftKey = 512, cmdKey = 256;

unsigned int xModifiers(std::uint32_t carbon) {
    unsigned int mask = 0;
    if (carbon & controlKey)
        mask |= ControlMask;
    if (carbon & optionKey)
        mask |= Mod1Mask;
    if (carbon & shiftKey)
        mask |= ShiftMask;
    if (carbon & cmdKey)
        mask |= Mod4Mask;
    return mask;
}

// Caps Lock and Num Lock (Mod2 on the usual maps) in every combination.
constexpr std::array<unsigned int, 4> lockVariants{0, LockMask, Mod2Mask, LockMask | Mod2Mask};

// Xlib reports a refused grab asynchronously through the error handler.
bool grabRefused = false;
int noteGrabError(Display*, XErrorEvent* event) {
    if (event->error_code == BadAccess)
        grabRefused = true;
    return 0;
}

} // namespace

struct X11GlobalHotKeys::Impl {
    struct Grab {
        KeyCode keycode;
        unsigned int modifiers;
        std::uint32_t signature;
        std::uint32_t id;
    };

    std::string name;
    Display* display = nullptr;
    bool opened = false;
    std::unique_ptr<QSocketNotifier> notifier;
    std::weak_ptr<Handler> handler;
    std::map<Registration, Grab> grabs;
    // The last registration of each removed combination. A press the server delivered before the
    // removal may still be unread; when the key is registered again at once (every settings reload
    // removes and re-creates all keys), that press belongs to it. The handler's owner ignores a
    // press of a key it no longer holds.
    std::map<std::pair<KeyCode, unsigned int>, Grab> retired;
    Registration next = 1;

    Display* connection() {
        if (!opened) {
            opened = true;
            const char* chosen = name.empty() ? std::getenv("DISPLAY") : name.c_str();
            if (chosen && *chosen)
                display = XOpenDisplay(chosen);
            if (display) {
                notifier =
                    std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
                QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { read(); });
            }
        }
        return display;
    }

    void read() {
        if (!display)
            return;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != KeyPress)
                continue;
            const unsigned int state = event.xkey.state & ~(LockMask | Mod2Mask);
            const Grab* pressed = nullptr;
            for (const auto& [registration, grab] : grabs)
                if (grab.keycode == event.xkey.keycode && grab.modifiers == state) {
                    pressed = &grab;
                    break;
                }
            if (!pressed)
                if (const auto found = retired.find({static_cast<KeyCode>(event.xkey.keycode), state});
                    found != retired.end())
                    pressed = &found->second;
            if (!pressed)
                continue;
            const std::uint32_t signature = pressed->signature, id = pressed->id;
            if (auto installed = handler.lock())
                (*installed)(signature, id);
        }
    }

    void ungrab(const Grab& grab) {
        for (const unsigned int lock : lockVariants)
            XUngrabKey(display, grab.keycode, grab.modifiers | lock, DefaultRootWindow(display));
    }
};

X11GlobalHotKeys::X11GlobalHotKeys(std::string display) : impl_(std::make_unique<Impl>()) {
    impl_->name = std::move(display);
}

X11GlobalHotKeys::~X11GlobalHotKeys() {
    impl_->notifier.reset();
    if (impl_->display)
        XCloseDisplay(impl_->display);
}

std::optional<unsigned long> X11GlobalHotKeys::keySymbol(std::uint32_t code) {
    const auto character = characterOfVirtualKey(code);
    if (!character)
        return std::nullopt;
    if (*character == '\r')
        return XK_Return;
    if (*character == '\t')
        return XK_Tab;
    // Latin-1 characters are their own key symbols.
    return static_cast<unsigned long>(static_cast<unsigned char>(*character));
}

HotKeys::Installation X11GlobalHotKeys::installHandler(Handler handler) {
    auto installed = std::make_shared<Handler>(std::move(handler));
    impl_->handler = installed;
    return installed;
}

std::optional<HotKeys::Registration> X11GlobalHotKeys::registerHotKey(std::uint32_t code,
                                                                      std::uint32_t modifiers,
                                                                      std::uint32_t signature,
                                                                      std::uint32_t id) {
    Display* display = impl_->connection();
    const auto symbol = keySymbol(code);
    if (!display || !symbol)
        return std::nullopt;
    const KeyCode keycode = XKeysymToKeycode(display, *symbol);
    if (keycode == 0)
        return std::nullopt;
    const Impl::Grab grab{keycode, xModifiers(modifiers), signature, id};
    XSync(display, False);
    grabRefused = false;
    const auto previous = XSetErrorHandler(noteGrabError);
    for (const unsigned int lock : lockVariants)
        XGrabKey(display, keycode, grab.modifiers | lock, DefaultRootWindow(display), False, GrabModeAsync,
                 GrabModeAsync);
    XSync(display, False);
    const bool refused = grabRefused;
    if (refused)
        impl_->ungrab(grab);
    XSync(display, False);
    XSetErrorHandler(previous);
    // Events the syncs read are waiting in Xlib's queue, where the socket does not announce them.
    impl_->read();
    if (refused)
        return std::nullopt;
    const Registration registration = impl_->next++;
    impl_->grabs[registration] = grab;
    return registration;
}

void X11GlobalHotKeys::unregisterHotKey(Registration registration) {
    const auto found = impl_->grabs.find(registration);
    if (found == impl_->grabs.end() || !impl_->display)
        return;
    // Another registration may hold the same combination (a Pro Tools choice key): that grab stays.
    const Impl::Grab grab = found->second;
    impl_->grabs.erase(found);
    impl_->retired[{grab.keycode, grab.modifiers}] = grab;
    for (const auto& [other, held] : impl_->grabs)
        if (held.keycode == grab.keycode && held.modifiers == grab.modifiers)
            return;
    impl_->ungrab(grab);
    XFlush(impl_->display);
}

} // namespace qel::platform::linux_impl
