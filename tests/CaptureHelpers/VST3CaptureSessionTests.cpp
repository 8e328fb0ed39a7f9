// The application's capture session running the real VST3 helper from the build's application
// folder, on an X server of the test's own, in real time.

#include "CaptureHelpers/VST3HelperTesting.h"
#include "Orrelin/Capture/HelperCaptureSession.h"
#include "Orrelin/Support/Scheduler.h"
#include "Platform/Linux/SystemClock.h"
#include "Platform/Linux/SystemProcesses.h"
#include "PluginCore/Capture/AUCaptureError.h"
#include "support/TempDir.h"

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

class VST3CaptureSessionTest : public ::testing::Test {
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
        // The application folder the helpers were built into, as the application finds it:
        // <bundle>/Contents/Helpers/QELVST3Capture.app/Contents/MacOS/QELVST3Capture.
        fs::path bundle = vst3CaptureHelper;
        for (int level = 0; level < 6; ++level)
            bundle = bundle.parent_path();
        return {processes, clock, scheduler, nullptr, bundle, temporary, user};
    }

    XvfbServer x;
    TempDir home;
    TempDir root;
    fs::path temporary = root / "tmp";
    fs::path runtime = root / "run"; // as a desktop session has it
    platform::linux_impl::SystemClock clock;
    platform::linux_impl::SystemProcesses processes{clock};
    QtScheduler scheduler;
    HelperCaptureSession session{context()};
};

TEST_F(VST3CaptureSessionTest, RunsTheRealHelperToEachOfItsEnds) {
    const std::string unexpected = "Der Aufnahmehelfer wurde unerwartet beendet (Code ";
    struct Case {
        const char* name;
        const char* bundle;
        std::optional<double> limit;
        std::string error; // empty: the picture
        std::vector<std::string> categories;
    };
    const Case cases[] = {
        {"a picture", "QELTestColour", std::nullopt, "", {"EQ"}},
        {"the host's own text",
         "QELTestThrows",
         std::nullopt,
         "VST3-Interface hat eine Ausnahme ausgelöst.",
         {"EQ"}},
        {"a plug-in that crashes",
         "QELTestCrash",
         std::nullopt,
         unexpected + "6). Phase: Plugin laden. Die Bibliothek bleibt verfügbar.",
         {}},
        {"a plug-in that never returns, ended at the deadline",
         "QELTestHangs",
         5,
         AUCaptureError(AUCaptureError::Kind::timeout).what(),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AUCaptureRequest request = vst3Request(c.bundle, "QEL Test");
        request.maximumWaitSeconds = c.limit;
        QElapsedTimer elapsed;
        elapsed.start();
        const auto outcome = begin(session.run(request));
        ASSERT_TRUE(runUntil([&] { return outcome->done; }));
        if (c.error.empty()) {
            ASSERT_TRUE(outcome->picture) << outcome->error;
            const QImage picture = QImage::fromData(QByteArray::fromStdString(*outcome->picture), "PNG");
            EXPECT_EQ(QColor(picture.pixel(100, 100)), leftColour());
            EXPECT_EQ(QColor(picture.pixel(300, 100)), rightColour());
        } else {
            EXPECT_FALSE(outcome->picture);
            EXPECT_EQ(outcome->error, c.error);
        }
        EXPECT_EQ(session.capturedCategories(), c.categories);
        // The session's deadline ended it, not the helper's watchdog two seconds later.
        if (c.limit) {
            EXPECT_TRUE(fs::exists(home / "QELTestHangs.entered"));
            EXPECT_LT(elapsed.elapsed(), (*c.limit + 2) * 1000);
        }
        // The application is still here, and nothing of the run is left.
        for (const auto& left : fs::directory_iterator(temporary))
            ADD_FAILURE() << "left behind: " << left.path();
    }
}

} // namespace
} // namespace qel::test
