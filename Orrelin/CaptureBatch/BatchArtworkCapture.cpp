#include "Orrelin/CaptureBatch/BatchArtworkCapture.h"

#include "Orrelin/Artwork/ArtworkQuality.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/Support/CancellationError.h"
#include "Orrelin/Support/InBackground.h"
#include "PluginCore/Capture/AUCaptureError.h"
#include "PluginCore/Capture/BatchArtworkRules.h"
#include "PluginCore/Classification/PluginGrouping.h"

#include <QPointer>
#include <algorithm>
#include <exception>
#include <qcoro/qcorofuture.h>

namespace qel {

namespace {

// The candidate: the installations of every active plug-in of the product, then its own, once each.
Plugin candidateOf(const Library& library, const Plugin& plugin,
                   const std::optional<std::set<PluginFormat>>& allowedFormats) {
    const std::string key = PluginGrouping::key(plugin);
    std::vector<Installation> installations;
    const auto add = [&](const Installation& installation) {
        if (std::find(installations.begin(), installations.end(), installation) == installations.end())
            installations.push_back(installation);
    };
    for (const Plugin& other : library.plugins)
        if (PluginGrouping::key(other) == key && library.visibility(other) == LibraryVisibility::active)
            for (const Installation& installation : other.installations)
                add(installation);
    for (const Installation& installation : plugin.installations)
        add(installation);
    if (allowedFormats)
        std::erase_if(installations,
                      [&](const Installation& i) { return !allowedFormats->contains(i.format()); });
    Plugin candidate = plugin;
    candidate.installations = std::move(installations);
    return candidate;
}

std::string messageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return {};
    }
}

bool isTimeout(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const AUCaptureError& e) {
        return e.kind() == AUCaptureError::Kind::timeout;
    } catch (...) {
        return false;
    }
}

void countAttempt(Store& store) {
    auto report = store.captures().auBatchReport();
    if (!report)
        return;
    report->hostAttempts = report->hostAttempts.value_or(0) + 1;
    store.captures().setAUBatchReport(std::move(report));
}

} // namespace

const char* BatchArtworkCapture::openingSuffix(LicenseInteraction interaction) {
    return interaction == LicenseInteraction::wait ? " öffnen (sichtbar)" : " öffnen (Hintergrund)";
}

QCoro::Task<BatchArtworkCapture::Result>
BatchArtworkCapture::capture(Store& store, Plugin plugin, AUCaptureSession& session, BatchReview review,
                             BatchCapture capture, LicenseInteraction interaction,
                             std::optional<std::set<PluginFormat>> allowedFormats, std::stop_token stop) {
    QPointer<Store> self(&store);
    const Plugin candidate = candidateOf(store.document().library(), plugin, allowedFormats);
    const auto insertable = candidate.insertableFormats();
    std::vector<PluginFormat> formats;
    for (PluginFormat format : {PluginFormat::au, PluginFormat::vst3})
        if (insertable.contains(format))
            formats.push_back(format);
    if (formats.empty())
        throw AUCaptureError(AUCaptureError::Kind::unsupported);

    for (std::size_t attempt = 0; attempt < formats.size(); ++attempt) {
        const PluginFormat format = formats[attempt];
        const std::string name = plugin.name + " · " + rawValue(format);
        std::exception_ptr failure;
        try {
            Plugin attempted = candidate;
            if (format == PluginFormat::vst3)
                std::erase_if(attempted.installations,
                              [](const Installation& i) { return i.format() == PluginFormat::au; });
            auto building =
                inBackgroundCatching([attempted] { return AUCaptureRequest::makeBest(attempted, true); });
            BackgroundOutcome<AUCaptureRequest> built = co_await std::move(building);
            AUCaptureRequest request = built.take();
            request.backgroundCapture = interaction == LicenseInteraction::skip;
            request.maximumWaitSeconds = timeout(interaction);
            request.waitForLicenseDialogs = interaction == LicenseInteraction::wait;
            if (!self || stop.stop_requested())
                throw CancellationError();
            store.captures().setCapturingPluginID(plugin.id);
            store.captures().setAUBatchCurrent(name + openingSuffix(interaction));
            countAttempt(store);
            auto running = capture(plugin, request, session, stop);
            std::string picture = co_await std::move(running);
            if (!self)
                throw CancellationError();
            store.captures().setCapturingPluginID(std::nullopt);
            if (stop.stop_requested())
                throw CancellationError();
            store.captures().setAUBatchCurrent(name + " prüfen");
            auto checking = inBackground([picture] { return ArtworkQuality::isUsable(picture); });
            const bool usable = co_await std::move(checking);
            if (!self)
                throw CancellationError();
            if (!usable)
                throw AUCaptureError(AUCaptureError::Kind::unsuitable);
            auto reviewing = review(picture, stop);
            const std::optional<std::string> warning = co_await std::move(reviewing);
            if (!self)
                throw CancellationError();
            if (warning)
                throw AUCaptureError::failed(*warning);
            if (stop.stop_requested())
                throw CancellationError();
            co_return Result{std::move(picture), format};
        } catch (...) {
            failure = std::current_exception();
        }
        if (self)
            store.captures().setCapturingPluginID(std::nullopt);
        if (!self || stop.stop_requested())
            throw CancellationError();
        if (batchartwork::namesLicence(messageOf(failure)) || isTimeout(failure) ||
            attempt + 1 == formats.size())
            std::rethrow_exception(failure);
    }
    throw AUCaptureError(AUCaptureError::Kind::unsupported); // not reached: the last attempt throws
}

BatchCapture BatchArtworkCapture::sessionCapture(Store& store) {
    QPointer<Store> target(&store);
    return [target](Plugin plugin, AUCaptureRequest request, AUCaptureSession& session,
                    std::stop_token stop) -> QCoro::Task<std::string> {
        std::exception_ptr failure;
        std::string picture;
        try {
            auto running = session.run(std::move(request), {}, std::move(stop));
            picture = co_await std::move(running);
        } catch (...) {
            failure = std::current_exception();
        }
        // What the helper found out about the plug-in counts also when its picture did not.
        if (target)
            target->applyCapturedCategories(session.capturedCategories(), plugin.id);
        if (failure)
            std::rethrow_exception(failure);
        co_return picture;
    };
}

} // namespace qel
