// The automatic completion of the library's public product facts after a capture batch, and the
// automatic product overview of the plug-in the inspector shows.
//
// Awaited work is always made in a statement of its own and then awaited (see StoreScan.cpp).

#include "Orrelin/Artwork/ArtworkQuality.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/Support/CancellationError.h"
#include "Orrelin/Support/InBackground.h"
#include "Platform/Cancelled.h"
#include "PluginCore/Artwork/ArtworkLookup.h"
#include "PluginCore/Research/Engine/ProductResearch.h"
#include "PluginCore/Research/Engine/PublicMetadata.h"
#include "PluginCore/Scanning/ScanMode.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Json.h"
#include "PluginCore/Web/ProductPage.h"

#include <qcoro/qcorofuture.h>
#include <sys/stat.h>

namespace qel {

namespace fs = std::filesystem;

namespace {

// A plug-in is researched again by the completion a week after its last automatic research, and
// overviewed again ten minutes after its last overview.
constexpr double researchIntervalSeconds = 604'800;
constexpr double overviewPauseSeconds = 600;
constexpr std::size_t coverCandidates = 3;
constexpr const char* overviewKey = "automaticProductOverview";

Date dateOf(const platform::Clock& clock) {
    return Date::fromSecondsSince1970(
        std::chrono::duration<double>(clock.wallNow().time_since_epoch()).count());
}

bool isCancellation(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const platform::Cancelled&) {
        return true;
    } catch (const CancellationError&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Only a stored false switches the overview off; a value that is no flag leaves it on.
bool overviewSwitchedOff(const QSettings& preferences) {
    const QVariant value = preferences.value(overviewKey);
    if (!value.isValid())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return !value.toBool();
    return value.typeId() == QMetaType::QString && value.toString() == QStringLiteral("false");
}

bool needsPicture(const PluginDetails& details) {
    if (!details.imageFile)
        return true;
    const auto gallery = details.gallery();
    return !gallery.empty() && gallery.front().reviewWarning.has_value();
}

// Plug-in id -> seconds since the reference date; anything else reads as no dates at all.
std::map<std::string, double> readResearchDates(const fs::path& file) {
    std::map<std::string, double> dates;
    try {
        const json::Value value = json::parse(files::readBounded(file, {.maxBytes = 64 * 1024 * 1024}));
        if (!value.isObject())
            return {};
        for (const auto& [id, date] : value.asObject()) {
            if (!date.isNumber())
                return {};
            dates[id] = date.asDouble();
        }
    } catch (const std::exception&) {
        return {};
    }
    return dates;
}

void writeResearchDates(const fs::path& file, const std::map<std::string, double>& dates) {
    std::string bytes;
    try {
        json::Value object = json::Value::object();
        for (const auto& [id, date] : dates)
            object.set(id, date);
        bytes = json::write(object, json::Style::compact);
    } catch (const std::exception&) {
        return; // nothing rather than a broken file
    }
    try {
        files::writeAtomically(file, bytes);
    } catch (const std::exception&) {
        // The next run selects the same plug-ins again.
    }
    ::chmod(file.c_str(), 0600);
}

} // namespace

bool Store::publicDataComplete(const Plugin& plugin, const PluginDetails& details) {
    const bool priced = plugin.includedIn.has_value() || details.hasPublicOffer();
    return priced && details.productSummary && !details.productSummary->empty();
}

bool Store::sameCover(const PluginDetails& a, const PluginDetails& b) {
    return a.imageFile == b.imageFile && a.imageSource == b.imageSource &&
           a.imagePageSource == b.imagePageSource;
}

// --- The completion after a capture batch ---

QCoro::Task<> Store::completePublicMetadata(std::optional<std::set<std::string>> pluginIDs,
                                            std::stop_token stop) {
    if (stop.stop_requested() || scans_->scanning())
        co_return;
    const fs::path file = document_->directory() / researchDatesFileName;
    std::map<std::string, double> dates = readResearchDates(file);
    const Date now = dateOf(clock_);
    const Library& library = document_->library();
    std::vector<Plugin> selected;
    for (const Plugin& plugin : library.plugins) {
        if (pluginIDs && !pluginIDs->contains(plugin.id))
            continue;
        if (library.visibility(plugin) != LibraryVisibility::active || plugin.isSystemComponent())
            continue;
        if (publicDataComplete(plugin, document_->details(plugin.id)))
            continue;
        if (auto date = dates.find(plugin.id);
            date != dates.end() && now.secondsSinceReference - date->second <= researchIntervalSeconds)
            continue;
        selected.push_back(plugin);
    }
    if (selected.empty())
        co_return;

    QPointer<Store> self(this);
    research_->setLookingUp(true);
    LookupRequest request;
    request.plugins = std::move(selected);
    request.automatic = true;
    request.imagesOnly = false;
    request.allowImageDownloads = true;
    if (const auto& batch = captures_->auBatchReport())
        request.parentBatchStartedAt = batch->startedAt;
    request.refreshImages = false;
    request.metadataScope = PublicMetadataScope::all;
    auto lookup = lookUp(std::move(request), stop);
    co_await std::move(lookup);
    if (!self)
        co_return;
    if (auto summary = completedArtworkSummary())
        notices_->setStatus("Scan abgeschlossen · " + *summary);
    research_->setLookingUp(false);

    const Date finished = dateOf(clock_);
    if (const auto& report = research_->imageLookupReport())
        for (const ImageLookupEntry& entry : report->entries)
            dates[entry.id] = finished.secondsSinceReference;
    writeResearchDates(file, dates);
}

// --- The inspector's product overview ---

QCoro::Task<> Store::ensureProductOverview(Plugin plugin, std::stop_token stop) {
    if (services_.ensureProductOverview) {
        auto replaced = services_.ensureProductOverview(*this, plugin);
        co_await std::move(replaced);
        co_return;
    }
    if (!services_.research)
        co_return;
    auto overview = ensureProductOverview(std::move(plugin), services_.research, nullptr, std::move(stop));
    co_await std::move(overview);
}

QCoro::Task<> Store::ensureProductOverview(Plugin plugin, ResearchOperation research,
                                           DownloadOperation download, std::stop_token stop) {
    if (overviewSwitchedOff(preferences_) || !usesWeb(settings_->defaultScanOptions().mode) ||
        scans_->scanning() || research_->overviewPluginIDs().contains(plugin.id) ||
        plugin.isSystemComponent() || document_->library().visibility(plugin) != LibraryVisibility::active)
        co_return;
    const PluginDetails initial = document_->details(plugin.id);
    if (!needsPicture(initial) && publicDataComplete(plugin, initial))
        co_return;
    const auto& tried = research_->overviewTried();
    if (auto last = tried.find(plugin.id);
        last != tried.end() && dateOf(clock_).secondsSince(last->second) < overviewPauseSeconds)
        co_return;
    if (!research) {
        research = [](const Plugin& p, const std::string& website, bool imagesOnly, ResearchSession* session,
                      std::stop_token token) {
            return ProductResearch::lookup(p, website, imagesOnly, session, {}, std::move(token));
        };
    }
    auto run =
        runProductOverview(std::move(plugin), std::move(research), std::move(download), std::move(stop));
    co_await std::move(run);
}

QCoro::Task<> Store::runProductOverview(Plugin plugin, ResearchOperation research, DownloadOperation download,
                                        std::stop_token stop) {
    QPointer<Store> self(this);
    const std::string id = plugin.id;
    const PluginDetails initial = document_->details(id);
    const bool pictureNeeded = needsPicture(initial);
    if (!research_->overviewArtworkSession())
        research_->setOverviewArtworkSession(std::make_shared<ArtworkFallbackSession>());
    const std::shared_ptr<ArtworkFallbackSession> session = research_->overviewArtworkSession();

    auto ids = research_->overviewPluginIDs();
    ids.insert(id);
    research_->setOverviewPluginIDs(std::move(ids));
    // The overview has ended; a finished or failed one blocks the next for a while.
    auto end = [self, id](bool recordDate) {
        if (!self)
            return;
        if (recordDate) {
            auto tried = self->research_->overviewTried();
            tried[id] = dateOf(self->clock_);
            self->research_->setOverviewTried(std::move(tried));
        }
        auto running = self->research_->overviewPluginIDs();
        running.erase(id);
        self->research_->setOverviewPluginIDs(std::move(running));
    };

    auto researching = inBackgroundCatching(
        [research, plugin, website = website(plugin), session, stop]() -> ProductResearchResult {
            return research(plugin, website, false, &session->research(), stop);
        });
    BackgroundOutcome<ProductResearchResult> outcome = co_await std::move(researching);
    if (!self)
        co_return;
    if (outcome.error) {
        end(!isCancellation(outcome.error));
        co_return;
    }
    if (stop.stop_requested()) {
        end(false);
        co_return;
    }
    const ProductResearchResult result = std::move(*outcome.value);
    if (document_->library().visibility(plugin) != LibraryVisibility::active) {
        end(false);
        co_return;
    }
    auto reports = research_->researchReports();
    reports[id] = std::make_shared<const ProductResearchResult>(result);
    research_->setResearchReports(std::move(reports));
    auto pending = research_->pendingProducts();
    pending[id] = result.products;
    research_->setPendingProducts(std::move(pending));

    const PluginDetails current = document_->details(id);
    const PluginDetails folded =
        PublicMetadata::applying(result.products, current, plugin, dateOf(clock_), PublicMetadataScope::all);
    if (folded != current)
        document_->update(id, folded);

    if (pictureNeeded && sameCover(document_->details(id), initial)) {
        std::vector<WebProduct> candidates = ArtworkLookup::displayCandidates(result.products, plugin);
        if (candidates.size() > coverCandidates)
            candidates.resize(coverCandidates);
        for (const WebProduct& candidate : candidates) {
            const auto url = candidate.imageURL ? ProductPage::publicURL(*candidate.imageURL) : std::nullopt;
            if (!url)
                continue;
            std::optional<PluginImage> image;
            try {
                if (download) {
                    auto downloading =
                        inBackgroundCatching([download, url = *url, stop] { return download(url, stop); });
                    BackgroundOutcome<std::string> bytes = co_await std::move(downloading);
                    if (!self)
                        co_return;
                    const std::string data = bytes.take();
                    if (!ArtworkQuality::isUsable(data))
                        continue;
                    image = PluginImage(Images::cacheImageData(data, id, document_->directory()), url->text,
                                        candidate.source);
                    if (stop.stop_requested())
                        throw CancellationError();
                } else {
                    auto photo = fallbackPhoto(*url, candidate.source, plugin, session, stop);
                    image = co_await std::move(photo);
                    if (!self)
                        co_return;
                    if (stop.stop_requested())
                        throw CancellationError();
                }
            } catch (...) {
                if (isCancellation(std::current_exception())) {
                    end(false);
                    co_return;
                }
                continue; // a picture that fails to load or store: the next one
            }
            if (image && sameCover(document_->details(id), initial) &&
                document_->library().visibility(plugin) == LibraryVisibility::active) {
                PluginDetails withCover = document_->details(id);
                withCover.addImage(*image);
                withCover.setCover(*image);
                document_->update(id, withCover);
            }
            if (!sameCover(document_->details(id), initial))
                break;
        }
    }
    end(true);
}

QCoro::Task<std::optional<PluginImage>> Store::fallbackPhoto(URL url, std::optional<std::string> page,
                                                             Plugin plugin,
                                                             std::shared_ptr<ArtworkFallbackSession> session,
                                                             std::stop_token stop) {
    QPointer<Store> self(this);
    auto downloading = inBackgroundCatching([session, url, stop] { return session->image(url, stop); });
    BackgroundOutcome<std::string> bytes = co_await std::move(downloading);
    std::string data = bytes.take();
    if (stop.stop_requested() || !self)
        throw CancellationError();
    auto checking = inBackground([data] { return ArtworkQuality::isUsable(data); });
    const bool usable = co_await std::move(checking);
    if (!usable)
        co_return std::nullopt;
    auto storing = inBackgroundCatching([data, id = plugin.id, directory = document_->directory()] {
        return Images::cacheImageData(data, id, directory);
    });
    BackgroundOutcome<std::string> file = co_await std::move(storing);
    co_return PluginImage(file.take(), url.text, std::move(page));
}

} // namespace qel
