// The format-independent rules of the capture helpers, in process: time limits, sizes and what
// counts as a plug-in's dialog.

#include "CaptureSupport/CaptureProgram.h"
#include "CaptureSupport/PluginCaptureInteraction.h"
#include "CaptureSupport/PluginWindowSnapshot.h"
#include "PluginCore/Capture/AUCaptureError.h"
#include "PluginCore/Capture/CaptureWorkFolder.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace qel::test {
namespace {

using capture::CaptureProgram;
using capture::PluginCaptureInteraction;
using capture::PluginWindowSnapshot;

TEST(PluginCaptureInteraction, WatchdogAndDialogWaitFollowTheRequestsLimit) {
    struct Case {
        std::optional<double> limit;
        double watchdog, dialogWait;
    };
    const Case cases[] = {{std::nullopt, 32, 26},
                          {0, 7, 1},
                          {-5, 7, 1},
                          {4.9, 7, 1},
                          {5, 7, 1},
                          {120, 122, 116},
                          {1000, 602, 596},
                          {std::numeric_limits<double>::quiet_NaN(), 7, 1}};
    TempDir root;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit ? std::to_string(*c.limit) : "none");
        AUCaptureRequest request;
        request.name = "Echo";
        request.maximumWaitSeconds = c.limit;
        EXPECT_EQ(PluginCaptureInteraction::dialogWaitSeconds(request), c.dialogWait);
        if (c.limit && std::isnan(*c.limit))
            continue; // JSON carries no NaN; the rule above is what the helper applies to one
        const auto folder = CaptureWorkFolder::create(root.path());
        CaptureWorkFolder::writeRequest(folder, request);
        EXPECT_EQ(PluginCaptureInteraction::watchdogSeconds({"helper", folder.string()}), c.watchdog);
    }
}

TEST(PluginCaptureInteraction, WatchdogWithoutAReadableRequestIsThirtySeconds) {
    TempDir root;
    const auto folder = CaptureWorkFolder::create(root.path());
    root.write(folder.filename().string() + "/request.json", "not json");
    EXPECT_EQ(PluginCaptureInteraction::watchdogSeconds({"helper"}), 30);
    EXPECT_EQ(PluginCaptureInteraction::watchdogSeconds({"helper", folder.string(), "extra"}), 30);
    EXPECT_EQ(PluginCaptureInteraction::watchdogSeconds({"helper", folder.string()}), 30);
    EXPECT_EQ(PluginCaptureInteraction::watchdogSeconds({"helper", (root / "missing").string()}), 30);
}

TEST(PluginCaptureInteraction, OnlyVisibleWindowsOfNormalLevelOrAboveAreDialogs) {
    QWidget host;
    host.resize(300, 200);
    host.show();
    EXPECT_FALSE(PluginCaptureInteraction::hasDialog(host));

    struct Case {
        const char* name;
        Qt::WindowFlags flags;
        bool shown;
        bool dialog;
    };
    const Case cases[] = {
        {"an ordinary window", Qt::Window, true, true},
        {"a floating panel", Qt::Tool | Qt::WindowStaysOnTopHint, true, true},
        {"a window kept at the bottom", Qt::Window | Qt::WindowStaysOnBottomHint, true, false},
        {"a hidden window", Qt::Window, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget other(nullptr, c.flags);
        other.resize(200, 100);
        if (c.shown)
            other.show();
        EXPECT_EQ(PluginCaptureInteraction::hasDialog(host), c.dialog);
    }
    EXPECT_FALSE(PluginCaptureInteraction::hasDialog(host));
}

TEST(PluginCaptureInteraction, ADialogWithoutTheLicenceWaitFailsAtOnce) {
    QWidget host;
    host.show();
    AUCaptureRequest request;
    PluginCaptureInteraction::waitForDialogs(host, request); // nothing else open: returns

    QWidget dialog(nullptr, Qt::Window);
    dialog.show();
    try {
        PluginCaptureInteraction::waitForDialogs(host, request);
        FAIL() << "no failure";
    } catch (const AUCaptureError& error) {
        EXPECT_EQ(error.kind(), AUCaptureError::Kind::failed);
    }
    request.waitForLicenseDialogs = true;
    request.maximumWaitSeconds = 4; // a one-second wait
    try {
        PluginCaptureInteraction::waitForDialogs(host, request);
        FAIL() << "no time-out";
    } catch (const AUCaptureError& error) {
        EXPECT_EQ(error.kind(), AUCaptureError::Kind::timeout);
    }
}

TEST(CaptureProgram, SizesOutsideTheLimitsAreUnsuitable) {
    const double infinite = std::numeric_limits<double>::infinity();
    struct Case {
        double width, height;
        bool accepted;
    };
    const Case cases[] = {{180, 80, true},    {4096, 4096, true}, {179, 300, false},     {600, 79, false},
                          {5000, 900, false}, {600, 4097, false}, {infinite, 100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        if (c.accepted) {
            EXPECT_EQ(CaptureProgram::acceptedSize(c.width, c.height), QSize(int(c.width), int(c.height)));
            continue;
        }
        try {
            CaptureProgram::acceptedSize(c.width, c.height);
            ADD_FAILURE() << "accepted";
        } catch (const AUCaptureError& error) {
            EXPECT_EQ(error.kind(), AUCaptureError::Kind::unsuitable);
        }
    }
}

TEST(CaptureProgram, ASmallFrameIsReplacedByTheFittingSize) {
    class Fitting final : public QWidget {
    public:
        explicit Fitting(QSize hint) : hint_(hint) {}
        QSize sizeHint() const override { return hint_; }

    private:
        QSize hint_;
    };
    Fitting fits(QSize(320, 200));
    fits.resize(170, 300);
    EXPECT_EQ(CaptureProgram::sizeOf(fits), QSize(320, 200));
    Fitting framed(QSize(10, 10));
    framed.resize(400, 120);
    EXPECT_EQ(CaptureProgram::sizeOf(framed), QSize(400, 120));
    Fitting narrow(QSize(170, 200));
    narrow.resize(100, 100);
    EXPECT_THROW(CaptureProgram::sizeOf(narrow), AUCaptureError);
}

TEST(PluginWindowSnapshot, WindowCaptureWidthStaysWithinItsBounds) {
    EXPECT_EQ(PluginWindowSnapshot::windowCapturePixels({300, 200}, 2), QSize(600, 400));
    EXPECT_EQ(PluginWindowSnapshot::windowCapturePixels({1000, 400}, 2), QSize(1600, 640));
    EXPECT_EQ(PluginWindowSnapshot::windowCapturePixels({100, 20}, 1), QSize(180, 80));
    EXPECT_EQ(PluginWindowSnapshot::windowCapturePixels({400, 30}, 1), QSize(400, 80));
}

TEST(PluginWindowSnapshot, ABlankViewFailsWithTheDrawingText) {
    QWidget window;
    QWidget* view = new QWidget(&window);
    view->setAutoFillBackground(true);
    view->resize(300, 200);
    window.resize(300, 200);
    try {
        PluginWindowSnapshot::image(*view, window, true); // offscreen: no window capture either
        FAIL() << "a blank view was taken";
    } catch (const AUCaptureError& error) {
        EXPECT_TRUE(std::string_view(error.what())
                        .starts_with("Die normale Aufnahme enthält keine nutzbare Plugin-Grafik."));
    }
}

} // namespace
} // namespace qel::test
