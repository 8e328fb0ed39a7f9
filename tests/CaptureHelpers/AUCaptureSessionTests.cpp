// The capture session of the application running the real Audio Unit helper from the build's
// application folder, on an X server of the test's own, in real time.

#include "CaptureHelpers/CaptureHelperTesting.h"
#include "Orrelin/Capture/HelperCaptureSession.h"
#include "Orrelin/Support/Scheduler.h"
#include "Platform/Linux/SystemClock.h"
#include "Platform/Linux/SystemProcesses.h"
#include "PluginCore/Capture/AUCaptureError.h"
#include "support/audiounits/TestAudioUnitPicture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <sys/stat.h>

namespace qel::test {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    std::optional<std::string> picture;
    std::string error;
    bool done = false;
};

std::shared_ptr<Outcome> begin(QCoro::Task<std::string> task) {
    auto outcome = std::make_shared<Outcome>();
    [](QCoro::Task<std::string> running, std::shared_ptr<Outcome> into) -> QCoro::Task<> {
        try {
            into->picture = co_await std::move(running);
        } catch (const std::exception& error) {
            into->error = error.what();
        }
        into->done = true;
    }(std::move(task), outcome);
    return outcome;
}

// The helper needs real time; the limit is only reached when something hangs.
bool runUntil(const std::function<bool()>& condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 120'000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class AUCaptureSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!x.running())
            GTEST_SKIP() << "Xvfb is not installed";
        for (const fs::path& folder : {temporary, runtime}) {
            fs::create_directories(folder);
            ::chmod(folder.c_str(), 0700);
        }
    }

    HelperCaptureSession::Context context() {
        CaptureHelperProtocol::User user{
            home.path().string(),
            "tester",
            temporary.string(),
            {{"DISPLAY", x.display()}, {"QT_QPA_PLATFORM", "xcb"}, {"XDG_RUNTIME_DIR", runtime.string()}}};
        // The application folder the helpers were built into, as the application finds it.
        fs::path bundle = auCaptureHelper;
        for (int level = 0; level < 6;
             ++level) // ".../Contents/Helpers/QELAUCapture.app/Contents/MacOS/QELAUCapture"
            bundle = bundle.parent_path();
        return {processes, clock, scheduler, nullptr, bundle, temporary, user};
    }

    // Without a deadline of its own the run keeps the request's; the request gives the helper's
    // watchdog 32 s, so a run ended sooner was ended by the session.
    std::shared_ptr<Outcome> capture(const TestComponent& unit,
                                     std::optional<std::chrono::seconds> deadline) {
        installComponent(home.path(), unit);
        AUCaptureRequest request = requestFor(unit);
        request.maximumWaitSeconds = std::nullopt;
        auto outcome = begin(session.run(request, {std::nullopt, deadline}));
        EXPECT_TRUE(runUntil([&] { return outcome->done; }));
        return outcome;
    }

    XvfbServer x;
    TempDir home;
    TempDir root;
    fs::path temporary = root / "tmp";
    fs::path runtime = root / "runtime";
    platform::linux_impl::SystemClock clock;
    platform::linux_impl::SystemProcesses processes{clock};
    QtScheduler scheduler;
    HelperCaptureSession session{context()};
};

TEST_F(AUCaptureSessionTest, RunsTheRealHelperToEachOfItsEnds) {
    const std::string unexpected = "Der Aufnahmehelfer wurde unerwartet beendet (Code ";
    struct Case {
        const char* name;
        TestComponent unit;
        std::optional<std::chrono::seconds> deadline;
        std::string error; // empty: the picture
    };
    const Case cases[] = {
        {"a picture", {.bundle = "Normal"}, std::nullopt, ""},
        {"the helper's own text",
         {.behaviour = "noview", .bundle = "No View", .subtype = "Tnov"},
         std::nullopt,
         "Dieses AU stellt über die unterstützte Schnittstelle kein eigenes Interface bereit."},
        {"a unit that crashes",
         {.behaviour = "crash", .bundle = "Crash", .subtype = "Tcra"},
         std::nullopt,
         unexpected + "6). Phase: Interface zeichnen. Die Bibliothek bleibt verfügbar."},
        {"a unit that never returns, ended at the deadline",
         {.behaviour = "hang", .bundle = "Hang", .subtype = "Thng"},
         std::chrono::seconds(3),
         AUCaptureError(AUCaptureError::Kind::timeout).what()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer elapsed;
        elapsed.start();
        const auto outcome = capture(c.unit, c.deadline);
        if (c.error.empty()) {
            ASSERT_TRUE(outcome->picture) << outcome->error;
            const QImage picture = QImage::fromData(QByteArray::fromStdString(*outcome->picture), "PNG");
            EXPECT_EQ(QColor(picture.pixel(TestAudioUnitPicture::marker.center())),
                      TestAudioUnitPicture::markerColour());
        } else {
            EXPECT_EQ(outcome->error, c.error);
        }
        // The session's deadline ended it, long before the helper's own watchdog would have.
        if (c.deadline) {
            EXPECT_LT(elapsed.elapsed(), 30'000);
        }
        // The application is still here, and nothing of the run is left.
        EXPECT_TRUE(fs::is_empty(temporary));
    }
}

} // namespace
} // namespace qel::test
