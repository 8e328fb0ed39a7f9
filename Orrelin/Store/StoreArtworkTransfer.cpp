// Pictures from an image export folder given to the plug-ins that have none yet.

#include "Orrelin/Artwork/ArtworkQuality.h"
#include "Orrelin/Store/ArtworkTransfer.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/Support/InBackground.h"
#include "PluginCore/Support/CocoaFileError.h"
#include "PluginCore/Support/Files.h"

#include <QPointer>
#include <exception>
#include <optional>
#include <qcoro/qcorofuture.h>

namespace qel {

namespace fs = std::filesystem;

namespace {

// A worker's result or the error it ended with, to be thrown again on the UI thread.
template <typename T> struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;

    T take() {
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
};

template <typename Work> auto guarded(Work work) {
    using T = std::invoke_result_t<Work&>;
    return [work = std::move(work)]() mutable -> Outcome<T> {
        try {
            return Outcome<T>{work(), nullptr};
        } catch (...) {
            return Outcome<T>{std::nullopt, std::current_exception()};
        }
    };
}

[[noreturn]] void refuse() {
    throw CocoaFileError(CocoaFileError::Code::fileWriteUnknown);
}

const PluginDetails& detailsOf(const Library& library, const std::string& id) {
    static const PluginDetails empty;
    const auto found = library.details.find(id);
    return found == library.details.end() ? empty : found->second;
}

} // namespace

bool Store::hasBatchArtwork(const PluginDetails& details, const fs::path& directory) {
    for (const auto& picture : details.gallery()) {
        if (picture.reviewWarning)
            continue;
        const std::string name = fs::path(picture.file).filename().string();
        if (name.empty() || name == "." || name == "..")
            continue;
        try {
            if (ArtworkQuality::isUsable(files::readPrefix(directory / "Images" / name, 5'000'001, {})))
                return true;
        } catch (const std::exception&) {
            // unreadable: as if absent
        }
    }
    return false;
}

QCoro::Task<int> Store::importArtwork(fs::path folder, std::stop_token stop) {
    if (!document_->maySave() || scanBusy())
        refuse();
    QPointer<Store> self(this);
    const Library start = document_->library();
    const fs::path directory = document_->directory();

    auto needing = inBackground(guarded([start, directory] {
        std::set<std::string> keys;
        for (const auto& plugin : start.plugins)
            if (!hasBatchArtwork(detailsOf(start, plugin.id), directory))
                keys.insert(ArtworkTransfer::productKey(plugin));
        return keys;
    }));
    const std::set<std::string> keys = (co_await needing).take();
    // The preparation runs to its end whatever the caller does; its files are undone below.
    auto preparing = inBackground(guarded(
        [folder, directory, keys] { return ArtworkTransfer::prepareImport(folder, directory, keys); }));
    const ArtworkTransfer::Import prepared = (co_await preparing).take();

    if (!self || stop.stop_requested() || !document_->maySave() || scanBusy()) {
        ArtworkTransfer::remove(prepared.written, directory);
        refuse();
    }
    Library before = document_->library();
    Library working = before;
    int received = 0;
    std::set<std::string> used;
    for (const auto& plugin : working.plugins) {
        const auto images = prepared.imagesByProduct.find(ArtworkTransfer::productKey(plugin));
        if (images == prepared.imagesByProduct.end() || images->second.empty())
            continue;
        PluginDetails details = detailsOf(working, plugin.id);
        // A gallery changed while the files were prepared is the user's or another job's: left alone.
        if (details.gallery() != detailsOf(start, plugin.id).gallery() || hasBatchArtwork(details, directory))
            continue;
        for (const auto& image : images->second) {
            details.addImage(image);
            used.insert(image.file);
        }
        details.setCover(images->second.front());
        working.details[plugin.id] = std::move(details);
        ++received;
    }
    if (received > 0 && !document_->commit(std::move(working), std::move(before))) {
        ArtworkTransfer::remove(prepared.written, directory);
        refuse();
    }
    std::set<std::string> unused;
    for (const auto& file : prepared.written)
        if (!used.contains(file))
            unused.insert(file);
    ArtworkTransfer::remove(unused, directory);
    co_return received;
}

} // namespace qel
