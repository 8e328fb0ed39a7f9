#include "Orrelin/Store/StoreArtworkRecovery.h"

#include "Orrelin/Artwork/ArtworkQuality.h"
#include "Orrelin/Capture/CaptureImageReview.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/Support/InBackground.h"
#include "Platform/TextRecognizer.h"
#include "PluginCore/Capture/AUCaptureImageReview.h"
#include "PluginCore/Support/Files.h"

#include <QPointer>
#include <chrono>
#include <future>
#include <qcoro/qcorofuture.h>
#include <stdexcept>

namespace qel {

namespace fs = std::filesystem;

bool StoreArtworkRecovery::usableCachedArtwork(const PluginImage& image, const fs::path& directory) {
    if (image.reviewWarning)
        return false;
    const std::string name = fs::path(image.file).filename().string();
    if (name.empty() || name == "." || name == "..")
        return false;
    try {
        // One byte past the usability limit lets the check see a file that is too large.
        const std::string bytes = files::readPrefix(directory / "Images" / name, 5'000'001, {});
        return !bytes.empty() && ArtworkQuality::isUsable(bytes);
    } catch (const std::exception&) {
        return false;
    }
}

ArtworkRecovery::Checks StoreArtworkRecovery::checks(fs::path directory,
                                                     platform::TextRecognizer* recognizer) {
    ArtworkRecovery::Checks checks;
    checks.usable = [directory](const PluginImage& image) { return usableCachedArtwork(image, directory); };
    if (recognizer) {
        checks.review = [recognizer](std::string_view bytes) -> std::optional<std::string> {
            const platform::Image thumbnail = CaptureImageReview::thumbnail(std::string(bytes));
            if (thumbnail.isNull())
                return std::nullopt;
            auto stop = std::make_shared<std::stop_source>();
            auto recognition = std::async(std::launch::async, [thumbnail, recognizer, stop] {
                return AUCaptureImageReview::recognize(thumbnail, *recognizer, stop->get_token());
            });
            if (recognition.wait_for(std::chrono::seconds(reviewSeconds)) != std::future_status::ready) {
                stop->request_stop();
                throw std::runtime_error(AUCaptureImageReview::timeoutText);
            }
            return recognition.get();
        };
    }
    return checks;
}

QCoro::Task<> StoreArtworkRecovery::restoreAvailableArtwork(Store& store,
                                                            platform::TextRecognizer* recognizer) {
    QPointer<Store> self(&store);
    auto snapshot = std::make_shared<const Library>(store.document().library());
    const fs::path directory = store.document().directory();
    if (directory.empty())
        co_return;
    auto checksForRun = checks(directory, recognizer);
    LibraryWriter* writer = &store.document().writer();
    // Held apart from the co_await: the compiler mishandles captures of a temporary there.
    auto running = inBackground([snapshot, directory, checksForRun, writer] {
        // The pool reads the backup the last save left: a save still queued would replace it.
        writer->flush();
        return ArtworkRecovery::run(*snapshot, directory, checksForRun);
    });
    const ArtworkRecovery::Result result = co_await std::move(running);
    if (!self)
        co_return;
    const Library before = store.document().library();
    if (auto changed = ArtworkRecovery::apply(before, *snapshot, result))
        store.document().commit(std::move(*changed), before);
}

} // namespace qel
