#include "Orrelin/App/ApplicationProToolsScanSetup.h"

#include "Orrelin/Insert/DAWHostInsertBridge.h"
#include "Orrelin/Insert/DAWInsertController.h"
#include "Orrelin/Store/Store.h"
#include "PluginCore/ProTools/ProToolsCaptureStop.h"

#include <QPointer>

namespace qel {

namespace {

QCoro::Task<PinnedProToolsTrack> pin(QPointer<Store> store) {
    auto* controller = store ? dynamic_cast<DAWInsertController*>(&store->dawInsertion()) : nullptr;
    auto* driver = controller ? dynamic_cast<DAWHostInsertBridge*>(&controller->driver()) : nullptr;
    const std::shared_ptr<DAWHostInsertBridge> host = driver ? driver->weak_from_this().lock() : nullptr;
    if (!host)
        throw ProToolsCaptureStop("Öffne deine Session in Pro Tools und wähle genau eine Spur.");
    auto pinning = host->pinProToolsTrack();
    DAWHostInsertBridge::PinnedProTools pinned = co_await std::move(pinning);
    co_return PinnedProToolsTrack{std::move(pinned.bridge), pinned.snapshot.trackName,
                                  pinned.snapshot.channel};
}

} // namespace

ProToolsScanSetup applicationProToolsScanSetup(Store& store, platform::Workspace& workspace) {
    ProToolsScanSetup setup;
    setup.pinSelectedTrack = [store = QPointer<Store>(&store)] { return pin(store); };
    // The copy goes into a private folder of its own, which the capture batch removes at its end.
    setup.prepareScratch = [&workspace](const std::filesystem::path& session) {
        return ProToolsCaptureScratch::prepare(session, workspace);
    };
    return setup;
}

} // namespace qel
