// The Quick Deck of the application as `main` assembles it, on an X server of the test's own: its
// global hot keys are real key grabs, pressed by a second client through XTest as a user's keys
// are, and they insert through the application's real driver into the stand-in for REAPER (the
// real bridge script in lua5.4, keeping the true FX chains). The panel is a real X window whose
// place is read back from the server. Only the rest of the platform is simulated.

#include "Orrelin/App/ApplicationQuickDeck.h"
#include "Orrelin/QuickDeck/QuickDeckPanel.h"
#include "Platform/Linux/DBusDistributedNotifications.h"
#include "Platform/Linux/X11GlobalHotKeys.h"
#include "PluginCore/QuickDeck/QuickDeckChain.h"
#include "support/XTestClient.h"
#include "support/XvfbServer.h"
#include "tests/Orrelin/Insert/ReaperAppTesting.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>
#include <chrono>
#include <cstdlib>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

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
    QuickDeckOnX11()
        : hotKeys(std::make_unique<platform::linux_impl::X11GlobalHotKeys>(ownDisplay())),
          user(ownDisplay()) {}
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
        startApplication();
        Library library = app->store().document().library();
        library.plugins.push_back(delay);
        library.plugins.push_back(comp);
        app->store().document().setLibrary(std::move(library));
        ASSERT_TRUE(waitUntil([&] {
            env.scheduler.advance(10ms);
            return controller().availability().running.count(DAWTarget::reaper) > 0;
        }));
    }

    // The application with the real hot keys; with `notifications`, the settings broadcast goes
    // between processes.
    void startApplication(platform::DistributedNotifications* notifications = nullptr) {
        startApp(clock, {.distributedNotifications = notifications, .hotKeys = hotKeys.get()});
        controller().observe([this] {
            if (controller().busy() && !wasBusy)
                ++insertsBegun;
            wasBusy = controller().busy();
        });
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
            return insertsBegun > before && !controller().busy() && !deck().pending() &&
                   !deck().chainRunning();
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

    // The application's own connection to the server, which holds its grabs.
    std::unique_ptr<platform::linux_impl::X11GlobalHotKeys> hotKeys;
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
        {{900, 60}, 1280 - 346 - 10, 78},  // the window's right edge near the screen's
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
        {700, 420, 700 - 340, 420 - 340},             // centred on the pointer
        {60, 60, 10, 10},                             // held 10 points inside the top left corner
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

// The application and its companion, the program started from the companion bundle inside the
// application's bundle, on one server and one private session bus. The companion's keys are the
// same combinations: while the application's process runs, the companion steps aside.
class CompanionOnX11 : public QuickDeckOnX11 {
protected:
    static constexpr const char* hostID = "ch.qelmedia.orrelin.x11test";

    CompanionOnX11() {
        const auto plist = [](const std::string& identifier, bool isCompanion) {
            return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                   "<key>CFBundleIdentifier</key><string>" +
                   identifier + "</string>" + (isCompanion ? "<key>QELQuickDeckCompanion</key><true/>" : "") +
                   "</dict></plist>";
        };
        // The application's process is a stand-in that waits to be ended: the companion only asks
        // whether a process of the application's bundle runs.
        env.home.write("Vellumo.app/Contents/Info.plist", plist(hostID, false));
        hostProgram = env.home.write("Vellumo.app/Contents/MacOS/Vellumo",
                                     "#!/usr/bin/python3\nimport signal\nsignal.pause()\n");
        std::filesystem::permissions(hostProgram, std::filesystem::perms::owner_all);
        const std::string companionBundle =
            "Vellumo.app/Contents/Library/LoginItems/Vellumo Schnellstarter.app";
        env.home.write(companionBundle + "/Contents/Info.plist",
                       plist(std::string(hostID) + ".quickstarter", true));
        std::filesystem::create_directories(env.home / companionBundle / "Contents/MacOS");
        companionProgram = env.home / companionBundle / "Contents/MacOS/QELOrrelin";
        std::error_code linked;
        std::filesystem::create_hard_link(QEL_ORRELIN_EXECUTABLE, companionProgram, linked);
        if (linked)
            std::filesystem::copy_file(QEL_ORRELIN_EXECUTABLE, companionProgram);
        std::filesystem::create_directories(env.home / companionBundle / "Contents/Resources");
        std::filesystem::create_directory_symlink(
            std::filesystem::path(QEL_ORRELIN_EXECUTABLE).parent_path() / "QELOrrelin_Orrelin.bundle",
            env.home / companionBundle / "Contents/Resources/QELOrrelin_Orrelin.bundle");
        // The menu-bar switch and a binding of slot 2 in the application's shared settings.
        QSettings shared(QString::fromStdString(
                             (env.home / ".config/qelmedia" / (std::string(hostID) + ".conf")).string()),
                         QSettings::IniFormat);
        shared.setValue(QStringLiteral("quickDeckMenuBarEnabled"), true);
        shared.setValue(QStringLiteral("quickDeckBindings"),
                        QVariantMap{{QStringLiteral("2"), QStringLiteral("elsewhere")}});
        shared.sync();
        std::filesystem::create_directories(runtime);
        ::chmod(runtime.c_str(), 0700);

        bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address=1")});
        if (bus.waitForStarted(30000) && bus.waitForReadyRead(30000))
            address = QString::fromUtf8(bus.readLine()).trimmed().toStdString();
    }
    ~CompanionOnX11() override {
        stopApp();
        companion.reset();
        host.reset();
        notifications.reset();
        bus.kill();
        bus.waitForFinished(30000);
    }

    // The companion on this server and bus, its standard error read with its output.
    void startCompanion() {
        companion = std::make_unique<SpawnedProgram>(
            "/bin/sh", std::vector<std::string>{"-c", "exec \"$0\" 2>&1", companionProgram.string()},
            std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtime.string(),
                                     "DBUS_SESSION_BUS_ADDRESS=" + address, "QT_QPA_PLATFORM=xcb"});
    }
    // Until the companion says it runs without a tray icon, which it does once it is attached and
    // has registered its keys; false when it ends first.
    bool companionAttached() {
        while (const auto line = companion->readLine())
            if (line->find(QuickDeckCompanion::noTray) != std::string::npos)
                return true;
        return false;
    }

    std::filesystem::path hostProgram, companionProgram;
    std::filesystem::path runtime = env.home / "run";
    QProcess bus;
    std::string address;
    std::unique_ptr<platform::linux_impl::DBusDistributedNotifications> notifications;
    std::unique_ptr<SpawnedProgram> companion, host;
};

TEST_F(CompanionOnX11, TheCompanionLeavesTheKeysToTheRunningApplicationAndTakesThemBackAfterIt) {
    ASSERT_TRUE(user.connected());
    ASSERT_FALSE(address.empty()) << "no private session bus (dbus-daemon)";
    notifications = std::make_unique<platform::linux_impl::DBusDistributedNotifications>(address);

    // The companion alone holds the keys.
    startCompanion();
    ASSERT_TRUE(companionAttached());
    // The application, started meanwhile, finds its combinations taken on the server and goes on
    // without them, as with any key another program holds.
    env.simulated.mainBundle.identifier = hostID;
    startApplication(notifications.get());
    attach();
    EXPECT_FALSE(deck().registered().count(7));

    // Once the companion sees the application's process it lets go and tells every process, and
    // the application takes its keys.
    host = std::make_unique<SpawnedProgram>(hostProgram.string(), std::vector<std::string>{},
                                            std::vector<std::string>{});
    ASSERT_TRUE(waitUntil([&] {
        env.scheduler.advance(10ms);
        return deck().registered().count(7) > 0;
    }));
    controlCommand(XK_j);
    awaitPanel(true);
    EXPECT_TRUE(user.viewableWindow("Schnellstarter", ::getpid()));
    controlCommand(XK_j);
    awaitPanel(false);

    // The application ends, its connection with it: the companion hears of it and tells every
    // process.
    stopApp();
    hotKeys.reset();
    // What the application posted on its way out has come back before the companion's broadcast
    // is awaited: one sender's notifications arrive in order.
    bool marked = false;
    const auto mark = notifications->observe("x11test.mark", hostID, [&] { marked = true; });
    notifications->post("x11test.mark", hostID);
    ASSERT_TRUE(waitUntil([&] { return marked; }));
    int broadcasts = 0;
    const auto heard =
        notifications->observe(QuickDeckMenuBar::settingsChanged, hostID, [&] { ++broadcasts; });
    host.reset();
    ASSERT_TRUE(waitUntil([&] { return broadcasts > 0; }));
    // It takes them back on its own broadcast as well, letting go for a moment: a press in that
    // moment reaches nobody, so the bound slot's key, which shows the panel every time, is pressed
    // until the companion's panel says that no DAW runs.
    EXPECT_TRUE(waitUntil([&] {
        if (user.viewableWindow("Schnellsuche", companion->pid()))
            return true;
        controlCommand(XK_2);
        return false;
    }));
}

} // namespace
} // namespace qel::test
