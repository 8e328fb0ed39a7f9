#pragma once
// One AAX capture run as the capture batch drives it: each plug-in's interface picture taken in
// Pro Tools, one after the other, in the scratch copy of a test session or on the track pinned in
// the user's session. The scratch copy is removed when the run ends (`finish` or the destructor),
// after a failure as well. Call it on the bridge's serial queue, one call at a time.

#include "Orrelin/Bridges/ProTools/ProToolsInsertBridge.h"

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace qel {

class ProToolsAAXCaptureRun {
public:
    // With a scratch copy the run works in it; without one the bridge must hold a pinned track.
    ProToolsAAXCaptureRun(std::shared_ptr<ProToolsInsertBridge> bridge,
                          std::optional<ProToolsCaptureScratch> scratch);
    ~ProToolsAAXCaptureRun();
    ProToolsAAXCaptureRun(const ProToolsAAXCaptureRun&) = delete;
    ProToolsAAXCaptureRun& operator=(const ProToolsAAXCaptureRun&) = delete;

    // The plug-in's interface as PNG data. ProToolsCaptureStop: the run cannot go on (its text is
    // the stop reason); any other error concerns this plug-in only; CancellationError when stopped.
    platform::Bytes capture(const Plugin& plugin, const std::vector<std::string>& categories,
                            std::stop_token stop = {});
    // Ends the run: the scratch copy's private folder goes. Further captures stop the run.
    void finish();

private:
    std::shared_ptr<ProToolsInsertBridge> bridge_;
    std::optional<ProToolsCaptureScratch> scratch_;
    bool finished_ = false;
};

} // namespace qel
