// Covers from the plug-ins' own bundles: after a scan's merge, each active plug-in without a
// stored cover gets the first usable picture its bundles ship. The pictures are stored on a worker
// thread and handed to the UI thread in batches, one per refresh interval.

#include "Orrelin/Store/Store.h"
#include "Orrelin/Support/InBackground.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Web/PageError.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QString>
#include <QUrl>
#include <future>
#include <qcoro/qcorofuture.h>
#include <unordered_map>

namespace qel {

namespace fs = std::filesystem;

namespace {

std::string fileURL(const fs::path& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path.string()))
        .toString(QUrl::FullyEncoded)
        .toStdString();
}

} // namespace

bool Store::hasStoredCover(const Library& library, const std::string& pluginID) const {
    auto found = library.details.find(pluginID);
    return found != library.details.end() && found->second.imageFile &&
           images_->storedImageExists(*found->second.imageFile);
}

QCoro::Task<std::vector<LocalScanPhoto>> Store::previewStep(double refreshInterval, Uuid generation,
                                                            std::stop_token stop) {
    scans_->setScanProgress("Lokale Interface-Vorschauen prüfen · " +
                            std::to_string(document_->library().plugins.size()) + " Produkte");
    std::vector<Plugin> candidates;
    for (const Plugin& plugin : document_->library().plugins)
        if (document_->library().visibility(plugin) == LibraryVisibility::active &&
            !hasStoredCover(document_->library(), plugin.id))
            candidates.push_back(plugin);
    const auto read = services_.readLocalArtwork;
    if (candidates.empty() || !read)
        co_return std::vector<LocalScanPhoto>{};

    QPointer<Store> self(this);
    platform::Clock* clock = &clock_;
    auto previewing = inBackground([candidates = std::move(candidates), read, self, clock,
                                    directory = document_->directory(), refreshInterval, generation, stop] {
        const auto interval = std::chrono::duration<double>(refreshInterval);
        std::vector<LocalScanPhoto> pending;
        auto lastHandOver = clock->now();
        const std::size_t total = candidates.size();
        for (std::size_t i = 0; i < total && !stop.stop_requested(); ++i) {
            const Plugin& plugin = candidates[i];
            if (auto artwork = read(plugin, stop)) {
                try {
                    const std::string file = Images::cacheImageData(artwork->data, plugin.id, directory);
                    pending.push_back(LocalScanPhoto{plugin.id, PluginImage(file, fileURL(artwork->url))});
                } catch (const PageError&) {
                } catch (const files::FileError&) {
                }
            }
            if (clock->now() - lastHandOver < interval)
                continue;
            std::vector<LocalScanPhoto> batch = std::exchange(pending, {});
            lastHandOver = clock->now();
            const std::string progress =
                "Lokale Vorschauen · " + std::to_string(i + 1) + " / " + std::to_string(total) + " geprüft";
            // Waits until the UI thread has applied the batch; a dropped call (no application any
            // more) breaks the promise and the batch is gone with it.
            auto applied = std::make_shared<std::promise<void>>();
            std::future<void> done = applied->get_future();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, batch = std::move(batch), progress, generation, applied] {
                    if (self)
                        self->applyScanPhotos(batch, progress, generation);
                    applied->set_value();
                },
                Qt::QueuedConnection);
            try {
                done.get();
            } catch (const std::future_error&) {
            }
        }
        return pending;
    });
    co_return co_await previewing;
}

void Store::applyScanPhotos(const std::vector<LocalScanPhoto>& photos, const std::string& progress,
                            const Uuid& generation) {
    if (scans_->scanGeneration() != generation)
        return;
    if (!photos.empty()) {
        Library changed = document_->library();
        std::unordered_map<std::string, std::size_t> index;
        for (std::size_t i = 0; i < changed.plugins.size(); ++i)
            index.try_emplace(changed.plugins[i].id, i);
        for (const LocalScanPhoto& entry : photos) {
            auto found = index.find(entry.id);
            if (found == index.end())
                continue;
            const Plugin& plugin = changed.plugins[found->second];
            // A cover that arrived in the meantime is not replaced.
            if (changed.visibility(plugin) != LibraryVisibility::active || hasStoredCover(changed, entry.id))
                continue;
            auto existing = changed.details.find(entry.id);
            PluginDetails details = existing == changed.details.end() ? PluginDetails() : existing->second;
            details.addImage(entry.photo);
            details.setCover(entry.photo);
            changed.details[entry.id] = std::move(details);
        }
        document_->setLibrary(std::move(changed));
    }
    scans_->setScanProgress(progress);
}

} // namespace qel
