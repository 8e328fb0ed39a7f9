// The fallback search of a capture batch for plug-ins it ends without a picture.

#include "Orrelin/Store/ArtworkFallbackSession.h"
#include "Orrelin/Store/Images.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/Support/CancellationError.h"
#include "Orrelin/Support/InBackground.h"
#include "Platform/Cancelled.h"
#include "Platform/Clock.h"
#include "PluginCore/Artwork/ArtworkLookup.h"
#include "PluginCore/Artwork/ArtworkSources.h"
#include "PluginCore/Research/Engine/PublicMetadata.h"
#include "PluginCore/Support/Text.h"
#include "PluginCore/Web/ProductPage.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <algorithm>
#include <array>
#include <chrono>
#include <qcoro/qcorofuture.h>
#include <set>

namespace qel {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t savedSourceLimit = 4;
constexpr std::size_t candidateLimit = 8;
constexpr std::array avidMakers{"avid", "avidtechnology", "avidtechnologyinc", "digidesign", "bombfactory"};

bool isAvid(const Plugin& plugin) {
    const std::string maker = Plugin::normalized(plugin.manufacturer);
    return !Plugin::normalized(plugin.name).empty() &&
           std::any_of(avidMakers.begin(), avidMakers.end(), [&](const char* key) { return maker == key; });
}

bool includesLogic(const Plugin& plugin) {
    const auto formats = plugin.formats();
    return std::find(formats.begin(), formats.end(), PluginFormat::logic) != formats.end();
}

bool isCancellation(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return true;
    } catch (const platform::Cancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

// The saved sources of the gallery worth another download: public, no PDF, each once.
std::vector<URL> savedSources(const PluginDetails& details) {
    std::vector<URL> urls;
    std::set<std::string> seen;
    for (const auto& image : details.gallery()) {
        if (!image.source)
            continue;
        auto url = ProductPage::publicURL(*image.source);
        if (!url || text::asciiLowercased(std::filesystem::path(url->path).extension().string()) == ".pdf")
            continue;
        if (seen.insert(url->text).second)
            urls.push_back(*url);
    }
    return urls;
}

} // namespace

QCoro::Task<std::optional<PluginImage>>
Store::findFallbackArtwork(Plugin plugin, std::shared_ptr<ArtworkFallbackSession> session,
                           std::stop_token stop) {
    QPointer<Store> self(this);
    const auto checkCancelled = [&] {
        if (stop.stop_requested() || !self)
            throw CancellationError();
    };
    // A download or store that was only skipped goes on; a cancellation never does.
    const auto tryPhoto = [&](URL url,
                              std::optional<std::string> page) -> QCoro::Task<std::optional<PluginImage>> {
        std::exception_ptr failure;
        try {
            co_return co_await fallbackPhoto(std::move(url), std::move(page), plugin, session, stop);
        } catch (...) {
            failure = std::current_exception();
        }
        if (isCancellation(failure) || stop.stop_requested())
            throw CancellationError();
        co_return std::nullopt;
    };
    const fs::path directory = document_->directory();

    checkCancelled();
    captures_->setAUBatchCurrent(plugin.name + " · lokale Vorschauen");
    const bool logic = includesLogic(plugin);
    if (!logic && services_.readLocalArtwork) {
        auto reading = inBackgroundCatching(
            [read = services_.readLocalArtwork, plugin, stop] { return read(plugin, stop); });
        BackgroundOutcome<std::optional<LocalArtworkData>> local = co_await std::move(reading);
        checkCancelled();
        if (std::optional<LocalArtworkData> found = local.take()) {
            auto storing = inBackgroundCatching([data = found->data, id = plugin.id, directory] {
                return Images::cacheImageData(data, id, directory);
            });
            BackgroundOutcome<std::string> file = co_await std::move(storing);
            checkCancelled();
            co_return PluginImage(file.take(),
                                  QUrl::fromLocalFile(QString::fromStdString(found->url.string()))
                                      .toString(QUrl::FullyEncoded)
                                      .toStdString());
        }
    }

    captures_->setAUBatchCurrent(plugin.name + " · gespeicherte Bildquellen");
    if (!logic) {
        std::vector<URL> urls = savedSources(document_->details(plugin.id));
        if (urls.size() > savedSourceLimit)
            urls.resize(savedSourceLimit);
        for (const URL& url : urls)
            if (auto image = co_await tryPhoto(url, std::nullopt))
                co_return image;
    }

    captures_->setAUBatchCurrent(plugin.name + " · Herstellerbilder suchen");
    if (auto curated = ArtworkSources::checkedProductArtwork(plugin))
        if (auto image = co_await tryPhoto(curated->second, curated->first.text))
            co_return image;

    checkCancelled();
    if (services_.research) {
        auto researching = inBackgroundCatching(
            [research = services_.research, plugin, website = website(plugin), session, stop] {
                return research(plugin, website, false, &session->research(), stop);
            });
        BackgroundOutcome<ProductResearchResult> outcome = co_await std::move(researching);
        checkCancelled();
        if (outcome.error && isCancellation(outcome.error))
            throw CancellationError();
        const ProductResearchResult result = outcome.take();

        // What the research found stays, picture or not.
        auto reports = research_->researchReports();
        reports[plugin.id] = std::make_shared<const ProductResearchResult>(result);
        research_->setResearchReports(std::move(reports));
        const PluginDetails current = document_->details(plugin.id);
        const PluginDetails merged = PublicMetadata::applying(
            result.products, current, plugin,
            Date::fromSecondsSince1970(
                std::chrono::duration<double>(clock_.wallNow().time_since_epoch()).count()),
            PublicMetadataScope::all);
        if (!(merged == current))
            document_->update(plugin.id, merged);

        std::vector<WebProduct> candidates = ArtworkLookup::displayCandidates(result.products, plugin);
        if (candidates.size() > candidateLimit)
            candidates.resize(candidateLimit);
        std::set<std::string> tried;
        for (const auto& candidate : candidates) {
            if (!candidate.imageURL)
                continue;
            auto url = ProductPage::publicURL(*candidate.imageURL);
            if (!url || !tried.insert(url->text).second)
                continue;
            if (auto image = co_await tryPhoto(*url, candidate.source))
                co_return image;
        }
    }

    if (!isAvid(plugin) || !services_.avidGuideArtwork)
        co_return std::nullopt;
    captures_->setAUBatchCurrent(plugin.name + " · offizielles Avid-Handbuch");
    auto reading = inBackgroundCatching([guide = services_.avidGuideArtwork, plugin, directory, stop] {
        return guide(plugin, directory, stop);
    });
    BackgroundOutcome<std::optional<std::pair<std::string, std::string>>> guided =
        co_await std::move(reading);
    checkCancelled();
    if (guided.error && isCancellation(guided.error))
        throw CancellationError();
    auto found = guided.take();
    if (!found)
        co_return std::nullopt;
    auto storing = inBackgroundCatching([data = found->first, id = plugin.id, directory] {
        return Images::cacheImageData(data, id, directory);
    });
    BackgroundOutcome<std::string> file = co_await std::move(storing);
    checkCancelled();
    co_return PluginImage(file.take(), found->second, found->second);
}

} // namespace qel
