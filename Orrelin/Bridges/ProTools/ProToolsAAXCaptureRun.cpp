#include "Orrelin/Bridges/ProTools/ProToolsAAXCaptureRun.h"

#include "PluginCore/ProTools/ProToolsCaptureStop.h"

namespace qel {

ProToolsAAXCaptureRun::ProToolsAAXCaptureRun(std::shared_ptr<ProToolsInsertBridge> bridge,
                                             std::optional<ProToolsCaptureScratch> scratch)
    : bridge_(std::move(bridge)), scratch_(std::move(scratch)) {}

ProToolsAAXCaptureRun::~ProToolsAAXCaptureRun() {
    finish();
}

platform::Bytes ProToolsAAXCaptureRun::capture(const Plugin& plugin,
                                               const std::vector<std::string>& categories,
                                               std::stop_token stop) {
    if (finished_ || !bridge_)
        throw ProToolsCaptureStop(std::string("Der AAX-Scan ist beendet. Starte ihn erneut."));
    return bridge_->capture(plugin, categories, scratch_, stop);
}

void ProToolsAAXCaptureRun::finish() {
    if (finished_)
        return;
    finished_ = true;
    if (scratch_)
        scratch_->discard();
}

} // namespace qel
