// The store's single interface capture: the guarded capture through a session, the save into the
// plug-in's gallery and the one capture window.

#include "Orrelin/Artwork/ArtworkQuality.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/Support/CancellationError.h"
#include "Orrelin/Support/InBackground.h"
#include "PluginCore/Capture/AUCaptureError.h"
#include "PluginCore/Capture/AUCaptureRequest.h"
#include "PluginCore/Capture/CapturedCategories.h"

#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <algorithm>
#include <qcoro/qcorofuture.h>

namespace qel {

QCoro::Task<std::string> Store::captureAU(Plugin plugin, AUCaptureSession& session, std::stop_token stop) {
    if (captures_->capturingPluginID() || captures_->auBatchRunning())
        throw AUCaptureError::failed("Es läuft bereits eine Interface-Aufnahme.");
    const AUCaptureRequest request = AUCaptureRequest::make(plugin, false);
    captures_->setCapturingPluginID(plugin.id);
    std::string data;
    try {
        QCoro::Task<std::string> running = session.run(request, {}, stop);
        data = co_await std::move(running);
    } catch (...) {
        captures_->setCapturingPluginID(std::nullopt);
        throw;
    }
    // Made before the pause: GCC 12 destroys a temporary of a co_await expression twice.
    QFuture<bool> checking = inBackground([bytes = data] { return ArtworkQuality::isUsable(bytes); });
    const bool usable = co_await checking;
    captures_->setCapturingPluginID(std::nullopt);
    if (stop.stop_requested())
        throw CancellationError();
    if (!usable)
        throw AUCaptureError(AUCaptureError::Kind::unsuitable);
    co_return data;
}

void Store::applyCapturedCategories(const std::vector<std::string>& names, const std::string& pluginID) {
    if (names.empty())
        return;
    Library library = document_->library();
    const auto plugin = std::find_if(library.plugins.begin(), library.plugins.end(),
                                     [&](const Plugin& p) { return p.id == pluginID; });
    if (plugin == library.plugins.end())
        return;
    auto categories = capturedcategories::merged(plugin->categories, names);
    if (!categories)
        return;
    plugin->categories = std::move(categories);
    document_->setLibrary(std::move(library));
    document_->save();
}

void Store::saveCapture(const std::string& data, const Plugin& plugin, bool cover) {
    if (!ArtworkQuality::isUsable(data))
        throw AUCaptureError(AUCaptureError::Kind::unsuitable);
    const std::string file = Images::cacheImageData(data, plugin.id, document_->directory());
    PluginDetails details = document_->details(plugin.id);
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(clock_.wallNow().time_since_epoch()).count());
    const PluginImage image(file, "Lokale AU-Interface-Aufnahme · " +
                                      QLocale::system().toString(now, QLocale::ShortFormat).toStdString());
    const bool noCover = !details.imageFile;
    details.addImage(image);
    if (cover || noCover)
        details.setCover(image);
    if (!document_->update(plugin.id, details))
        throw AUCaptureError::failed("Die Aufnahme konnte nicht in der Bibliothek gespeichert werden.");
    deferred_->resolveDeferred({plugin.id});
    notices_->setStatus("AU-Interface lokal zur Galerie hinzugefügt · " + plugin.name);
}

void Store::openCaptureWindow(const Plugin& plugin) {
    if (const auto& open = captures_->captureWindow()) {
        open->bringToFront();
        return;
    }
    if (!services_.makeCaptureWindow)
        return;
    QPointer<Store> self(this);
    auto window = services_.makeCaptureWindow(*this, plugin, [self] {
        if (self)
            self->captures_->setCaptureWindow(nullptr);
    });
    if (!window)
        return;
    captures_->setCaptureWindow(window);
    window->bringToFront();
}

std::shared_ptr<AUCaptureSession> Store::makeCaptureSession() const {
    if (services_.makeCaptureSession)
        if (auto session = services_.makeCaptureSession())
            return session;
    // Without helpers every capture says that the helper is missing.
    struct NoHelpers final : AUCaptureSession {
        void cancel() override {}
    };
    return std::make_shared<NoHelpers>();
}

} // namespace qel
