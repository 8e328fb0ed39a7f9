#pragma once
// The AAX captures of a capture batch, which go through Pro Tools: a temporary insert on the
// chosen track (or in the test session), its editor window as a picture, then the insert removed.
// Until that capture is built, every call ends the batch with one line that says so.

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/ProTools/ProToolsCaptureScratch.h"

#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stop_token>
#include <string>
#include <vector>

namespace qel {

class ProToolsInsertBridge;

class ProToolsBatchCapture {
public:
    static constexpr const char* notBuiltText =
        "AAX-Aufnahmen in Pro Tools sind in dieser Version noch nicht verfügbar.";

    virtual ~ProToolsBatchCapture() = default;
    // The picture's bytes. Throws ProToolsCaptureStop for what ends the whole batch, any other
    // error for this plug-in only.
    virtual QCoro::Task<std::string> capture(std::shared_ptr<ProToolsInsertBridge> bridge, Plugin plugin,
                                             std::vector<std::string> categories,
                                             std::optional<ProToolsCaptureScratch> scratch,
                                             std::stop_token stop);
};

} // namespace qel
