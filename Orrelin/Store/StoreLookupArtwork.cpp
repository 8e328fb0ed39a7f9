// What a lookup run makes of one plug-in's finds: a researched or bundle picture as its cover.

#include "Orrelin/Artwork/ArtworkQuality.h"
#include "Orrelin/Store/Images.h"
#include "Orrelin/Store/LibraryDocument.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/Support/CancellationError.h"
#include "Orrelin/Support/InBackground.h"
#include "Platform/Cancelled.h"
#include "PluginCore/Artwork/ArtworkLookup.h"
#include "PluginCore/Support/Joined.h"
#include "PluginCore/Web/ProductPage.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <qcoro/qcorofuture.h>

namespace qel {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t candidateLimit = 3;
constexpr const char* unsuitableText = "Bild ist zu klein, leer oder kein brauchbares Produktbild.";

std::string fileURL(const std::filesystem::path& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path.string()))
        .toString(QUrl::FullyEncoded)
        .toStdString();
}

} // namespace

bool Store::hasUsableCover(const PluginDetails& details) {
    if (!details.imageFile || images_->image(details.imageFile, 1600, false).isNull())
        return false;
    const auto gallery = details.gallery();
    return gallery.empty() || !gallery.front().reviewWarning;
}

QCoro::Task<ImageLookupEntry>
Store::applyAutomaticArtwork(Plugin plugin, ProductResearchResult report,
                             std::shared_ptr<std::map<std::string, std::string>> reuse, bool refreshImages,
                             DownloadOperation download, std::stop_token stop) {
    QPointer<Store> self(this);
    const PluginDetails snapshot = document_->details(plugin.id);
    const bool usableCover = hasUsableCover(snapshot);
    if (!refreshImages && usableCover)
        co_return ImageLookupEntry(plugin, ImageLookupState::skipped, "Vorhandenes Bild beibehalten.");

    std::vector<WebProduct> candidates = ArtworkLookup::displayCandidates(report.products, plugin);
    if (usableCover)
        std::erase_if(candidates, [](const WebProduct& p) { return p.isPreviousVersionArtwork; });
    if (candidates.size() > candidateLimit)
        candidates.resize(candidateLimit);

    std::vector<std::string> reasons;
    const fs::path directory = document_->directory();
    for (const WebProduct& candidate : candidates) {
        std::optional<URL> url =
            candidate.imageURL ? ProductPage::publicURL(*candidate.imageURL) : std::nullopt;
        if (!url)
            continue;
        std::string file;
        try {
            if (stop.stop_requested() || !self)
                throw CancellationError();
            if (auto known = reuse->find(url->text); !refreshImages && known != reuse->end()) {
                file = known->second;
            } else {
                auto downloading = inBackgroundCatching([download, address = *url, stop] {
                    return download ? download(address, stop)
                                    : ProductPage::download(address, true, {}, stop).first;
                });
                BackgroundOutcome<std::string> bytes = co_await std::move(downloading);
                if (stop.stop_requested() || !self)
                    throw CancellationError();
                const std::string data = bytes.take();
                auto checking = inBackground([data] { return ArtworkQuality::isUsable(data); });
                if (!co_await std::move(checking))
                    throw std::runtime_error(unsuitableText);
                if (stop.stop_requested() || !self)
                    throw CancellationError();
                auto storing = inBackgroundCatching([data, id = plugin.id, directory] {
                    return Images::cacheImageData(data, id, directory);
                });
                BackgroundOutcome<std::string> stored = co_await std::move(storing);
                file = stored.take();
                (*reuse)[url->text] = file;
            }
            if (stop.stop_requested() || !self)
                throw CancellationError();
        } catch (const CancellationError&) {
            co_return ImageLookupEntry(plugin, ImageLookupState::skipped, "Abgebrochen.");
        } catch (const platform::Cancelled&) {
            co_return ImageLookupEntry(plugin, ImageLookupState::skipped, "Abgebrochen.");
        } catch (const std::exception& e) {
            reasons.emplace_back(e.what());
            continue;
        }

        PluginDetails current = document_->details(plugin.id);
        if (!sameCover(current, snapshot) ||
            document_->library().visibility(plugin) != LibraryVisibility::active)
            co_return ImageLookupEntry(plugin, ImageLookupState::skipped,
                                       "Zwischenzeitliche Änderung beibehalten.");
        const PluginImage image(file, url->text, candidate.source);
        current.addImage(image);
        current.setCover(image);
        if (current.website.empty() && !candidate.isPreviousVersionArtwork)
            current.website = candidate.source;
        if (!document_->update(plugin.id, current))
            co_return ImageLookupEntry(plugin, ImageLookupState::failed,
                                       "Bild geladen, aber Bibliothek konnte nicht gespeichert werden.",
                                       candidate.source);
        co_return ImageLookupEntry(plugin, ImageLookupState::saved,
                                   candidate.isPreviousVersionArtwork
                                       ? "Offizielles Interface-Bild der Vorgängerversion gespeichert."
                                       : "Produktbild automatisch lokal gespeichert.",
                                   candidate.source);
    }

    if (!reasons.empty())
        co_return ImageLookupEntry(
            plugin, ImageLookupState::failed, "Bild nicht gespeichert: " + text::joined(reasons, " · "),
            candidates.empty() ? std::nullopt : std::optional(candidates.front().source));
    if (std::any_of(report.products.begin(), report.products.end(),
                    [](const WebProduct& p) { return p.imageURL.has_value(); }))
        co_return ImageLookupEntry(plugin, ImageLookupState::review,
                                   "Bildvorschläge gefunden, Zuordnung bitte unter Wert & Bilder prüfen.");
    if (report.failureCount == 0 && report.checkedPages.empty())
        co_return ImageLookupEntry(plugin, ImageLookupState::noSource,
                                   "Keine bekannte Herstellerquelle. Herstellerseite im Plugin ergänzen.");
    const std::size_t from = report.notes.size() > 2 ? report.notes.size() - 2 : 0;
    const std::vector<std::string> lastNotes(report.notes.begin() + static_cast<std::ptrdiff_t>(from),
                                             report.notes.end());
    co_return ImageLookupEntry(
        plugin, report.failureCount > 0 ? ImageLookupState::failed : ImageLookupState::noMatch,
        std::to_string(report.checkedPages.size()) +
            " Herstellerseiten geprüft, kein passendes Bild gefunden. " + text::joined(lastNotes, " · "));
}

ImageLookupEntry Store::applyLocalArtwork(const LocalArtworkData& artwork, const Plugin& plugin,
                                          std::stop_token stop) {
    // A warned cover counts as none: the bundle picture replaces a sign-in screen.
    if (stop.stop_requested() || document_->library().visibility(plugin) != LibraryVisibility::active ||
        hasUsableCover(document_->details(plugin.id)))
        return ImageLookupEntry(plugin, ImageLookupState::skipped,
                                "Vorhandenes Bild oder zwischenzeitliche Änderung beibehalten.");
    const std::string source = fileURL(artwork.url);
    try {
        const std::string file = Images::cacheImageData(artwork.data, plugin.id, document_->directory());
        PluginDetails current = document_->details(plugin.id);
        const PluginImage image(file, source);
        current.addImage(image);
        current.setCover(image);
        if (!document_->update(plugin.id, current))
            throw std::runtime_error("Die Datei konnte nicht gesichert werden.");
    } catch (const std::exception& e) {
        return ImageLookupEntry(plugin, ImageLookupState::failed,
                                std::string("Lokale Vorschau konnte nicht gespeichert werden: ") + e.what());
    }
    return ImageLookupEntry(plugin, ImageLookupState::saved,
                            "Lokale VST3-Interface-Vorschau gespeichert · für alle Formate dieses Produkts.",
                            source);
}

} // namespace qel
