#include "Orrelin/CaptureBatch/ProToolsBatchCapture.h"

#include "PluginCore/ProTools/ProToolsCaptureStop.h"

namespace qel {

QCoro::Task<std::string> ProToolsBatchCapture::capture(std::shared_ptr<ProToolsInsertBridge> bridge,
                                                       Plugin plugin, std::vector<std::string> categories,
                                                       std::optional<ProToolsCaptureScratch> scratch,
                                                       std::stop_token stop) {
    (void)bridge;
    (void)plugin;
    (void)categories;
    (void)scratch;
    (void)stop;
    throw ProToolsCaptureStop(std::string(notBuiltText));
    co_return std::string();
}

} // namespace qel
