#pragma once
// The AAX captures of one capture batch, which go through Pro Tools: a temporary insert on the
// chosen track (or in the test session), its editor window as a picture, then the insert removed.
// Each capture runs on Pro Tools' queue of the application's insert driver, so that it never runs
// beside an insert. The scratch copy of the test session goes when the batch ends, also after a
// failure or a cancel. UI thread only.

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/ProTools/ProToolsCaptureScratch.h"

#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stop_token>
#include <string>
#include <vector>

namespace qel {

class DAWHostInsertBridge;
class ProToolsAAXCaptureRun;
class ProToolsInsertBridge;
class Store;
struct AUBatchRequest;

class ProToolsBatchCapture {
public:
    // The captures use the bridge of the pinned track when there is one, else the driver's own.
    ProToolsBatchCapture(std::weak_ptr<DAWHostInsertBridge> host,
                         std::shared_ptr<ProToolsInsertBridge> selectedTrack,
                         std::optional<ProToolsCaptureScratch> scratch);
    // Over the store's insert driver when it is the application's; without it every capture stops
    // the batch with the missing bridge's text.
    static std::shared_ptr<ProToolsBatchCapture> forStore(Store& store, const AUBatchRequest& request);
    ~ProToolsBatchCapture();
    ProToolsBatchCapture(const ProToolsBatchCapture&) = delete;
    ProToolsBatchCapture& operator=(const ProToolsBatchCapture&) = delete;

    // The picture's bytes. Throws ProToolsCaptureStop for what ends the whole batch,
    // CancellationError when stopped, any other error for this plug-in only.
    QCoro::Task<std::string> capture(Plugin plugin, std::vector<std::string> categories,
                                     std::stop_token stop);
    // Ends the run after a capture that may still be on the queue: the scratch copy is removed.
    QCoro::Task<> finish();

private:
    std::weak_ptr<DAWHostInsertBridge> host_;
    bool hadHost_ = false;
    bool hasBridge_ = false;
    std::shared_ptr<ProToolsAAXCaptureRun> run_;
};

} // namespace qel
