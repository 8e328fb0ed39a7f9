#include "Orrelin/CaptureBatch/AUBatchCommit.h"

#include "Orrelin/Artwork/ArtworkQuality.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/Store/StoreFiles.h"
#include "Orrelin/Support/InBackground.h"
#include "PluginCore/Capture/BatchArtworkRules.h"
#include "PluginCore/Support/Files.h"

#include <algorithm>
#include <qcoro/qcorofuture.h>
#include <system_error>
#include <unordered_map>

namespace qel {

namespace fs = std::filesystem;
using namespace batchartwork;

namespace {

PluginDetails detailsIn(const Library& library, const std::string& id) {
    const auto found = library.details.find(id);
    return found == library.details.end() ? PluginDetails() : found->second;
}

PluginDetails baselineOf(const std::map<std::string, PluginDetails>& baselines, const std::string& id) {
    const auto found = baselines.find(id);
    return found == baselines.end() ? PluginDetails() : found->second;
}

void give(Library& working, const std::string& id, const PluginImage& image) {
    PluginDetails details = detailsIn(working, id);
    details.addImage(image);
    details.setCover(image);
    working.details[id] = std::move(details);
}

bool referenced(const Library& library, const std::string& file) {
    for (const auto& [id, details] : library.details)
        for (const PluginImage& picture : details.gallery())
            if (picture.file == file)
                return true;
    return false;
}

// Takes a web cover's place only when asked to; a record without a usable picture takes any.
bool mayReceive(const PluginDetails& details, bool replacingWeb, const fs::path& directory) {
    if (!Store::hasBatchArtwork(details, directory))
        return true;
    return replacingWeb && isWebCover(details);
}

void dropRetake(Library& working, const std::string& id, const PluginImage& image) {
    if (!working.pendingArtworkRetakes || !image.source)
        return;
    auto found = working.pendingArtworkRetakes->find(id);
    if (found == working.pendingArtworkRetakes->end())
        return;
    auto& formats = found->second;
    for (PluginFormat format : formats) {
        if (!image.source->starts_with(automaticSourcePrefix(format)))
            continue;
        std::erase(formats, format);
        if (formats.empty())
            working.pendingArtworkRetakes->erase(found);
        return;
    }
}

} // namespace

bool AUBatchCommit::usableFile(const PluginImage& image, const fs::path& directory) {
    const std::string name = fs::path(image.file).filename().string();
    if (name.empty() || name == "." || name == "..")
        return false;
    try {
        return ArtworkQuality::isUsable(files::readPrefix(directory / "Images" / name, 5'000'001, {}));
    } catch (const std::exception&) {
        return false;
    }
}

bool AUBatchCommit::commit(Store& store, AUBatchBuffer& buffer, bool replacingWeb,
                           const std::map<std::string, PluginDetails>& baselines,
                           const std::set<std::string>& forceIDs,
                           std::function<void(bool stored)> afterWrite) {
    if (buffer.photos.empty())
        return true;
    LibraryDocument& document = store.document();
    const fs::path directory = document.directory();
    const Library saved = document.library();
    Library working = saved;
    std::unordered_map<std::string, const Plugin*> index;
    std::map<std::string, std::vector<const Plugin*>> products;
    for (const Plugin& plugin : working.plugins) {
        index.emplace(plugin.id, &plugin);
        products[artworkProductKey(plugin)].push_back(&plugin);
    }

    // In the order taken, so that which picture a product shares does not depend on chance.
    std::map<std::string, PluginImage> committed;
    for (const auto& [id, image] : buffer.photos) {
        const auto found = index.find(id);
        if (image.reviewWarning || found == index.end() || !usableFile(image, directory))
            continue;
        const Plugin& plugin = *found->second;
        if (working.visibility(plugin) != LibraryVisibility::active)
            continue;
        const PluginDetails current = detailsIn(working, id);
        if (!forceIDs.contains(id) && !mayReceive(current, replacingWeb, directory))
            continue;
        if (!Store::sameCover(current, baselineOf(baselines, id)))
            continue;
        give(working, id, image);
        committed.insert_or_assign(id, image);
        dropRetake(working, id, image);
        for (const Plugin* other : products[artworkProductKey(plugin)]) {
            if (other->id == id || working.visibility(*other) != LibraryVisibility::active)
                continue;
            const PluginDetails theirs = detailsIn(working, other->id);
            if (!mayReceive(theirs, replacingWeb, directory) ||
                !Store::sameCover(theirs, baselineOf(baselines, other->id)))
                continue;
            give(working, other->id, image);
        }
    }

    bool result = true;
    if (!committed.empty()) {
        document.setLibrary(working);
        QPointer<Store> self(&store);
        QPointer<AUBatchBuffer> waiting(&buffer);
        const bool accepted = document.save([self, waiting, committed, afterWrite](bool stored) {
            if (waiting)
                waiting->writeEnded();
            if (!self)
                return;
            auto report = self->captures().auBatchReport();
            if (report) {
                for (AUBatchEntry& row : report->entries) {
                    const auto file = committed.find(row.id);
                    if (file == committed.end() || row.state != AUBatchState::pending ||
                        row.imageFile != file->second.file)
                        continue;
                    if (stored) {
                        row.state = AUBatchState::saved;
                        row.message = savedMessage;
                        if (row.workerWarning)
                            row.message += " " + *row.workerWarning;
                    } else {
                        row.state = AUBatchState::failed;
                        row.message = notSavedMessage;
                    }
                }
                if (!stored)
                    report->stopReason = notSavedReason;
                self->captures().setAUBatchReport(std::move(report));
            }
            if (stored) {
                // Deferred captures are settled once their picture is on disk.
                std::set<std::string> keys;
                const Library& library = self->document().library();
                for (const auto& [id, image] : committed) {
                    if (!image.source || !image.source->starts_with(automaticSourceStart))
                        continue;
                    const auto plugin = std::find_if(library.plugins.begin(), library.plugins.end(),
                                                     [&](const Plugin& p) { return p.id == id; });
                    if (plugin != library.plugins.end())
                        keys.insert(artworkProductKey(*plugin));
                }
                std::set<std::string> resolved;
                for (const Plugin& plugin : library.plugins)
                    if (keys.contains(artworkProductKey(plugin)))
                        resolved.insert(plugin.id);
                if (!resolved.empty())
                    self->deferred().resolveDeferred(resolved);
            } else if (waiting) {
                waiting->failed = true;
                self->captures().stopBatch();
            }
            if (afterWrite)
                afterWrite(stored);
        });
        if (accepted) {
            buffer.writeStarted();
        } else {
            document.setLibrary(saved);
            if (auto report = store.captures().auBatchReport()) {
                report->stopReason = notSavedReason;
                store.captures().setAUBatchReport(std::move(report));
            }
            result = false;
        }
    }

    if (auto report = store.captures().auBatchReport()) {
        for (AUBatchEntry& row : report->entries) {
            const auto waiting = std::find_if(buffer.photos.begin(), buffer.photos.end(),
                                              [&](const auto& photo) { return photo.first == row.id; });
            if (waiting == buffer.photos.end() || row.state != AUBatchState::pending)
                continue;
            if (result && committed.contains(row.id))
                continue; // "saved" once the writer has stored it
            row.state = result ? AUBatchState::skipped : AUBatchState::failed;
            row.message = result ? "Zwischenzeitlich gewähltes Bild oder geänderte Sichtbarkeit beibehalten."
                                 : notSavedMessage;
            row.imageFile.reset();
            if (!referenced(document.library(), waiting->second.file)) {
                std::error_code ignored;
                fs::remove(directory / "Images" / fs::path(waiting->second.file).filename(), ignored);
            }
        }
        store.captures().setAUBatchReport(std::move(report));
    }
    buffer.photos.clear();
    return result;
}

QCoro::Task<bool> AUBatchCommit::shareExistingProductArtwork(Store& store, bool replacingWeb,
                                                             std::optional<std::set<std::string>> selected,
                                                             std::stop_token stop) {
    QPointer<Store> self(&store);
    const Library start = store.document().library();
    const fs::path directory = store.document().directory();
    auto reading = inBackground([start, directory] {
        std::map<std::string, std::vector<PluginImage>> usable;
        for (const Plugin& plugin : start.plugins) {
            if (usable.contains(plugin.id))
                continue;
            std::vector<PluginImage> list;
            for (const PluginImage& picture : detailsIn(start, plugin.id).gallery())
                if (!picture.reviewWarning && usableFile(picture, directory))
                    list.push_back(picture);
            usable.emplace(plugin.id, std::move(list));
        }
        return usable;
    });
    const std::map<std::string, std::vector<PluginImage>> usable = co_await reading;
    if (!self || stop.stop_requested())
        co_return false;
    const auto usableOf = [&](const std::string& id) -> const std::vector<PluginImage>& {
        static const std::vector<PluginImage> none;
        const auto found = usable.find(id);
        return found == usable.end() ? none : found->second;
    };

    std::map<std::string, PluginImage> best;
    for (const Plugin& plugin : start.plugins) {
        const auto& list = usableOf(plugin.id);
        if (start.visibility(plugin) != LibraryVisibility::active || plugin.isSystemComponent() ||
            list.empty())
            continue;
        const auto own =
            std::find_if(list.begin(), list.end(), [](const PluginImage& p) { return !isWebPicture(p); });
        const PluginImage& chosen = own != list.end() ? *own : list.front();
        const std::string key = artworkProductKey(plugin);
        const auto found = best.find(key);
        if (found == best.end())
            best.emplace(key, chosen);
        else if (isWebPicture(found->second) && !isWebPicture(chosen))
            found->second = chosen;
    }

    LibraryDocument& document = store.document();
    Library restore = document.library();
    Library working = restore;
    bool changed = false;
    for (const Plugin& plugin : working.plugins) {
        if (working.visibility(plugin) != LibraryVisibility::active || plugin.isSystemComponent())
            continue;
        if (selected && !selected->contains(plugin.id))
            continue;
        const PluginDetails current = detailsIn(working, plugin.id);
        if (!Store::sameCover(current, detailsIn(start, plugin.id)))
            continue;
        const bool ownPictures = !usableOf(plugin.id).empty();
        if (ownPictures && !(replacingWeb && isWebCover(current)))
            continue;
        const auto found = best.find(artworkProductKey(plugin));
        if (found == best.end())
            continue;
        if (ownPictures && isWebPicture(found->second))
            continue;
        give(working, plugin.id, found->second);
        changed = true;
    }
    if (!changed)
        co_return true;
    co_return document.commit(std::move(working), std::move(restore));
}

void AUBatchCommit::persistReport(Store& store) {
    const auto& report = store.captures().auBatchReport();
    if (!report)
        return;
    std::string bytes;
    try {
        bytes = json::write(report->toJson(), json::Style::compact);
    } catch (const std::exception&) {
        return;
    }
    try {
        storefiles::write(store.document().directory() / reportFileName, bytes);
    } catch (const std::exception& error) {
        store.notices().setStatus(std::string("Interface-Aufnahmebericht konnte nicht gespeichert werden: ") +
                                  error.what());
    }
}

} // namespace qel
