#include "Orrelin/Capture/CaptureImageReview.h"

#include "Orrelin/Support/CancellationError.h"
#include "Orrelin/Support/Scheduler.h"
#include "PluginCore/Capture/AUCaptureError.h"
#include "PluginCore/Capture/AUCaptureImageReview.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QFuture>
#include <QImage>
#include <QImageReader>
#include <QPromise>
#include <QThreadPool>
#include <cstring>
#include <mutex>
#include <qcoro/qcorofuture.h>

namespace qel {

namespace {

// One running check, shared by the caller, the recognition, the timer and the stop request.
struct RecognitionJob {
    std::mutex lock;
    bool finished = false;
    std::optional<std::string> answer;
    std::exception_ptr error;
    std::stop_source recognition; // cancels the recogniser's work
    QPromise<void> promise;

    // The first ending wins; it lets the caller go on from the event loop.
    bool finish(std::optional<std::string> value, std::exception_ptr failure) {
        {
            std::lock_guard guard(lock);
            if (finished)
                return false;
            finished = true;
            answer = std::move(value);
            error = std::move(failure);
        }
        promise.finish();
        return true;
    }
};

} // namespace

platform::Image CaptureImageReview::thumbnail(const std::string& picture) {
    QByteArray bytes = QByteArray::fromRawData(picture.data(), static_cast<qsizetype>(picture.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (size.isValid() && std::max(size.width(), size.height()) > AUCaptureImageReview::maximumPixelSize)
        reader.setScaledSize(size.scaled(AUCaptureImageReview::maximumPixelSize,
                                         AUCaptureImageReview::maximumPixelSize, Qt::KeepAspectRatio));
    const QImage decoded = reader.read();
    if (decoded.isNull())
        return {};
    const QImage rgba = decoded.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    platform::Image image(rgba.width(), rgba.height());
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(image.pixels().data() + static_cast<std::size_t>(y) * rgba.width() * 4,
                    rgba.constScanLine(y), static_cast<std::size_t>(rgba.width()) * 4);
    return image;
}

QCoro::Task<std::optional<std::string>>
CaptureImageReview::check(std::string picture, std::chrono::nanoseconds timeout,
                          platform::TextRecognizer& recognizer, Scheduler& scheduler, std::stop_token stop) {
    if (stop.stop_requested())
        throw CancellationError();
    auto job = std::make_shared<RecognitionJob>();
    job->promise.start();
    QFuture<void> done = job->promise.future();
    std::stop_callback onStop(stop, [job] {
        if (job->finish(std::nullopt, std::make_exception_ptr(CancellationError())))
            job->recognition.request_stop();
    });
    QThreadPool::globalInstance()->start(
        [job, picture = std::move(picture), &recognizer] {
            const platform::Image image = thumbnail(picture);
            const auto warning =
                AUCaptureImageReview::recognize(image, recognizer, job->recognition.get_token());
            job->finish(warning, nullptr);
        },
        1);
    const auto timer = scheduler.schedule(timeout, [job](bool fired) {
        if (fired && job->finish(std::nullopt, std::make_exception_ptr(AUCaptureError::failed(
                                                   AUCaptureImageReview::timeoutText))))
            job->recognition.request_stop();
    });
    co_await done;
    scheduler.cancel(timer);
    if (job->error)
        std::rethrow_exception(job->error);
    co_return job->answer;
}

} // namespace qel
