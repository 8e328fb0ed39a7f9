// The X11 hot keys on an Xvfb server of the test's own, pressed through XTest from a second
// client: a grabbed combination reaches the handler, also with Num Lock and Caps Lock on; a
// combination another client holds is refused; a removed key is free for others again.

#include "Platform/Linux/X11GlobalHotKeys.h"
#include "support/XvfbServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>
#include <vector>

// Last: Xlib's macros (None, Bool, True) clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace qel::test {
namespace {

using platform::linux_impl::X11GlobalHotKeys;

constexpr std::uint32_t signature = 0x566C6D6B;
constexpr std::uint32_t controlCommand = 4096 + 256;

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "PlatformTests";
    static char* argv[] = {name, nullptr};
    static auto* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
    return *QCoreApplication::instance();
}

bool processEventsUntil(const std::function<bool()>& done) {
    application();
    QDeadlineTimer deadline(60000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// A second client of the server: types through XTest and grabs keys of its own.
struct OtherClient {
    Display* display;
    explicit OtherClient(const std::string& name) : display(XOpenDisplay(name.c_str())) {}
    ~OtherClient() {
        if (display)
            XCloseDisplay(display);
    }
    void tap(KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(display, symbol);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
    }
    void chord(std::vector<KeySym> held, KeySym key) {
        for (const KeySym symbol : held)
            XTestFakeKeyEvent(display, XKeysymToKeycode(display, symbol), True, CurrentTime);
        tap(key);
        for (auto it = held.rbegin(); it != held.rend(); ++it)
            XTestFakeKeyEvent(display, XKeysymToKeycode(display, *it), False, CurrentTime);
        XSync(display, False);
    }
    static inline bool refused = false;
    static int note(Display*, XErrorEvent* event) {
        refused = event->error_code == BadAccess;
        return 0;
    }
    // True when the server let this client grab the combination.
    bool grab(KeySym symbol, unsigned int modifiers) {
        refused = false;
        XSync(display, False);
        const auto previous = XSetErrorHandler(note);
        XGrabKey(display, XKeysymToKeycode(display, symbol), modifiers, DefaultRootWindow(display), False,
                 GrabModeAsync, GrabModeAsync);
        XSync(display, False);
        XSetErrorHandler(previous);
        return !refused;
    }
};

TEST(X11GlobalHotKeys, AGrabbedKeyReachesTheHandlerWhateverTheLocks) {
    XvfbServer server;
    if (!server.running())
        GTEST_SKIP() << "Xvfb is not installed";
    application();
    OtherClient other(server.display());
    ASSERT_TRUE(other.display);
    X11GlobalHotKeys hotKeys(server.display());
    std::vector<std::uint32_t> pressed;
    const auto handler = hotKeys.installHandler([&](std::uint32_t sig, std::uint32_t id) {
        EXPECT_EQ(sig, signature);
        pressed.push_back(id);
    });

    ASSERT_EQ(*X11GlobalHotKeys::keySymbol(18), static_cast<unsigned long>(XK_1));
    ASSERT_EQ(*X11GlobalHotKeys::keySymbol(23), static_cast<unsigned long>(XK_5));
    const auto slot1 = hotKeys.registerHotKey(18, controlCommand, signature, 1);
    ASSERT_TRUE(slot1);
    ASSERT_TRUE(hotKeys.registerHotKey(40, controlCommand, signature, 0)); // ⌃⌘K

    // Command is Super.
    other.chord({XK_Control_L, XK_Super_L}, XK_1);
    ASSERT_TRUE(processEventsUntil([&] { return pressed.size() == 1; }));
    EXPECT_EQ(pressed.back(), 1u);
    // The bare key and another mask are not ours.
    other.chord({XK_Control_L}, XK_1);
    // Num Lock on, then Caps Lock on as well.
    other.tap(XK_Num_Lock);
    other.chord({XK_Control_L, XK_Super_L}, XK_k);
    ASSERT_TRUE(processEventsUntil([&] { return pressed.size() == 2; }));
    EXPECT_EQ(pressed.back(), 0u);
    other.tap(XK_Caps_Lock);
    other.chord({XK_Control_L, XK_Super_L}, XK_1);
    ASSERT_TRUE(processEventsUntil([&] { return pressed.size() == 3; }));
    EXPECT_EQ(pressed.back(), 1u);
    EXPECT_EQ(pressed, (std::vector<std::uint32_t>{1, 0, 1}));

    // Held by us: the other client cannot have it; once removed, it can.
    EXPECT_FALSE(other.grab(XK_1, ControlMask | Mod4Mask));
    hotKeys.unregisterHotKey(*slot1);
    EXPECT_TRUE(processEventsUntil([&] { return other.grab(XK_1, ControlMask | Mod4Mask); }));
}

TEST(X11GlobalHotKeys, APressStillUnreadWhileTheKeysAreRegisteredAgainReachesTheHandler) {
    XvfbServer server;
    if (!server.running())
        GTEST_SKIP() << "Xvfb is not installed";
    application();
    OtherClient other(server.display());
    ASSERT_TRUE(other.display);
    X11GlobalHotKeys hotKeys(server.display());
    std::vector<std::uint32_t> pressed;
    const auto handler =
        hotKeys.installHandler([&](std::uint32_t, std::uint32_t id) { pressed.push_back(id); });
    auto slot1 = hotKeys.registerHotKey(18, controlCommand, signature, 1);
    ASSERT_TRUE(slot1);

    // The server has delivered the press; before it is read, a settings reload removes and
    // re-creates every key.
    other.chord({XK_Control_L, XK_Super_L}, XK_1);
    hotKeys.unregisterHotKey(*slot1);
    slot1 = hotKeys.registerHotKey(18, controlCommand, signature, 1);
    ASSERT_TRUE(slot1);
    ASSERT_TRUE(processEventsUntil([&] { return !pressed.empty(); }));
    EXPECT_EQ(pressed, std::vector<std::uint32_t>{1});
}

TEST(X11GlobalHotKeys, ACombinationAnotherClientHoldsIsTaken) {
    XvfbServer server;
    if (!server.running())
        GTEST_SKIP() << "Xvfb is not installed";
    application();
    OtherClient other(server.display());
    ASSERT_TRUE(other.display);
    // Only the plain variant is held elsewhere: the whole key is refused, no lock variant stays.
    ASSERT_TRUE(other.grab(XK_2, ControlMask | Mod4Mask));
    X11GlobalHotKeys hotKeys(server.display());
    const auto handler = hotKeys.installHandler([](std::uint32_t, std::uint32_t) {});
    EXPECT_FALSE(hotKeys.registerHotKey(19, controlCommand, signature, 2));
    EXPECT_TRUE(other.grab(XK_2, ControlMask | Mod4Mask | Mod2Mask));
    // Codes outside the table and no display register nothing.
    EXPECT_FALSE(hotKeys.registerHotKey(200, controlCommand, signature, 3));
    X11GlobalHotKeys nowhere(":999999");
    EXPECT_FALSE(nowhere.registerHotKey(18, controlCommand, signature, 1));
}

} // namespace
} // namespace qel::test
