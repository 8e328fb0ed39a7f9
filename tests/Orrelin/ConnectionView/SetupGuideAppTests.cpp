// The setup guide of the settings tab "DAW & iLok" through the application as `main` assembles it:
// every DAW's guide with its pending permission steps at the narrowest and a wide width (saved for
// review), the ways into it (an insert message, the new-DAW notice), and the connection panels
// running their bridge's real connection against its stand-in DAW.

#include "../Bridges/Cubase/CubaseHarness.h"
#include "../Bridges/FLStudio/FLStudioWorld.h"
#include "../Bridges/Live/LiveHarness.h"
#include "../Insert/AppInsertTesting.h"
#include "Orrelin/App/LibraryWindow.h"
#include "Orrelin/Bridges/Cubase/CubaseConnectionView.h"
#include "Orrelin/Bridges/FLStudio/FLStudioConnectionView.h"
#include "Orrelin/Bridges/Live/AbletonConnectionView.h"
#include "Orrelin/Bridges/Live/AbletonMessages.h"
#include "Orrelin/Bridges/Reaper/ReaperConnection.h"
#include "Orrelin/Bridges/Reaper/ReaperConnectionView.h"
#include "Orrelin/ConnectionView/ConnectionView.h"
#include "Orrelin/ConnectionView/GuideIllustration.h"
#include "Orrelin/InsertFeedback/AccessibilityGuideView.h"
#include "Orrelin/InsertFeedback/AccessibilityGuideWindow.h"
#include "Orrelin/InsertFeedback/DAWInsertBanner.h"
#include "Orrelin/MainWindow/Content/ContentView.h"
#include "Orrelin/MainWindow/Setup/DAWSetupNoticeView.h"
#include "Orrelin/MainWindow/Window/MainWindowFrame.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Platform/Linux/SystemClock.h"
#include "Platform/Linux/SystemProcesses.h"
#include "PluginCore/Support/Files.h"

#include <QAction>
#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <csignal>
#include <cstdio>
#include <fstream>

namespace qel::test {
namespace {

namespace fs = std::filesystem;
using Action = DAWGuideStep::Action;

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

QPushButton* buttonTitled(QWidget& root, const QString& title) {
    for (auto* button : root.findChildren<QPushButton*>())
        if (button->text() == title && button->isVisibleTo(&root))
            return button;
    return nullptr;
}

class SetupGuideAppTest : public AppInsertTest {
protected:
    ~SetupGuideAppTest() override { stopApp(); }

    ConnectionView* findGuide() {
        auto* widget = app->libraryWindow()->findChild<QWidget*>(QStringLiteral("ConnectionView"));
        return dynamic_cast<ConnectionView*>(widget);
    }

    ContentView& openLibrary() {
        app->openWindow(AppWindows::mainID);
        QCoreApplication::processEvents();
        return *qobject_cast<ContentView*>(app->libraryWindow()->content());
    }

    // The settings tool on the tab "DAW & iLok", showing the DAW's guide from its first step.
    ConnectionView& openGuide(DAWTarget target) {
        openLibrary();
        app->store().requests().setSetupGuideRequest(SetupGuideRequest{Uuid::random(), target});
        QCoreApplication::processEvents();
        auto* guide = findGuide();
        EXPECT_NE(guide, nullptr);
        return *guide;
    }

    // Lays the window out at this width and returns the guide's whole page.
    QWidget& pageAt(ConnectionView& guide, int width) {
        app->libraryWindow()->resize(width, 900);
        QCoreApplication::processEvents();
        auto* page = guide.scrollArea()->widget();
        // Panels that rearrange their buttons on a resize ask for another pass.
        for (int pass = 0; pass < 3; ++pass) {
            page->layout()->activate();
            QCoreApplication::processEvents();
        }
        return *page;
    }

    // Ableton Live installed and running, then the application.
    void startWithLiveRunning(HarnessClock& clock) {
        const fs::path liveBundle = env.home / "Applications/Ableton Live 12 Suite.app";
        env.home.write("Applications/Ableton Live 12 Suite.app/Contents/Info.plist",
                       "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleShortVersionString"
                       "</key><string>12.4.1</string></dict></plist>");
        env.simulated.workspace.start(daw::bundleID(DAWTarget::ableton), "Live", false, liveBundle.string());
        startApp(clock);
    }

    static Plugin proVerb() {
        Plugin plugin;
        plugin.name = "Pro Verb";
        plugin.manufacturer = "Acme Audio";
        plugin.id = Plugin::identity(plugin.name, plugin.manufacturer);
        plugin.installations.emplace_back("/Library/Audio/Plug-Ins/VST3/Pro Verb.vst3", PluginFormat::vst3,
                                          "1.0", "com.acme.verb", std::vector<std::string>{"arm64"});
        return plugin;
    }

    bool clickAndWait(QPushButton* button, const std::function<bool()>& done) {
        EXPECT_NE(button, nullptr);
        if (!button)
            return false;
        button->click();
        return waitUntil([&] {
            env.scheduler.advance(std::chrono::milliseconds(10));
            return done();
        });
    }
};

// --- Every DAW's guide with its pending permission steps ---

TEST_F(SetupGuideAppTest, EveryGuideShowsItsPendingStepsWholeAtTheNarrowestAndAWideWidth) {
    env.simulated.permissions.setAccessibility(false);
    env.simulated.permissions.setScreenCapture(false);
    startApp(env.simulated.platform());
    for (const auto target : allDAWTargets) {
        auto& guide = openGuide(target);
        const auto steps = DAWGuideStep::steps(target);
        // The first step and every step about a permission.
        std::vector<std::size_t> shown{0};
        for (std::size_t i = 1; i < steps.size(); ++i)
            if (steps[i].action == Action::accessibility || steps[i].action == Action::screenRecording ||
                steps[i].action == Action::movePermissions)
                shown.push_back(i);
        for (const std::size_t index : shown) {
            guide.goToStep(index);
            for (const int width : {LibraryWindow::minimumContentWidth, 1100}) {
                auto& page = pageAt(guide, width);
                ASSERT_EQ(guide.model().shownStepIndex(), index);
                const auto& step = steps[index];
                QStringList texts{QStringLiteral("DAW einrichten"), q(step.title),
                                  guide.stepMenuButton()->text()};
                for (const auto& paragraph : step.instructions)
                    texts << q(paragraph);
                if (step.action == Action::accessibility || step.action == Action::movePermissions)
                    texts << QStringLiteral("Bedienungshilfen einrichten …");
                if (step.action == Action::screenRecording || step.action == Action::movePermissions)
                    texts << QStringLiteral("Bildschirmaufnahme einrichten …");
                if (!step.images.empty())
                    texts << QStringLiteral("Screenshot vergrössern");
                const QString file = screenshotFolder() + QStringLiteral("/setup-guide-%1-%2-%3.png")
                                                              .arg(q(rawValue(target)))
                                                              .arg(index + 1)
                                                              .arg(width);
                EXPECT_TRUE(saveScreenshot(page, file, texts)) << file.toStdString();
                // The step header stacks only where its row does not fit.
                EXPECT_EQ(guide.stepMenuButton()->parentWidget()->property("stacked").toBool(),
                          width == LibraryWindow::minimumContentWidth)
                    << rawValue(target);
            }
        }
    }
}

TEST_F(SetupGuideAppTest, EveryPictureOfEveryGuideIsInTheBundleAndOpensEnlarged) {
    startApp(env.simulated.platform());
    const QString bundle = Studio::resourceBundleFolder();
    // This build's windows: no red, yellow and green buttons at the title bar's left.
    const auto macButton = [](QColor colour) {
        const int r = colour.red(), g = colour.green(), b = colour.blue();
        return (r > 200 && g < 120 && b < 110) || (r > 200 && g > 160 && b < 90) ||
               (g > 160 && r < 110 && b < 110);
    };
    for (const auto target : allDAWTargets)
        for (const auto& step : DAWGuideStep::steps(target, PrivacyPaneTitles::newer))
            for (const auto& id : step.images) {
                const auto illustration = GuideIllustration::load(id, step.title, bundle);
                ASSERT_TRUE(illustration) << id;
                const QImage& image = illustration->image;
                const int top = image.height() * 34 / 340;
                for (int x = 0; x < image.width() / 6; ++x)
                    ASSERT_FALSE(macButton(image.pixelColor(x, top))) << id << " at " << x;
            }
    EXPECT_FALSE(GuideIllustration::imageURL("../QELAppIcon", bundle));
    EXPECT_EQ(GuideIllustration::previewSize(QSize(800, 600)), QSize(752, 530));
    EXPECT_EQ(GuideIllustration::previewSize(QSize(1440, 875)), QSize(860, 600));
    EXPECT_EQ(GuideIllustration::previewSize(std::nullopt), QSize(860, 600));

    auto& guide = openGuide(DAWTarget::reaper);
    auto* picture = guide.card()->findChild<QPushButton*>(QStringLiteral("illustration"));
    ASSERT_NE(picture, nullptr);
    picture->click();
    QCoreApplication::processEvents();
    ASSERT_NE(guide.preview(), nullptr);
    EXPECT_EQ(guide.preview()->titleLabel()->text(), QStringLiteral("REAPER verbinden"));
    guide.preview()->reject();
    QCoreApplication::processEvents();
    EXPECT_EQ(guide.preview(), nullptr);
}

TEST_F(SetupGuideAppTest, StepsMoveThroughThePendingListAndEndInTheLibrary) {
    env.simulated.permissions.setAccessibility(true);
    env.simulated.permissions.setScreenCapture(false);
    startApp(env.simulated.platform());
    auto& guide = openGuide(DAWTarget::proTools);
    // Accessibility granted: its step is gone, the note says so, the Pro Tools block shows.
    EXPECT_EQ(guide.model().shownStep().title, "Die Inserts im Edit-Fenster anzeigen");
    EXPECT_EQ(guide.stepMenuButton()->text(), QStringLiteral("Schritt 1 / 5"));
    EXPECT_FALSE(guide.backButton()->isEnabled());
    expectTextsShown(*guide.scrollArea()->widget(),
                     {QStringLiteral("Bedienungshilfen bereits freigegeben"),
                      QStringLiteral("Die Freigabe gilt für Vellumo in allen DAWs.")});
    EXPECT_TRUE(guide.proToolsBlock()->isVisibleTo(&guide));
    // The menu's third entry is the screen-recording step.
    ASSERT_EQ(guide.stepMenu()->actions().size(), 5);
    guide.stepMenu()->actions()[2]->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(guide.model().shownStep().action, Action::screenRecording);
    buttonTitled(*guide.card(), QStringLiteral("Bildschirmaufnahme einrichten …"))->click();
    ASSERT_TRUE(app->permissionGuide().shown());
    EXPECT_EQ(*app->permissionGuide().shown(), DAWPermissionGuide::screenRecording);
    // Granted in the meantime: back in the application the step gives way to the next one.
    env.simulated.permissions.setScreenCapture(true);
    guide.refreshPermissions();
    EXPECT_EQ(guide.model().shownStep().title, "AAX-Bilder in Pro Tools aufnehmen");
    guide.nextButton()->click();
    EXPECT_EQ(guide.nextButton()->text(), QStringLiteral("Zur Bibliothek"));
    guide.nextButton()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(app->store().requests().workspaceTool());
    app->permissionGuide().close();
}

// Nothing on this desktop to sit beside: the permission guide and the health window open in the
// middle of the screen that shows the library window, not in one of its corners.
TEST_F(SetupGuideAppTest, ThePermissionGuideAndTheHealthWindowOpenCentredOnTheLibrarysScreen) {
    startApp(env.simulated.platform());
    app->openWindow(AppWindows::mainID);
    QCoreApplication::processEvents();
    ASSERT_NE(app->libraryWindow()->screen(), nullptr);
    const QRect area = app->libraryWindow()->screen()->availableGeometry();
    // Centred along each side that fits on the screen; one that does not begins at its edge.
    const auto centredIn = [&](const QWidget& window) {
        const QRect frame = window.frameGeometry();
        const auto along = [](int start, int length, int areaStart, int areaLength) {
            if (length > areaLength)
                return start == areaStart;
            // The window manager's frame is not known before the window is shown.
            return std::abs((start + length / 2) - (areaStart + areaLength / 2)) <= 8;
        };
        return along(frame.x(), frame.width(), area.x(), area.width()) &&
               along(frame.y(), frame.height(), area.y(), area.height());
    };
    app->permissionGuide().show(DAWPermissionGuide::accessibility, true);
    QCoreApplication::processEvents();
    const auto where = [&](const QWidget& window) {
        QString text;
        QDebug(&text) << window.frameGeometry() << area;
        return text.toStdString();
    };
    EXPECT_TRUE(centredIn(*app->permissionGuide().panel())) << where(*app->permissionGuide().panel());
    app->permissionGuide().close();
    app->openWindow(AppWindows::libraryHealthID);
    QCoreApplication::processEvents();
    ASSERT_NE(app->libraryHealthWindow(), nullptr);
    EXPECT_TRUE(centredIn(*app->libraryHealthWindow())) << where(*app->libraryHealthWindow());
    app->libraryHealthWindow()->close();
}

TEST_F(SetupGuideAppTest, ThePermissionGuideShowsThePathItsDemonstrationAndItsGrant) {
    env.simulated.permissions.setAccessibility(false);
    startApp(env.simulated.platform());
    app->permissionGuide().show(DAWPermissionGuide::accessibility, true);
    auto* view = app->permissionGuide().view();
    ASSERT_NE(view, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(app->permissionGuide().panel()->windowTitle(), QStringLiteral("DAW-Verbindung freigeben"));
    // No settings pane to open here: the path and what this desktop means instead.
    EXPECT_EQ(view->settingsButton(), nullptr);
    const AccessibilityGuideModel& model = view->model();
    expectTextsShown(
        *view->findChild<QWidget*>(QStringLiteral("guideContent")),
        {QStringLiteral("DAW-Steuerung freigeben"), QStringLiteral("Freigabe noch nicht erkannt"),
         QStringLiteral("Datenschutz & Sicherheit → Bedienungshilfen"), q(model.instruction()),
         q(model.manualPath()), q(model.desktopNote()), QStringLiteral("Status prüfen"),
         QStringLiteral("Dieses App-Symbol ziehen"), QStringLiteral("Hinzufügen, dann einschalten")});
    EXPECT_TRUE(saveScreenshot(*app->permissionGuide().panel(),
                               screenshotFolder() + QStringLiteral("/permission-guide-accessibility.png")));
    // The demonstration runs: after the rest and the move the icon shows as dropped.
    env.scheduler.advance(std::chrono::milliseconds(2300));
    EXPECT_TRUE(view->model().showDrop);
    env.scheduler.advance(std::chrono::milliseconds(1200));
    EXPECT_FALSE(view->model().showDrop);
    view->setReduceMotion(true);
    env.scheduler.advance(std::chrono::seconds(4));
    EXPECT_EQ(view->model().phase, 0);
    EXPECT_FALSE(view->model().showDrop);
    // Granted: within a second the view confirms and offers to close.
    env.simulated.permissions.setAccessibility(true);
    env.scheduler.advance(std::chrono::milliseconds(1100));
    EXPECT_TRUE(view->model().granted);
    EXPECT_EQ(view->statusLabel()->text(), QStringLiteral("DAW-Steuerung ist freigegeben"));
    ASSERT_NE(view->closeButton(), nullptr);
    // The same guide again is brought forward, the other one replaces it.
    QWidget* panel = app->permissionGuide().panel();
    app->permissionGuide().show(DAWPermissionGuide::accessibility, true);
    EXPECT_EQ(app->permissionGuide().panel(), panel);
    app->permissionGuide().show(DAWPermissionGuide::screenRecording, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(app->permissionGuide().panel()->windowTitle(), QStringLiteral("Bildschirmaufnahme freigeben"));
    app->permissionGuide().view()->closeButton()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(app->permissionGuide().shown());
}

TEST_F(SetupGuideAppTest, EachPermissionGuideOpensWhereTheUserLeftIt) {
    startApp(env.simulated.platform());
    app->permissionGuide().show(DAWPermissionGuide::accessibility, true);
    QWidget* panel = app->permissionGuide().panel();
    const QPoint standard = panel->pos();
    const QPoint moved = standard + QPoint(37, 23);
    panel->move(moved);
    ASSERT_TRUE(waitUntil([&] { return panel->pos() == moved; }));
    app->permissionGuide().close();
    QCoreApplication::processEvents();
    EXPECT_EQ(env.settings.value(AccessibilityGuideWindow::autosaveName(DAWPermissionGuide::accessibility))
                  .toPoint(),
              moved);

    // The other permission keeps a place of its own; the first one comes back where it was left.
    app->permissionGuide().show(DAWPermissionGuide::screenRecording, true);
    EXPECT_EQ(app->permissionGuide().panel()->pos(), standard);
    app->permissionGuide().show(DAWPermissionGuide::accessibility, true);
    EXPECT_EQ(app->permissionGuide().panel()->pos(), moved);
    app->permissionGuide().close();
}

// --- The ways into the guide ---

TEST_F(SetupGuideAppTest, AnInsertMessageThatNamesTheGuideOpensItOnThatDAWsPanel) {
    HarnessClock clock;
    startWithLiveRunning(clock);
    auto& content = openLibrary();
    const Plugin plugin = proVerb();
    insertFromCard(plugin, {"Hall"});
    EXPECT_EQ(controller().message(), ableton::connectMessage);
    EXPECT_EQ(controller().progress().setupGuide, DAWTarget::ableton);
    QCoreApplication::processEvents();
    auto* banner = content.findChild<DAWInsertBanner*>();
    ASSERT_NE(banner, nullptr);
    auto* open = banner->findChild<QPushButton*>(QStringLiteral("openSetupGuide"));
    ASSERT_NE(open, nullptr);
    open->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(app->store().requests().workspaceTool(), WorkspaceTool::settings);
    auto* guide = findGuide();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->model().selectedDAW(), DAWTarget::ableton);
    EXPECT_EQ(guide->model().shownStepIndex(), 0u);
    EXPECT_NE(dynamic_cast<AbletonConnectionView*>(guide->connectionPanel()), nullptr);

    // A message that names no setup offers no way there.
    controller().dismissFeedback();
    Plugin aax = plugin;
    aax.installations.clear();
    aax.installations.emplace_back("/Library/Application Support/Avid/Audio/Plug-Ins/Pro Verb.aaxplugin",
                                   PluginFormat::aax, "1.0", "com.acme.verb",
                                   std::vector<std::string>{"arm64"});
    insertFromCard(aax, {"Hall"});
    EXPECT_FALSE(controller().progress().setupGuide);
}

// What the last run reported stays with it: the next start opens on a library without a banner,
// though the DAW that the message was about still runs.
TEST_F(SetupGuideAppTest, AnInsertMessageDoesNotComeBackAtTheNextStart) {
    HarnessClock clock;
    startWithLiveRunning(clock);
    auto& content = openLibrary();
    const Plugin plugin = proVerb();
    insertFromCard(plugin, {"Hall"});
    QCoreApplication::processEvents();
    const auto bannerShown = [](ContentView& view) {
        const auto banners = view.findChildren<DAWInsertBanner*>();
        return std::any_of(banners.begin(), banners.end(),
                           [&](DAWInsertBanner* banner) { return banner->isVisibleTo(&view); });
    };
    ASSERT_TRUE(bannerShown(content));

    stopApp();
    startApp(clock);
    auto& again = openLibrary();
    EXPECT_FALSE(controller().progress().message.has_value() && !controller().progress().message->empty());
    EXPECT_FALSE(bannerShown(again));
}

TEST_F(SetupGuideAppTest, TheNewDAWNoticeAppearsOnceForANewlyInstalledDAW) {
    startApp(env.simulated.platform());
    auto& content = openLibrary();
    EXPECT_EQ(content.frame().setupNotice(), nullptr);
    // Bitwig Studio is installed while the application runs; it comes back to the front.
    env.simulated.applicationLocator.add(daw::bundleID(DAWTarget::bitwig),
                                         env.home / "Applications/Bitwig Studio.app");
    content.model().becameActive();
    QCoreApplication::processEvents();
    auto* notice = content.frame().setupNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->titleLabel()->text(), QStringLiteral("DAW auf diesem Computer erkannt"));
    EXPECT_EQ(notice->hostsLabel()->text(), QStringLiteral("Bitwig Studio"));
    // "DAW einrichten" opens its guide on the setup tab and marks it seen.
    notice->setupButton()->click();
    QCoreApplication::processEvents();
    auto* guide = findGuide();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->model().selectedDAW(), DAWTarget::bitwig);
    EXPECT_EQ(guide->model().pickerCaption(), "Auf diesem Computer erkannt");
    EXPECT_EQ(env.settings.value(QStringLiteral("seenDAWSetupIDs")).toString(), QStringLiteral("bitwig"));
    // Back in the library, and at later activations and launches, it stays away.
    content.model().backToSearch();
    content.model().becameActive();
    QCoreApplication::processEvents();
    EXPECT_EQ(content.frame().setupNotice(), nullptr);
    stopApp();
    startApp(env.simulated.platform());
    EXPECT_EQ(openLibrary().frame().setupNotice(), nullptr);
}

TEST_F(SetupGuideAppTest, TheMenuItemOpensTheGuideOnTheRunningThenTheInstalledDAWElseReaper) {
    startApp(env.simulated.platform());
    openLibrary();
    auto connect = [this] {
        QAction* item = app->menuBar()->action(QString::fromUtf8("DAW verbinden …"));
        EXPECT_NE(item, nullptr);
        if (item)
            item->trigger();
        QCoreApplication::processEvents();
        auto* guide = findGuide();
        EXPECT_NE(guide, nullptr);
        return guide ? std::optional(guide->model().selectedDAW()) : std::nullopt;
    };
    // Nothing on this computer: the guide of the DAW that needs only its script.
    EXPECT_EQ(connect(), DAWTarget::reaper);
    EXPECT_EQ(app->store().requests().workspaceTool(), WorkspaceTool::settings);
    app->store().requests().setWorkspaceTool(std::nullopt);
    QCoreApplication::processEvents();

    // Installed, then also running (a DAW that comes later in the picker): the running one wins.
    env.simulated.applicationLocator.add(daw::bundleID(DAWTarget::bitwig),
                                         env.home / "Applications/Bitwig Studio.app");
    stopApp();
    startApp(env.simulated.platform());
    openLibrary().model().becameActive();
    QCoreApplication::processEvents();
    EXPECT_EQ(connect(), DAWTarget::bitwig);
    app->store().requests().setWorkspaceTool(std::nullopt);
    QCoreApplication::processEvents();
    env.simulated.workspace.start(daw::bundleID(DAWTarget::mixbus), "Mixbus");
    EXPECT_EQ(connect(), DAWTarget::mixbus);
}

// --- The panels' real connections ---

TEST_F(SetupGuideAppTest, LivesPanelInstallsTheScriptAndSeesLiveAnswer) {
    HarnessClock clock;
    startWithLiveRunning(clock);
    auto& guide = openGuide(DAWTarget::ableton);
    auto* panel = dynamic_cast<AbletonConnectionView*>(guide.connectionPanel());
    ASSERT_NE(panel, nullptr);
    panel->connectButton()->click();
    EXPECT_EQ(panel->messageLabel()->text(), QString::fromUtf8(AbletonConnectionModel::installedText));
    const fs::path scripts = env.home / "Music/Ableton/User Library/Remote Scripts";
    ASSERT_TRUE(fs::is_regular_file(scripts / "QEL_Orrelin/bridge.py"));
    // Live restarted with the script chosen: the next step keeps the same panel and its message.
    const std::string scenario = R"({"tracks":[{"name":"Vocals","devices":[]}],"selected_device":null,)"
                                 R"("plugins":[]})";
    auto harness = startLiveHarness(clock, scripts, env.home.write("scenario.json", scenario));
    guide.nextButton()->click();
    EXPECT_EQ(guide.connectionPanel(), panel);
    panel->checkButton()->click();
    auto& page = pageAt(guide, 900);
    expectTextsShown(page, {QString::fromUtf8(AbletonConnectionModel::connectedText)});
    EXPECT_TRUE(page.grab().save(screenshotFolder() + QStringLiteral("/setup-guide-ableton-connected.png")));
    clock.harness = nullptr;
    stopLiveHarness(*harness);
}

TEST_F(SetupGuideAppTest, ReapersPanelStartsTheBridgeScriptInTheRunningReaper) {
    platform::linux_impl::SystemClock clock;
    platform::linux_impl::SystemProcesses processes{clock};
    const fs::path control = env.home / "control";
    ScopedEnvironment controlVariable("QEL_FAKE_REAPER", control.string());
    fs::create_directories(control);
    const fs::path bundle = env.home / "Applications/REAPER.app";
    fs::create_directories(bundle / "Contents/MacOS");
    const fs::path executable = bundle / "Contents/MacOS/REAPER";
    std::ofstream(executable) << "#!/usr/bin/lua5.4\n" << readFile(QEL_REAPER_HARNESS);
    fs::permissions(executable, fs::perms::owner_all);
    files::writeAtomically(control / "scenario.lua",
                           "vox = add_track { name = \"Vox\" }\nselect_only(vox)\n");
    platform::SpawnOptions options;
    options.outputLimit = 1 << 16;
    auto reaper = processes.spawn({executable.string()}, {}, options);
    ASSERT_TRUE(reaper);
    ASSERT_TRUE(waitUntil([&] { return fs::exists(control / "running.pid"); }));
    platform::RunningApp reaperApp;
    reaperApp.pid = std::stoi(readFile(control / "running.pid"));
    reaperApp.bundleID = daw::bundleID(DAWTarget::reaper);
    reaperApp.name = "REAPER";
    reaperApp.bundlePath = bundle.string();
    reaperApp.executable = executable.string();
    env.simulated.workspace.start(reaperApp);
    startApp(clock, {.processes = &processes});

    auto& guide = openGuide(DAWTarget::reaper);
    auto* panel = dynamic_cast<ReaperConnectionView*>(guide.connectionPanel());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(clickAndWait(panel->button(), [&] { return !panel->model().busy; }));
    EXPECT_EQ(panel->model().message, "REAPER ist verbunden. Du kannst jetzt Audioeffekte einsetzen.");
    auto& page = pageAt(guide, 900);
    expectTextsShown(page, {q(panel->model().message)});
    EXPECT_TRUE(page.grab().save(screenshotFolder() + QStringLiteral("/setup-guide-reaper-connected.png")));
    stopApp();
    reaper->kill(SIGKILL);
    reaper->wait(clock.now() + std::chrono::seconds(10));
}

TEST_F(SetupGuideAppTest, CubasesPanelOpensThePortsAndSeesTheScriptAnswer) {
    JackServer server;
    ASSERT_TRUE(server.started()) << server.log();
    platform::linux_impl::JackMidiPorts ports{server.name()};
    CubaseHarnessClock clock;
    const auto plist = env.home.write("Applications/Cubase.app/Contents/Info.plist",
                                      "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>"
                                      "<key>CFBundleShortVersionString</key><string>16.0.20</string>"
                                      "</dict></plist>\n");
    env.simulated.workspace.start(daw::bundleID(DAWTarget::cubase), "Cubase", false,
                                  plist.parent_path().parent_path().string());
    startApp(clock, {.midiPorts = &ports});
    auto& guide = openGuide(DAWTarget::cubase);
    auto* panel = dynamic_cast<CubaseConnectionView*>(guide.connectionPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->connectButton()->text(), QStringLiteral("Cubase verbinden"));
    ASSERT_TRUE(clickAndWait(panel->connectButton(), [&] { return !panel->model().attempt; }));
    // The ports stand and the script is installed; Cubase has not loaded it yet.
    EXPECT_EQ(
        panel->model().message,
        "Die MIDI-Ports sind bereit. Lade die MIDI Remote-Skripte in Cubase neu und prüfe die Verbindung.");
    auto* connection = connections().cubase.get();
    ASSERT_TRUE(fs::is_regular_file(connection->installedScript()));
    // Cubase loads the installed script (node against the fake MIDI Remote API, over the relay).
    const auto file =
        env.home.write("scenario.json",
                       R"({"host_version":"16.0.20","channels":[{"name":"Vocals","uid":"T-1","inserts":[]}],)"
                       R"("plugins":[]})");
    char start[64];
    std::snprintf(start, sizeof start, "%.6f", clock.wallSeconds());
    auto harness = std::make_unique<LineChild>(
        "/usr/bin/node", std::vector<std::string>{QEL_CUBASE_HARNESS, connection->installedScript().string(),
                                                  file.string(), start, QEL_MIDI_RELAY, server.name(),
                                                  connection->configuration().portName()});
    ASSERT_EQ(harness->readLine(), "ready");
    clock.connection = connection;
    clock.harness = harness.get();
    clock.sync();
    // The next step checks with the same panel.
    guide.nextButton()->click();
    EXPECT_EQ(guide.connectionPanel(), panel);
    panel->checkButton()->click();
    EXPECT_EQ(panel->model().message, "Cubase ist verbunden.");
    auto& page = pageAt(guide, 900);
    expectTextsShown(page, {QStringLiteral("Cubase ist verbunden."),
                            q(*ConnectionViewModel::desktopRequirement(DAWTarget::cubase))});
    EXPECT_TRUE(page.grab().save(screenshotFolder() + QStringLiteral("/setup-guide-cubase-connected.png")));
    clock.harness = nullptr;
    clock.connection = nullptr;
    stopApp();
    harness->writeLine("quit");
    harness->readLine(std::chrono::seconds(5));
    harness->wait(std::chrono::seconds(5));
}

TEST_F(SetupGuideAppTest, FLStudiosPanelStartsTheConnectionAndSeesTheScriptsFeedback) {
    FLWorld world;
    ASSERT_TRUE(world.server.started()) << world.server.log();
    startApp(world.clock, {.midiPorts = world.ports.get(), .workspace = &world.workspace});
    auto& guide = openGuide(DAWTarget::flStudio);
    // Accessibility is granted in the simulation: the guide starts at the connection.
    EXPECT_EQ(guide.model().shownStepIndex(), 1u);
    auto* panel = dynamic_cast<FLStudioConnectionView*>(guide.connectionPanel());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(clickAndWait(panel->startButton(), [&] { return !panel->model().starting(); }));
    EXPECT_EQ(panel->model().message(), FLStudioConnectionModel::portsReadyText);
    // FL Studio runs the controller script on the port the application opened.
    world.startFL({"Fruity Limiter"});
    guide.goToStep(3);
    EXPECT_EQ(guide.connectionPanel(), panel);
    panel->checkButton()->click();
    EXPECT_EQ(panel->model().message(), FLStudioConnectionModel::connectedText);
    auto& page = pageAt(guide, 900);
    expectTextsShown(page, {QString::fromUtf8(FLStudioConnectionModel::connectedText)});
    EXPECT_TRUE(page.grab().save(screenshotFolder() + QStringLiteral("/setup-guide-flstudio-connected.png")));
    stopApp();
}

} // namespace
} // namespace qel::test

namespace qel::test {
namespace {

TEST_F(SetupGuideAppTest, OnTheX11DesktopMixbusIsSetUpAsItsLinuxBuildWithoutAPermissionStep) {
    env.simulated.permissions.setAccessibility(false);
    env.simulated.permissions.setWindowTitlesNeedAccessibility(false);
    startApp(env.simulated.platform());
    auto& guide = openGuide(DAWTarget::mixbus);
    EXPECT_EQ(guide.model().shownStep().title, "Die Vellumo-Brücke in Mixbus einschalten");
    EXPECT_EQ(guide.stepMenuButton()->text(), QStringLiteral("Schritt 1 / 2"));
    bool linuxFolder = false;
    for (auto* label : guide.card()->findChildren<QLabel*>(QStringLiteral("stepInstruction")))
        linuxFolder = linuxFolder ||
                      label->text().contains(QStringLiteral("~/.config/mixbus&lt;N&gt;/scripts")) ||
                      label->text().contains(QStringLiteral("~/.config/mixbus<N>/scripts"));
    EXPECT_TRUE(linuxFolder);
}

} // namespace
} // namespace qel::test
