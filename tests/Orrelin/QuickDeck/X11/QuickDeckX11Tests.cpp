// The Quick Deck of the application as `main` assembles it, on an X server of the test's own: its
// global hot keys are real key grabs, pressed by a second client through XTest as a user's keys
// are, and they insert through the application's real driver into the stand-in for REAPER (the
// real bridge script in lua5.4, keeping the true FX chains). The panel is a real X window whose
// place is read back from the server. Only the rest of the platform is simulated.

#include "Orrelin/App/ApplicationQuickDeck.h"
#include "Orrelin/QuickDeck/QuickDeckPanel.h"
#include "Platform/Linux/X11GlobalHotKeys.h"
#include "PluginCore/QuickDeck/QuickDeckChain.h"
#include "support/XTestClient.h"
#include "tests/Orrelin/Insert/ReaperAppTesting.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>
#include <chrono>
#include <cstdlib>
#include <set>

// Last: Xlib's macros (None, Bool, True) clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace qel::test {
namespace {

using namespace std::chrono_literals;

std::string ownDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display ? display : "";
}

class QuickDeckOnX11 : public ReaperInsertTest {
protected:
    QuickDeckOnX11() : hotKeys(ownDisplay()), user(ownDisplay()) {}
    // The application goes before the hot keys it holds.
    ~QuickDeckOnX11() override { stopApp(); }

    QuickDeck& deck() { return dynamic_cast<ApplicationQuickDeck&>(app->quickDeck()).deck(); }

    // REAPER in front with its bridge running, the application with the real hot keys, the two
    // effects in the library.
    void start() {
        ASSERT_TRUE(user.connected());
        openReaper();
        connect();
        reaperPid = env.simulated.workspace.running(daw::bundleID(DAWTarget::reaper)).at(0).pid;
        env.simulated.workspace.activate(reaperPid);
        const platform::Platform p = env.simulated.platform(clock);
        startApp(platform::Platform{p.clock,
                                    p.audioUnitRegistry,
                                    p.applicationLocator,
                                    p.mainBundle,
                                    p.runningApplications,
                                    p.applicationInstallation,
                                    p.softwareUpdater,
                                    p.keychain,
                                    p.userAuthentication,
                                    p.userActivity,
                                    p.systemAppearance,
                                    p.fileViewer,
                                    p.workspaceEvents,
                                    p.midiPorts,
                                    p.uiScene,
                                    p.textRecognizer,
                                    p.permissions,
                                    p.workspace,
                                    p.processes,
                                    p.distributedNotifications,
                                    hotKeys});
        Library library = app->store().document().library();
        library.plugins.push_back(delay);
        library.plugins.push_back(comp);
        app->store().document().setLibrary(std::move(library));
        controller().observe([this] {
            if (controller().busy() && !wasBusy)
                ++insertsBegun;
            wasBusy = controller().busy();
        });
        ASSERT_TRUE(waitUntil([&] {
            env.scheduler.advance(10ms);
            return controller().availability().running.count(DAWTarget::reaper) > 0;
        }));
    }

    void attach() {
        app->quickDeck().attach(app->store(), [] {});
        env.scheduler.advance(Scheduler::Duration::zero());
    }

    // Until what the press started has ended: the insert, every member of a chain, the completion.
    void awaitInsertAfter(const std::function<void()>& press) {
        const int before = insertsBegun;
        press();
        ASSERT_TRUE(waitUntil([&] {
            env.scheduler.advance(10ms);
            return insertsBegun > before && !controller().busy() && !deck().pending() && !deck().chainRunning();
        }));
    }

    // Until the hot key's UI task has run and the panel is in the wanted state.
    void awaitPanel(bool visible) {
        ASSERT_TRUE(waitUntil([&] {
            env.scheduler.advance(10ms);
            return deck().panelVisible() == visible;
        }));
    }

    // The panel as the X server has it, once the server has done all the application asked of it.
    XTestClient::Geometry panelOnServer() {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        EXPECT_TRUE(x11 && deck().panel());
        if (!x11 || !deck().panel())
            return {};
        XSync(x11->display(), False);
        return user.geometry(deck().panel()->winId()).value_or(XTestClient::Geometry{});
    }

    void controlCommand(unsigned long key) { user.chord({XK_Control_L, XK_Super_L}, key); }

    platform::linux_impl::X11GlobalHotKeys hotKeys;
    XTestClient user;
    const Plugin delay = effect("Delay Z");
    const Plugin comp = effect("Comp X");
    platform::Pid reaperPid = 0;
    int insertsBegun = 0;
    bool wasBusy = false;
};

TEST_F(QuickDeckOnX11, SlotKeysInsertTheBoundPlugInAndTheBoundChainIntoTheSelectedTrack) {
    start();
    deck().setBinding(delay.id, 1);
    deck().setChain(QuickDeckChain{"Bus", {comp.id, delay.id}}, 7);
    attach();
    // Search, launcher, slot 1 and slot 7 (action 8); the other slots are empty.
    EXPECT_EQ(deck().registered(), (std::set<int>{0, 1, 7, 8}));
    // The application holds its keys on the server; an unbound slot's combination stays free.
    EXPECT_FALSE(user.grab(XK_1, ControlMask | Mod4Mask));
    EXPECT_TRUE(user.grab(XK_2, ControlMask | Mod4Mask));
    user.ungrab(XK_2, ControlMask | Mod4Mask);

    // Control-Command-1, Command being Super.
    awaitInsertAfter([&] { controlCommand(XK_1); });
    EXPECT_TRUE(controller().succeeded()) << controller().message();
    EXPECT_EQ(chain(), (std::vector<std::string>{"VST3: Comp X (Maker)", "VST3: Delay Z (Maker)"}));
    EXPECT_EQ(deck().recent(), std::vector<std::string>{delay.id});

    // Control-Shift-Command-1 is slot 7: its chain goes in member by member, in its order.
    awaitInsertAfter([&] { user.chord({XK_Control_L, XK_Shift_L, XK_Super_L}, XK_1); });
    EXPECT_EQ(chain(), (std::vector<std::string>{"VST3: Comp X (Maker)", "VST3: Delay Z (Maker)",
                                                 "VST3: Comp X (Maker)", "VST3: Delay Z (Maker)"}));
    EXPECT_FALSE(deck().panelVisible());
}

TEST_F(QuickDeckOnX11, TheDockedSearchHangsOffTheDAWWindowAndStaysOnTheScreen) {
    start();
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1280, 800));
    auto reaperScene = env.simulated.uiScene.app(reaperPid, daw::bundleID(DAWTarget::reaper), "REAPER");
    const std::uint32_t window = reaperScene.window("REAPER", {100, 100, 600, 400}).windowNumber();
    attach();

    struct Case {
        platform::Point windowOrigin;
        int x, y;
    };
    // 8 points right of the window and 18 below its top, held 10 points inside the screen.
    const std::vector<Case> cases{
        {{100, 100}, 708, 118},
        {{900, 60}, 1280 - 346 - 10, 78}, // the window's right edge near the screen's
        {{100, 500}, 708, 800 - 540 - 10}, // too low for the panel
        {{100, -60}, 708, 10},             // partly above the screen
    };
    for (const Case& c : cases) {
        env.simulated.uiScene.moveWindow(window, c.windowOrigin);
        // What the menu item "Schnellsuche neben der DAW" does.
        app->quickDeck().setSearchBesideDAW(true);
        app->quickDeck().show({}, true, false, {});
        ASSERT_TRUE(deck().panelVisible());
        EXPECT_EQ(deck().dockTarget(), DAWTarget::reaper);
        EXPECT_EQ(panelOnServer(), (XTestClient::Geometry{c.x, c.y, 346, 540, true}))
            << "window at " << c.windowOrigin.x << ", " << c.windowOrigin.y;
        app->quickDeck().dismiss(false);
        EXPECT_FALSE(panelOnServer().viewable);
    }
}

TEST_F(QuickDeckOnX11, TheLauncherKeyOpensThePanelAroundThePointerAndClosesIt) {
    start();
    attach();
    ASSERT_TRUE(deck().registered().count(7));
    struct Case {
        int pointerX, pointerY;
        int x, y;
    };
    const std::vector<Case> cases{
        {700, 420, 700 - 340, 420 - 340},           // centred on the pointer
        {60, 60, 10, 10},                           // held 10 points inside the top left corner
        {1270, 790, 1280 - 680 - 10, 800 - 680 - 10}, // and inside the bottom right one
    };
    for (const Case& c : cases) {
        user.movePointer(c.pointerX, c.pointerY);
        controlCommand(XK_j);
        awaitPanel(true);
        EXPECT_TRUE(deck().launcherVisible());
        EXPECT_EQ(deck().panel()->windowTitle(), "Schnellstarter");
        EXPECT_EQ(panelOnServer(), (XTestClient::Geometry{c.x, c.y, 680, 680, true}))
            << "pointer at " << c.pointerX << ", " << c.pointerY;
        // The same key closes it again.
        controlCommand(XK_j);
        awaitPanel(false);
        EXPECT_FALSE(panelOnServer().viewable);
    }
}

} // namespace
} // namespace qel::test
