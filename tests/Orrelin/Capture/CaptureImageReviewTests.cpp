// The image review within its time limit: a warning, a clean picture, the time-out and the
// caller's cancellation, with a scripted recogniser; and once on real rendered text through
// Tesseract.

#include "Orrelin/Capture/CaptureImageReview.h"
#include "Orrelin/Capture/CaptureTesting.h"
#include "Orrelin/Support/CancellationError.h"
#include "Orrelin/TestSupport/VirtualScheduler.h"
#include "Platform/Linux/TesseractTextRecognizer.h"
#include "PluginCore/Capture/AUCaptureError.h"
#include "PluginCore/Capture/AUCaptureImageReview.h"

#include <QBuffer>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace qel::test {
namespace {

using namespace std::chrono_literals;

// Answers the lines it was given, or holds on until its work is stopped.
class ScriptedRecognizer final : public platform::TextRecognizer {
public:
    std::vector<platform::TextObservation>
    recognize(const platform::Image& image, const platform::TextRequest&, std::stop_token stop) override {
        seenWidth = image.width();
        ++calls;
        if (holds) {
            std::mutex m;
            std::condition_variable_any wake;
            std::unique_lock lock(m);
            wake.wait(lock, stop, [] { return false; });
            stopped = true;
            throw platform::Cancelled();
        }
        return lines;
    }
    std::vector<platform::TextObservation> lines;
    bool holds = false;
    std::atomic<int> calls = 0;
    std::atomic<int> seenWidth = 0;
    std::atomic<bool> stopped = false;
};

std::string png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

std::string picture(int width = 1600, int height = 900) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return png(image);
}

std::string failureOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

TEST(CaptureImageReview, AnswersTheWarningOrNothing) {
    VirtualScheduler scheduler;
    ScriptedRecognizer recognizer;
    recognizer.lines = {{"Please", 0.8f, {}}, {"activate", 0.8f, {}}};
    auto warned = begin(CaptureImageReview::check(picture(), 30s, recognizer, scheduler));
    ASSERT_TRUE(runUntil([&] { return warned->done; }));
    EXPECT_EQ(warned->value, std::optional<std::string>(AUCaptureImageReview::warningText));
    EXPECT_EQ(recognizer.seenWidth.load(), 1024) << "the thumbnail, not the whole capture";

    recognizer.lines = {{"Cutoff", 0.9f, {}}, {"Mix", 0.9f, {}}};
    auto clean = begin(CaptureImageReview::check(picture(300, 200), 30s, recognizer, scheduler));
    ASSERT_TRUE(runUntil([&] { return clean->done; }));
    ASSERT_FALSE(clean->error);
    ASSERT_TRUE(clean->value);
    EXPECT_FALSE(*clean->value);

    const int before = recognizer.calls;
    auto notAPicture = begin(CaptureImageReview::check("no picture", 30s, recognizer, scheduler));
    ASSERT_TRUE(runUntil([&] { return notAPicture->done; }));
    EXPECT_FALSE(notAPicture->error);
    EXPECT_FALSE(*notAPicture->value);
    EXPECT_EQ(recognizer.calls.load(), before) << "nothing to read";
}

TEST(CaptureImageReview, TheTimeLimitAndTheCallerEndAHangingRecognition) {
    VirtualScheduler scheduler;
    ScriptedRecognizer recognizer;
    recognizer.holds = true;
    auto timed = begin(CaptureImageReview::check(picture(), 30s, recognizer, scheduler));
    ASSERT_TRUE(runUntil([&] { return recognizer.calls == 1; }));
    scheduler.advance(29s);
    QCoreApplication::processEvents();
    EXPECT_FALSE(timed->done);
    scheduler.advance(1s);
    ASSERT_TRUE(runUntil([&] { return timed->done; }));
    EXPECT_EQ(failureOf(timed->error), AUCaptureImageReview::timeoutText);
    EXPECT_TRUE(runUntil([&] { return recognizer.stopped.load(); })) << "the late recognition is cancelled";

    recognizer.stopped = false;
    std::stop_source stop;
    auto cancelled =
        begin(CaptureImageReview::check(picture(), 30s, recognizer, scheduler, stop.get_token()));
    ASSERT_TRUE(runUntil([&] { return recognizer.calls == 2; }));
    stop.request_stop();
    ASSERT_TRUE(runUntil([&] { return cancelled->done; }));
    EXPECT_THROW(std::rethrow_exception(cancelled->error), CancellationError);
    EXPECT_TRUE(runUntil([&] { return recognizer.stopped.load(); }));
    scheduler.advance(60s); // the time limit after the end changes nothing
    QCoreApplication::processEvents();
}

TEST(CaptureImageReview, TesseractReadsASignInScreen) {
    QImage screen(900, 300, QImage::Format_ARGB32);
    screen.fill(Qt::white);
    QPainter painter(&screen);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(48);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, 900, 300), Qt::AlignCenter, QStringLiteral("Sign in to continue"));
    painter.end();
    VirtualScheduler scheduler;
    platform::linux_impl::TesseractTextRecognizer tesseract;
    auto outcome = begin(CaptureImageReview::check(png(screen), 120s, tesseract, scheduler));
    ASSERT_TRUE(runUntil([&] { return outcome->done; }));
    ASSERT_FALSE(outcome->error) << failureOf(outcome->error);
    EXPECT_EQ(*outcome->value, std::optional<std::string>(AUCaptureImageReview::warningText));
}

} // namespace
} // namespace qel::test
