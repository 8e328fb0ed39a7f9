// The manufacturer lookup run: researches plug-ins on their makers' sites, at most three at a
// time, records what each gave and keeps the report in "last-image-lookup.json".
//
// Awaited work is always made in a statement of its own and then awaited (see StoreScan.cpp).

#include "Orrelin/Store/Store.h"
#include "Orrelin/Support/InBackground.h"
#include "PluginCore/Research/Engine/PublicMetadata.h"
#include "PluginCore/Support/Files.h"

#include <QFuture>
#include <deque>
#include <qcoro/qcorofuture.h>
#include <sys/stat.h>

namespace qel {

namespace {

constexpr std::size_t inFlight = 3;
constexpr const char* reportFileName = "last-image-lookup.json";

Date dateOf(const platform::Clock& clock) {
    return Date::fromSecondsSince1970(
        std::chrono::duration<double>(clock.wallNow().time_since_epoch()).count());
}

std::string describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Recherche fehlgeschlagen.";
    }
}

bool needsImage(const PluginDetails& details, bool refresh) {
    if (refresh || !details.imageFile)
        return true;
    const auto gallery = details.gallery();
    return !gallery.empty() && gallery.front().reviewWarning.has_value();
}

} // namespace

void Store::persistLookupReport() {
    const auto& report = research_->imageLookupReport();
    if (!report)
        return;
    std::string bytes;
    try {
        bytes = json::write(report->toJson(), json::Style::compact);
    } catch (const std::exception&) {
        return;
    }
    const auto file = document_->directory() / reportFileName;
    try {
        files::writeAtomically(file, bytes);
        if (::chmod(file.c_str(), 0600) != 0)
            throw std::system_error(errno, std::generic_category());
    } catch (const std::exception& e) {
        notices_->setStatus(std::string("Suchbericht konnte nicht gespeichert werden: ") + e.what());
    }
}

QCoro::Task<> Store::performLookup(LookupRequest request, std::stop_token stop) {
    QPointer<Store> self(this);
    std::vector<Plugin> work;
    for (const Plugin& plugin : request.plugins)
        if (document_->library().visibility(plugin) == LibraryVisibility::active &&
            !plugin.isSystemComponent())
            work.push_back(plugin);
    research_->setLookupProgress("Herstellerquellen prüfen …");
    ImageLookupReport started =
        ImageLookupReport::started(dateOf(clock_), static_cast<std::int64_t>(work.size()), request.automatic);
    started.parentBatchStartedAt = request.parentBatchStartedAt;
    research_->setImageLookupReport(std::move(started));
    persistLookupReport();
    const std::shared_ptr<ResearchSession> session =
        services_.makeResearchSession ? services_.makeResearchSession() : std::make_shared<ResearchSession>();
    const bool imagesOnly = request.imagesOnly.value_or(request.automatic);
    const ResearchOperation research = services_.research;

    using Outcome = BackgroundOutcome<std::optional<ProductResearchResult>>;
    std::deque<QFuture<Outcome>> running;
    std::size_t next = 0;
    auto submit = [&] {
        const Plugin& plugin = work[next++];
        // An automatic images-only run leaves a plug-in that shows a picture alone.
        const bool skip = request.automatic &&
                          !needsImage(document_->details(plugin.id), request.refreshImages) &&
                          request.imagesOnly.value_or(true);
        running.push_back(inBackgroundCatching(
            [research, plugin, website = website(plugin), imagesOnly, session, stop,
             skip]() -> std::optional<ProductResearchResult> {
                if (skip)
                    return ProductResearchResult{};
                if (!research)
                    return std::nullopt;
                return research(plugin, website, imagesOnly, session.get(), stop);
            },
            background::userInitiated));
    };
    while (next < work.size() && running.size() < inFlight)
        submit();

    std::size_t taken = 0;
    while (!running.empty()) {
        QFuture<Outcome> future = running.front();
        running.pop_front();
        Outcome outcome = co_await std::move(future);
        if (!self)
            co_return;
        const Plugin& plugin = work[taken++];
        if (stop.stop_requested())
            continue; // what still comes in is dropped
        research_->setLookupProgress(plugin.name);

        ImageLookupState state = ImageLookupState::skipped;
        std::string message;
        if (document_->library().visibility(plugin) != LibraryVisibility::active) {
            state = ImageLookupState::skipped;
            message = "Inzwischen ausgeblendet oder archiviert.";
        } else if (outcome.error || !outcome.value || !*outcome.value) {
            state = ImageLookupState::failed;
            message = outcome.error ? describe(outcome.error) : "Recherche fehlgeschlagen.";
        } else {
            const ProductResearchResult& result = **outcome.value;
            if (request.automatic && request.imagesOnly == false) {
                const PluginDetails current = document_->details(plugin.id);
                const PluginDetails folded = PublicMetadata::applying(result.products, current, plugin,
                                                                      dateOf(clock_), request.metadataScope);
                if (folded != current)
                    document_->update(plugin.id, folded);
            }
            auto reports = research_->researchReports();
            reports[plugin.id] = std::make_shared<const ProductResearchResult>(result);
            research_->setResearchReports(std::move(reports));
            auto pending = research_->pendingProducts();
            if (result.products.empty())
                pending.erase(plugin.id);
            else
                pending[plugin.id] = result.products;
            research_->setPendingProducts(std::move(pending));
            if (!result.products.empty()) {
                state = ImageLookupState::review;
                message = std::to_string(result.products.size()) + " Vorschläge unter Wert & Bilder.";
            } else {
                state = result.checkedPages.empty() ? ImageLookupState::noSource : ImageLookupState::noMatch;
                message = "Keine passenden Produktdaten gefunden.";
            }
        }
        if (stop.stop_requested())
            continue;

        auto messages = research_->lookupMessages();
        messages[plugin.id] = message;
        research_->setLookupMessages(std::move(messages));
        if (auto report = research_->imageLookupReport()) {
            report->entries.emplace_back(plugin, state, message);
            const std::size_t count = report->entries.size();
            notices_->setStatus(report->summary());
            research_->setImageLookupReport(std::move(report));
            if (count % 10 == 0)
                persistLookupReport();
        } else {
            notices_->setStatus("");
        }
        if (next < work.size())
            submit();
    }

    const bool cancelled = stop.stop_requested();
    std::string summary = "Keine Produkte ausgewählt.";
    if (auto report = research_->imageLookupReport()) {
        report->completedAt = dateOf(clock_);
        report->cancelled = cancelled;
        summary = report->summary();
        research_->setImageLookupReport(std::move(report));
        persistLookupReport();
    }
    notices_->setStatus((cancelled ? "Abgebrochen · " : "Fertig · ") + summary);
}

} // namespace qel
