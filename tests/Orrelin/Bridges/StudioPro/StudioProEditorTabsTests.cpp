// Reading the numbered insert tabs of Studio Pro's effect editor from a rendered scene, and the
// checked clicks and drags on them, in virtual time.

#include "Orrelin/Bridges/StudioPro/StudioProEditorTabs.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "support/SimulatedPermissions.h"
#include "support/SimulatedWorkspace.h"
#include "support/sim/SceneBuilder.h"
#include "support/sim/SimulatedTextRecognizer.h"
#include "support/sim/SimulatedUiScene.h"
#include "support/sim/VirtualTime.h"

#include <gtest/gtest.h>

using namespace qel;
using platform::Rect;
using Kind = DAWInsertError::Kind;

namespace {

StudioProSnapshot channel(std::vector<std::string> labels) {
    StudioProSnapshot s;
    s.epoch = 1;
    s.bankCount = 2;
    s.index = 1;
    s.generation = 5;
    s.label = "Vocals";
    s.type = "AudioTrack";
    s.stereo = 1;
    s.selectedCount = 1;
    for (std::size_t i = 0; i < labels.size(); ++i)
        s.slots.push_back({static_cast<std::int64_t>(i), 10, labels[i]});
    return s;
}

struct Editor {
    test::sim::VirtualTime time;
    test::sim::SimulatedUiScene scene{time};
    test::sim::SimulatedTextRecognizer recognizer;
    test::SimulatedPermissions permissions{time};
    test::SimulatedWorkspace workspace;
    StudioProScreen screen{scene, recognizer, permissions, workspace, time};
    platform::Pid pid = workspace.start("com.fender.studioapp", "Studio Pro", true);
    platform::RunningApp app = workspace.running("com.fender.studioapp").front();

    Editor() { scene.app(pid, "com.fender.studioapp", "Studio Pro"); }

    // A window whose tabs are drawn 24 points below its top, 7 points per character.
    test::sim::ElementBuilder window(const std::vector<std::string>& tabs, const std::string& focus,
                                     Rect frame = {200, 150, 900, 300}, std::vector<double> lift = {}) {
        auto w = scene.appFor(pid).window("Vocals · Inserts · " + focus, frame);
        auto strip = scene.builder(w.element()).group();
        double x = frame.x + 12;
        for (std::size_t i = 0; i < tabs.size(); ++i) {
            double width = 7.0 * static_cast<double>(tabs[i].size());
            double dy = i < lift.size() ? lift[i] : 0;
            strip.label(tabs[i], Rect{x, frame.y + 24 + dy, width, 14});
            x += width + 18;
        }
        return w;
    }

    StudioProEditorTabs locate(const StudioProSnapshot& s, std::int64_t active, std::set<std::int64_t> needed,
                               std::optional<std::uint32_t> same = std::nullopt) {
        return StudioProEditorTabs::locate(screen, app, s, active, needed, same);
    }

    std::vector<std::string> input() {
        std::vector<std::string> lines;
        for (const auto& line : scene.transcript().lines())
            if (line.find("] mouse ") != std::string::npos || line.find("] key ") != std::string::npos)
                lines.push_back(line.substr(line.find("] ") + 2));
        return lines;
    }
};

const std::vector<std::string> drawn{"1 - EQ", "2 - Comp", "3 - Delay"};

std::string failure(const std::function<void()>& call) {
    try {
        call();
    } catch (const DAWInsertError& error) {
        return error.what();
    }
    return "(no failure)";
}

} // namespace

TEST(StudioProEditorTabs, ReadsEveryTabIntoGlobalRectangles) {
    Editor e;
    auto w = e.window(drawn, "Comp");
    auto tabs = e.locate(channel({"EQ", "Comp", "Delay"}), 1, {1, 2});
    EXPECT_EQ(tabs.windowID, w.windowNumber());
    EXPECT_EQ(tabs.title, "Vocals · Inserts · Comp");
    EXPECT_EQ(tabs.frame, (Rect{200, 150, 900, 300}));
    ASSERT_EQ(tabs.tabs.size(), 3u);
    // "1 - " is four of the six characters of "1 - EQ": the number, the separator and its spaces.
    EXPECT_NEAR(tabs.tabs[0].x, 212, 0.5);
    EXPECT_NEAR(tabs.tabs[0].width, 28, 0.5);
    EXPECT_NEAR(tabs.tabs[0].y, 174, 0.5);
    EXPECT_NEAR(tabs.tabs[0].height, 14, 0.5);
    EXPECT_NEAR(tabs.tabs[1].x, 212 + 42 + 18, 0.5);
    // The band went to the recogniser prepared: grey, four times the window's width, fast, no correction.
    EXPECT_EQ(e.recognizer.lastRequest().level, platform::TextRequest::Level::fast);
    EXPECT_FALSE(e.recognizer.lastRequest().languageCorrection);
}

TEST(StudioProEditorTabs, OnlyOneFittingWindowOfStudioProCounts) {
    const std::string refused = StudioProEditorTabs::unreadableTabsMessage;
    auto s = channel({"EQ", "Comp", "Delay"});
    {
        Editor e;
        e.window(drawn, "Comp", {200, 150, 179, 300});
        EXPECT_EQ(failure([&] { e.locate(s, 1, {1, 2}); }), refused) << "179 points wide";
    }
    {
        Editor e;
        e.window({"1 - EQ", "2 - Comp"}, "Comp", {200, 150, 180, 60});
        EXPECT_EQ(e.locate(channel({"EQ", "Comp"}), 1, {0, 1}).tabs.size(), 2u) << "180 x 60";
    }
    {
        Editor e;
        e.window(drawn, "Comp", {200, 150, 900, 59});
        EXPECT_EQ(failure([&] { e.locate(s, 1, {1, 2}); }), refused) << "59 points high";
    }
    {
        Editor e;
        e.window(drawn, "Comp");
        e.window(drawn, "Comp", {300, 500, 900, 300});
        EXPECT_EQ(failure([&] { e.locate(s, 1, {1, 2}); }), refused) << "two windows";
    }
    {
        Editor e;
        auto w = e.window(drawn, "EQ");
        EXPECT_EQ(failure([&] { e.locate(s, 1, {1, 2}); }), refused) << "another insert in focus";
        EXPECT_EQ(e.locate(s, 0, {1, 2}, w.windowNumber()).tabs.size(), 3u);
        EXPECT_EQ(failure([&] {
                      e.locate(s, 0, {1, 2}, w.windowNumber() + 1);
                  }),
                  refused)
            << "another window";
        // One insert cannot give two tabs; indices outside the channel are refused before any capture.
        EXPECT_EQ(failure([&] { e.locate(channel({"EQ"}), 0, {0}); }), refused);
        EXPECT_EQ(failure([&] { e.locate(s, 3, {1, 2}); }), refused);
        EXPECT_EQ(failure([&] { e.locate(s, 0, {1, 3}); }), refused);
    }
}

TEST(StudioProEditorTabs, PermissionsAndActivation) {
    auto s = channel({"EQ", "Comp", "Delay"});
    Editor e;
    e.window(drawn, "Comp");
    e.permissions.setAccessibility(false);
    EXPECT_EQ(failure([&] { e.locate(s, 1, {1, 2}); }), DAWInsertError::message(Kind::permission));
    e.permissions.setAccessibility(true);
    e.permissions.setScreenCapture(false);
    EXPECT_EQ(failure([&] {
                  e.locate(s, 1, {1, 2});
              }),
              DAWInsertError::message(Kind::fenderTabScreenRecording));
    e.permissions.setScreenCapture(true);

    auto other = e.workspace.start("com.example.other", "Other", true);
    e.workspace.activationSucceeds = false;
    double before = e.time.seconds();
    EXPECT_EQ(failure([&] { e.locate(s, 1, {1, 2}); }), DAWInsertError::message(Kind::changed));
    EXPECT_NEAR(e.time.seconds() - before, 12 * 0.04, 1e-6);
    e.workspace.activationSucceeds = true;
    EXPECT_EQ(e.locate(s, 1, {1, 2}).tabs.size(), 3u);
    EXPECT_EQ(e.workspace.frontmost(), e.pid);
    (void)other;
}

TEST(StudioProEditorTabs, ABandPassesOnlyWhenEveryTabIsReadOnce) {
    const std::string illegible = StudioProEditorTabs::illegibleMessage;
    auto s = channel({"EQ", "Comp", "Delay"});
    struct Case {
        const char* what;
        std::vector<std::string> tabs;
        std::vector<std::pair<std::string, std::string>> misread;
        std::vector<double> lift;
        bool passes;
    };
    for (const auto& c : std::vector<Case>{
             {"a tab numbered beyond the channel", drawn, {{"3 - Delay", "7 - Delay"}}, {}, false},
             {"one number read twice", drawn, {{"3 - Delay", "2 - Delay"}}, {}, false},
             {"a tab missing", {"1 - EQ", "2 - Comp"}, {}, {}, false},
             {"no label confirmed", {"1 - A", "2 - B", "3 - C"}, {}, {}, false},
             {"one label is enough", {"1 - EQ", "2 - B", "3 - C"}, {}, {}, true},
             {"a label read with a trailing v", {"1 - EQv", "2 - B", "3 - C"}, {}, {}, true},
             {"other separators", {"1: EQ", "2. Comp", "3·Delay"}, {}, {}, true},
             {"a leading zero is no tab number", {"01 - EQ", "2 - Comp", "3 - Delay"}, {}, {}, false},
         }) {
        Editor e;
        for (const auto& [from, to] : c.misread)
            e.recognizer.misread(from, to);
        e.window(c.tabs, "Comp", {200, 150, 900, 300}, c.lift);
        if (c.passes)
            EXPECT_EQ(e.locate(s, 1, {1, 2}).tabs.size(), 3u) << c.what;
        else
            EXPECT_EQ(failure([&] { e.locate(s, 1, {1, 2}); }), illegible) << c.what;
    }
}

TEST(StudioProEditorTabs, NeighbouringTabsStandInOneRowLeftToRight) {
    const std::vector<std::pair<std::int64_t, std::string>> labels{{0, "EQ"}, {1, "Comp"}, {2, "Delay"}};
    struct Case {
        const char* what;
        std::vector<Rect> rects;
        bool passes;
    };
    for (const auto& c : std::vector<Case>{
             {"in a row", {{212, 174, 42, 14}, {272, 174, 56, 14}, {346, 174, 63, 14}}, true},
             {"centres 3 points apart", {{212, 174, 42, 14}, {272, 177, 56, 14}, {346, 174, 63, 14}}, true},
             {"centres 4 points apart", {{212, 174, 42, 14}, {272, 178, 56, 14}, {346, 174, 63, 14}}, false},
             {"tab 3 left of tab 2", {{212, 174, 42, 14}, {400, 174, 56, 14}, {300, 174, 63, 14}}, false},
         }) {
        Editor e;
        auto w = e.scene.appFor(e.pid).window("Vocals · Inserts · Comp", {200, 150, 900, 300});
        auto strip = e.scene.builder(w.element()).group();
        for (std::size_t i = 0; i < c.rects.size(); ++i)
            strip.label(std::to_string(i + 1) + " - " + labels[i].second, c.rects[i]);
        auto picture = e.scene.render(w.windowNumber());
        auto read = [&] {
            return StudioProEditorTabs::recognizeStrip(e.recognizer, picture, 900, 300, 20, 24, labels);
        };
        if (c.passes)
            EXPECT_EQ(read().size(), 3u) << c.what;
        else
            EXPECT_EQ(failure([&] { read(); }), StudioProEditorTabs::illegibleMessage) << c.what;
    }
}

TEST(StudioProEditorTabs, TheBandIsStretchedToTheFullGreyRange) {
    platform::Image picture(3, 2);
    picture.fill({0, 0, 3, 2}, {120, 120, 120, 255});
    picture.setPixel(0, 0, {100, 100, 100, 255});
    picture.setPixel(2, 1, {150, 150, 150, 255});
    picture.annotate({"1 - EQ", {0, 0, 3, 1}, 1.0f});
    auto band = StudioProEditorTabs::prepareBand(picture);
    ASSERT_EQ(band.width(), 12);
    ASSERT_EQ(band.height(), 8);
    EXPECT_EQ(band.pixel(0, 0), (platform::Rgba{0, 0, 0, 255}));
    EXPECT_EQ(band.pixel(11, 7), (platform::Rgba{255, 255, 255, 255}));
    // (120 - 100) * 255 / 50, in integers.
    EXPECT_EQ(band.pixel(5, 0).r, 102);
    ASSERT_EQ(band.annotations().size(), 1u);
    EXPECT_EQ(band.annotations()[0].rect, (Rect{0, 0, 12, 4}));
    // A flat picture stays as it is.
    platform::Image flat(2, 2);
    flat.fill({0, 0, 2, 2}, {80, 80, 80, 255});
    EXPECT_EQ(StudioProEditorTabs::prepareBand(flat).pixel(1, 1).r, 80);
}

TEST(StudioProEditorTabs, ClicksAndDragsAreCheckedAndCleanedUp) {
    auto s = channel({"EQ", "Comp", "Delay"});
    Editor e;
    e.window(drawn, "Comp");
    auto tabs = e.locate(s, 1, {1, 2});
    auto from = tabs.tabs[2].center();
    auto to = tabs.tabs[1].center();

    e.scene.transcript().clear();
    tabs.gesture(e.screen, from, std::nullopt, e.app);
    auto click = e.input();
    ASSERT_EQ(click.size(), 3u);
    EXPECT_EQ(click[0].rfind("mouse moved", 0), 0u);
    EXPECT_EQ(click[1].rfind("mouse down", 0), 0u);
    EXPECT_EQ(click[2].rfind("mouse up", 0), 0u);

    e.scene.transcript().clear();
    double started = e.time.seconds();
    tabs.gesture(e.screen, from, to, e.app);
    auto drag = e.input();
    ASSERT_EQ(drag.size(), 17u);
    EXPECT_EQ(
        std::count_if(drag.begin(), drag.end(), [](auto& l) { return l.rfind("mouse dragged", 0) == 0; }),
        14);
    EXPECT_EQ(drag[16].rfind("mouse up", 0), 0u);
    EXPECT_EQ(e.scene.pointer(), to);
    EXPECT_NEAR(e.time.seconds() - started, 0.04 + 0.1 + 14 * 0.022 + 0.09, 1e-6);

    // The window moves by one point during the drag: Escape, then the button goes up where it went down.
    e.scene.transcript().clear();
    e.scene.after(0.2, "window moved", [&](auto& scene) { scene.moveWindow(tabs.windowID, {201, 150}); });
    EXPECT_EQ(failure([&] { tabs.gesture(e.screen, from, to, e.app); }),
              DAWInsertError::message(Kind::changed));
    auto aborted = e.input();
    ASSERT_GE(aborted.size(), 4u);
    EXPECT_EQ(aborted[aborted.size() - 3].rfind("key 53 down", 0), 0u);
    EXPECT_EQ(aborted[aborted.size() - 2].rfind("key 53 up", 0), 0u);
    EXPECT_EQ(aborted.back().rfind("mouse up", 0), 0u);
    EXPECT_NE(aborted.back().find(std::to_string(int(from.x))), std::string::npos);
    EXPECT_FALSE(e.scene.buttonDown(platform::MouseButton::left));
    // A point outside the window is refused before anything is posted.
    e.scene.transcript().clear();
    EXPECT_EQ(failure([&] {
                  tabs.gesture(e.screen, {10, 10}, std::nullopt, e.app);
              }),
              DAWInsertError::message(Kind::changed));
    EXPECT_TRUE(e.input().empty());
}
