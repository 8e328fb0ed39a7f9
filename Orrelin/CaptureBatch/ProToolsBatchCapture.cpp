#include "Orrelin/CaptureBatch/ProToolsBatchCapture.h"

#include "Orrelin/Bridges/ProTools/ProToolsAAXCaptureRun.h"
#include "Orrelin/Insert/DAWHostInsertBridge.h"
#include "Orrelin/Insert/DAWInsertController.h"
#include "Orrelin/Store/AUBatchRequest.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/ProTools/ProToolsCaptureStop.h"

namespace qel {

namespace {

std::shared_ptr<ProToolsInsertBridge> bridgeFor(const std::weak_ptr<DAWHostInsertBridge>& host,
                                                std::shared_ptr<ProToolsInsertBridge> selectedTrack) {
    if (selectedTrack)
        return selectedTrack;
    const auto held = host.lock();
    return held ? held->connections().proTools : nullptr;
}

} // namespace

ProToolsBatchCapture::ProToolsBatchCapture(std::weak_ptr<DAWHostInsertBridge> host,
                                           std::shared_ptr<ProToolsInsertBridge> selectedTrack,
                                           std::optional<ProToolsCaptureScratch> scratch)
    : host_(std::move(host)) {
    hadHost_ = !host_.expired();
    auto bridge = bridgeFor(host_, std::move(selectedTrack));
    hasBridge_ = bridge != nullptr;
    // Made even without a bridge: it owns the scratch copy, which goes with it.
    run_ = std::make_shared<ProToolsAAXCaptureRun>(std::move(bridge), std::move(scratch));
}

ProToolsBatchCapture::~ProToolsBatchCapture() = default;

std::shared_ptr<ProToolsBatchCapture> ProToolsBatchCapture::forStore(Store& store,
                                                                     const AUBatchRequest& request) {
    std::weak_ptr<DAWHostInsertBridge> host;
    if (auto* controller = dynamic_cast<DAWInsertController*>(&store.dawInsertion()))
        if (auto* driver = dynamic_cast<DAWHostInsertBridge*>(&controller->driver()))
            host = driver->weak_from_this();
    return std::make_shared<ProToolsBatchCapture>(std::move(host), request.selectedTrack,
                                                  request.proToolsScratch);
}

QCoro::Task<std::string> ProToolsBatchCapture::capture(Plugin plugin, std::vector<std::string> categories,
                                                       std::stop_token stop) {
    if (!hadHost_ || !hasBridge_)
        throw ProToolsCaptureStop(
            std::string(DAWHostInsertBridge::missingBridge(DAWTarget::proTools).what()));
    const std::shared_ptr<DAWHostInsertBridge> host = host_.lock();
    if (!host) // the application is quitting
        throw CancellationError();
    auto capturing = host->captureAAX(run_, std::move(plugin), std::move(categories), std::move(stop));
    const std::vector<std::uint8_t> png = co_await std::move(capturing);
    co_return std::string(png.begin(), png.end());
}

QCoro::Task<> ProToolsBatchCapture::finish() {
    if (const std::shared_ptr<DAWHostInsertBridge> host = host_.lock()) {
        try {
            auto finishing = host->finishAAXCapture(run_);
            co_await std::move(finishing);
            co_return;
        } catch (...) {
            // Stopped for the quit: its queue has no work left, so the run ends here.
        }
    }
    run_->finish();
}

} // namespace qel
