// The gesture's screen checks against the simulated MixConsole, without the DAW-side script.
#include "Orrelin/Bridges/Cubase/SteinbergInsertGesture.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "support/SimulatedClock.h"
#include "support/SimulatedPermissions.h"
#include "support/SimulatedWorkspace.h"
#include "support/TempDir.h"
#include "support/cubase/CubaseFixtures.h"
#include "support/cubase/SimulatedMixConsole.h"
#include "support/sim/SimulatedTextRecognizer.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
using platform::Rect;
using platform::WindowInfo;
using K = DAWInsertError::Kind;
using Reading = SteinbergScreenReading;

namespace {

// Cubase (or Nuendo) of this version showing "Bass DI" with FX 0 and FX 1 in its MixConsole.
struct Screen {
    explicit Screen(const std::string& bundleID = "com.steinberg.cubase16",
                    const std::string& version = "16.0.20",
                    std::vector<std::string> inserts = {"FX 0", "FX 1"}) {
        const auto plist = dir.write("Cubase.app/Contents/Info.plist",
                                     "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>"
                                     "<key>CFBundleShortVersionString</key><string>" +
                                         version + "</string></dict></plist>\n");
        pid = workspace.start(bundleID, "Cubase", true, plist.parent_path().parent_path().string());
        console = std::make_unique<SimulatedMixConsole>(scene, workspace, pid, bundleID, "Bass DI", inserts,
                                                        [](const std::string&) {});
    }

    SteinbergInsertGesture gesture() {
        return SteinbergInsertGesture(SteinbergScreen{scene, &recognizer, permissions, workspace, clock});
    }
    SteinbergInsertGesture::Mixer mixer() {
        return gesture().locateMixer(pid, DAWTarget::cubase, mixConsole({0, 1}), 1, 2);
    }
    // The window list with one entry put in front of everything.
    std::vector<WindowInfo> withInFront(WindowInfo entry) {
        auto list = *scene.onScreenWindows();
        list.insert(list.begin(), entry);
        return list;
    }

    TempDir dir;
    SimulatedClock clock;
    SimulatedWorkspace workspace;
    sim::VirtualTime time;
    sim::SimulatedUiScene scene{time};
    sim::SimulatedTextRecognizer recognizer;
    SimulatedPermissions permissions{clock};
    platform::Pid pid = 0;
    std::unique_ptr<SimulatedMixConsole> console;
};

} // namespace

TEST(SteinbergInsertGesture, LocatesTheOneMixConsoleOfTheRightDAWAndVersion) {
    {
        Screen screen;
        const auto mixer = screen.mixer();
        EXPECT_EQ(mixer.title, "MixConsole - Projekt 1");
        EXPECT_EQ(mixer.frame, SimulatedMixConsole::frame);
        EXPECT_EQ(mixer.windowID, screen.console->window());
        // The hole must follow the source directly and be free; the source must hold a plug-in.
        EXPECT_EQ(thrownKind([&] {
                      screen.gesture().locateMixer(screen.pid, DAWTarget::cubase, mixConsole({0, 1}), 1, 3);
                  }),
                  K::changed);
        EXPECT_EQ(thrownKind([&] {
                      screen.gesture().locateMixer(screen.pid, DAWTarget::cubase, mixConsole({0, 1}), 0, 1);
                  }),
                  K::changed);
        screen.permissions.setScreenCapture(false);
        EXPECT_EQ(thrownText([&] { screen.mixer(); }), Reading::permissionMessage);
        screen.permissions.setScreenCapture(true);
        screen.scene.builder(screen.console->windowElement()).frame({100, 80, 600, 239});
        EXPECT_EQ(thrownText([&] { screen.mixer(); }), Reading::readingMessage);
    }
    for (const auto& [bundleID, version, target] :
         {std::tuple{"com.steinberg.cubase16", "15.0.10", DAWTarget::cubase},
          {"com.steinberg.nuendo15", "16.0.1", DAWTarget::nuendo}}) {
        Screen screen(bundleID, version);
        EXPECT_EQ(thrownKind([&] {
                      screen.gesture().locateMixer(screen.pid, target, mixConsole({0, 1}), 1, 2);
                  }),
                  K::changed)
            << bundleID << " " << version;
    }
}

TEST(SteinbergInsertGesture, TheWindowCheckExcusesOnlyInvisibleSystemAndDragWindows) {
    Screen screen;
    const auto dock = screen.workspace.start("com.apple.dock", "Dock");
    const auto mixer = screen.mixer();
    const Rect row{20, 100, 60, 18}; // local
    const Rect overRow{130, 185, 30, 10};
    struct Case {
        const char* what;
        WindowInfo inFront;
        std::set<std::uint32_t> dragSurfaces;
        std::string error; // empty: passes
    };
    const Case cases[] = {
        {"alpha 0.01", {9001, 4242, "X", "x", 0, 0.01, overRow}, {}, ""},
        {"alpha 0.02",
         {9001, 4242, "X", "x", 0, 0.02, overRow},
         {},
         SteinbergInsertGesture::occlusionMessage},
        {"the Dock over all of it", {9001, dock, "Dock", "", 20, 1, {0, 0, 1600, 1000}}, {}, ""},
        {"the Dock over a part",
         {9001, dock, "Dock", "", 20, 1, {0, 150, 1600, 100}},
         {},
         SteinbergInsertGesture::occlusionMessage},
        {"the drag image", {9001, screen.pid, "Cubase", "", 500, 1, {0, 0, 1600, 1000}}, {9001}, ""},
        {"another drag image",
         {9002, screen.pid, "Cubase", "", 500, 1, {0, 0, 1600, 1000}},
         {9001},
         SteinbergInsertGesture::occlusionMessage},
    };
    for (const auto& c : cases) {
        const auto text = thrownText(
            [&] { screen.gesture().check(mixer, row, c.dragSurfaces, screen.withInFront(c.inFront)); });
        EXPECT_EQ(text, c.error) << c.what;
    }
    EXPECT_EQ(thrownText([&] {
                  screen.gesture().check(mixer, Rect{590, 100, 11, 10});
              }),
              Reading::readingMessage);
    screen.scene.moveWindow(screen.console->window(), {101, 80});
    EXPECT_EQ(thrownKind([&] { screen.gesture().check(mixer); }), K::changed);
}

TEST(SteinbergInsertGesture, TheWindowCheckRefusesAnOpenMenuOfTheDAWItself) {
    Screen screen;
    const auto mixer = screen.mixer();
    auto menu = sim::AppBuilder(screen.scene, screen.pid).menu({110, 140, 200, 100});
    menu.menuItem("Bypass").frame({110, 140, 200, 20});
    screen.scene.openMenu(menu.windowNumber());
    // The menu lies over the row, but its window is the DAW's: only the hit test sees it.
    const auto list = *screen.scene.onScreenWindows();
    std::vector<WindowInfo> withoutMenu(list.begin() + 1, list.end());
    EXPECT_EQ(thrownKind([&] {
                  screen.gesture().check(mixer, Rect{20, 55, 60, 20}, {}, withoutMenu);
              }),
              K::changed);
}

TEST(SteinbergInsertGesture, ConfirmsTheFreeRowOnlyOnTheExpectedFaderSide) {
    Screen screen;
    screen.console->setPostFrom(2);
    auto gesture = screen.gesture();
    const auto mixer = screen.mixer();
    const auto grid = gesture.grid(gesture.capture(mixer), mixConsole({0, 1}), 1, 2);
    EXPECT_NO_THROW(gesture.confirmHole(mixer, grid, 2, SteinbergSide::post));
    EXPECT_EQ(thrownText([&] { gesture.confirmHole(mixer, grid, 2, SteinbergSide::pre); }),
              "Der freie Platz 3 liegt nicht nachweislich auf derselben Faderseite wie sein Vorgänger.");
    screen.scene.holdModifiers(platform::ModifierFlag::shift);
    const auto before = screen.scene.pointer();
    EXPECT_EQ(thrownKind([&] { gesture.confirmHole(mixer, grid, 2, SteinbergSide::post); }), K::changed);
    EXPECT_EQ(screen.scene.pointer(), before);
}

TEST(SteinbergInsertGesture, ReadsTheSideFromTheContextMenuAndClosesIt) {
    Screen screen;
    screen.console->setPostFrom(1);
    auto gesture = screen.gesture();
    const auto mixer = screen.mixer();
    const auto grid = gesture.grid(gesture.capture(mixer), mixConsole({0, 1}), 1, 2);
    const platform::Point drag{mixer.frame.x + grid.dragAnchor().x, mixer.frame.y + grid.dragAnchor().y};
    EXPECT_EQ(gesture.sourceSide(mixer, drag, "FX 1"), SteinbergSide::post);
    EXPECT_FALSE(screen.scene.topMenu());
    EXPECT_EQ(thrownText([&] { gesture.confirmSourceCaption(mixer, drag, "FX 1"); }), "");
    screen.console->disableTooltips();
    gesture.confirmHole(mixer, grid, 2, SteinbergSide::post);
    EXPECT_EQ(
        thrownText([&] { gesture.confirmSourceCaption(mixer, drag, "FX 1"); }),
        "Die MixConsole hat den Namen des Effekts am Ziehpunkt nicht bestätigt. Aktiviere bei Bedarf die "
        "Tooltips in den Programmeinstellungen.");
}

TEST(SteinbergInsertGesture, AHeldDragStaysWithinItsTolerance) {
    Screen screen;
    auto gesture = screen.gesture();
    const auto mixer = screen.mixer();
    const Rect area{20, 75, 60, 40};
    const platform::Point at{180, 185};
    const auto heldAt = [&](platform::Point p) {
        screen.scene.post({platform::MouseEvent::Kind::moved, platform::MouseButton::left, p});
        return thrownKind(
            [&] { gesture.checkDragging(mixer, at, area, {}, screen.scene.dragChangeCount(), false); });
    };
    EXPECT_EQ(heldAt({182.5, 185}), std::nullopt);
    EXPECT_EQ(heldAt({182.6, 185}), K::changed);
    screen.scene.post({platform::MouseEvent::Kind::down, platform::MouseButton::right, at});
    EXPECT_EQ(heldAt(at), K::changed);
}

TEST(SteinbergInsertGesture, AWindowOverTheMenuOrTheFreeRowStopsTheProbes) {
    Screen screen;
    auto gesture = screen.gesture();
    const auto mixer = screen.mixer();
    const auto grid = gesture.grid(gesture.capture(mixer), mixConsole({0, 1}), 1, 2);
    const platform::Point drag{mixer.frame.x + grid.dragAnchor().x, mixer.frame.y + grid.dragAnchor().y};
    // Over the context menu: the menu is not read, and it is closed again.
    screen.console->onContextMenuOpened = [](SimulatedMixConsole& c) {
        c.coverWith(4242, {150, 200, 60, 20});
    };
    EXPECT_EQ(thrownText([&] { gesture.sourceSide(mixer, drag, "FX 1"); }), Reading::readingMessage);
    EXPECT_FALSE(screen.scene.topMenu());
    // Beside the menu, over the free row: the menu is read, the row is refused.
    screen.console->onContextMenuOpened = [](SimulatedMixConsole& c) {
        c.coverWith(4243, {110, 178, 40, 20});
    };
    EXPECT_EQ(gesture.sourceSide(mixer, drag, "FX 1"), SteinbergSide::pre);
    EXPECT_EQ(thrownText([&] { gesture.confirmHole(mixer, grid, 2, SteinbergSide::pre); }),
              SteinbergInsertGesture::occlusionMessage);
}

TEST(SteinbergInsertGesture, ThePreflightProvesEverySourceOnOneSideOfTheFader) {
    const auto before = mixConsole({0, 1, 2, 3});
    const std::vector<std::string> inserts{"FX 0", "FX 1", "FX 2", "FX 3"};
    {
        Screen screen("com.steinberg.cubase16", "16.0.20", inserts);
        int validations = 0;
        screen.gesture().preflightRun(screen.pid, DAWTarget::cubase, before, {1, 4}, [&] { ++validations; });
        EXPECT_EQ(validations, 5);
        EXPECT_EQ(screen.console->moves(), 0);
        EXPECT_FALSE(screen.scene.topMenu());
    }
    {
        // FX 3 and FX 2 lie behind the fader, FX 1 before it.
        Screen screen("com.steinberg.cubase16", "16.0.20", inserts);
        screen.console->setPostFrom(2);
        EXPECT_EQ(thrownText([&] {
                      screen.gesture().preflightRun(screen.pid, DAWTarget::cubase, before, {1, 4}, [] {});
                  }),
                  "Zwischen Insert 2 und 5 liegt der Fader. Die vorhandenen Effekte behalten ihre Plätze.");
    }
    {
        Screen screen("com.steinberg.cubase16", "16.0.20", inserts);
        int validations = 0;
        const auto count = [&] { ++validations; };
        for (const SlotRange sources : {SlotRange{3, 4}, SlotRange{14, 16}, SlotRange{3, 5}})
            EXPECT_EQ(thrownKind([&] {
                          screen.gesture().preflightRun(screen.pid, DAWTarget::cubase, before, sources,
                                                        count);
                      }),
                      K::changed)
                << sources.lower << "..<" << sources.upper;
        EXPECT_EQ(validations, 0);
        // The callback's own error ends the preflight unchanged.
        EXPECT_EQ(thrownText([&] {
                      screen.gesture().preflightRun(screen.pid, DAWTarget::cubase, before, {1, 4},
                                                    [] { throw DAWInsertError::unavailable("anders"); });
                  }),
                  "anders");
    }
}

TEST(SteinbergInsertGesture, CalibratesOnTheSourceEditorAndClosesItAgain) {
    Screen screen;
    auto gesture = screen.gesture();
    const auto mixer = screen.mixer();
    const auto snapshot = mixConsole({0, 1});
    const auto grid = gesture.grid(gesture.capture(mixer), snapshot, 1, 2);
    const platform::Point body{mixer.frame.x + grid.dragAnchor().x, mixer.frame.y + grid.dragAnchor().y};
    const auto& source = snapshot.slots[1];
    const auto editors = [&] {
        int n = 0;
        const auto list = screen.scene.onScreenWindows().value();
        for (const auto& w : list)
            n += w.name == "Bass DI: Ins. 2 - FX 1";
        return n;
    };

    int confirmed = 0;
    gesture.calibrateEditor(
        mixer, source, "Bass DI", body, [] {},
        [&] {
            EXPECT_EQ(editors(), 1);
            ++confirmed;
        });
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(editors(), 0);

    // A failing confirmation closes the editor and is the result.
    EXPECT_EQ(thrownText([&] {
                  gesture.calibrateEditor(
                      mixer, source, "Bass DI", body, [] {},
                      [] { throw DAWInsertError::unavailable("nicht bestätigt"); });
              }),
              "nicht bestätigt");
    EXPECT_EQ(editors(), 0);

    // An editor of this insert open already: nothing is clicked.
    screen.console->openEditor(1);
    screen.scene.raise(screen.console->window());
    EXPECT_EQ(
        thrownText([&] {
            gesture.calibrateEditor(
                mixer, source, "Bass DI", body, [] {}, [] {});
        }),
        "Schliesse den schon geöffneten Editor von «FX 1», damit Vellumo den Ziehpunkt für genau diesen "
        "Insert bestätigen kann.");
}
