#pragma once
// Where the insert controller reports besides its published state: the insert log, the toast above
// the DAW and the permission guides. The application hands in the real ones; tests record.

#include "Orrelin/Store/StoreServices.h"
#include "PluginCore/Insert/DAWPermissionGuide.h"
#include "PluginCore/Insert/ProToolsInsertSlot.h"
#include "PluginCore/Model/DAWTarget.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qel {

class DAWInsertFeedback {
public:
    // The outcomes of the insert log, in its order.
    enum class Outcome { started, inserted, failed, ignored, cancelled, choice };
    enum class ToastKind { success, failure, info, progress };

    // Pro Tools slots offered with a toast or the banner, and what picking one does.
    using SlotChoice = InsertController::SlotChoice;

    virtual ~DAWInsertFeedback() = default;

    // One line of the insert log.
    virtual void record(Outcome outcome, const std::string& source, const std::optional<std::string>& plugin,
                        std::optional<DAWTarget> target, const std::string& message) = 0;
    // Shows the toast whether or not the application is in front; no duration = the kind's default.
    virtual void showToast(const std::string& text, ToastKind kind, std::optional<double> seconds,
                           std::optional<SlotChoice> choice) = 0;
    // Shows the toast only while the user is not looking at one of the application's own windows.
    virtual void showToastIfInBackground(const std::string& text, ToastKind kind,
                                         std::optional<SlotChoice> choice) = 0;
    virtual void showPermissionGuide(DAWPermissionGuide guide, bool autoOpenSettings) = 0;
    // Opens the settings' setup guide on the DAW's panel.
    virtual void openSetupGuide(DAWTarget target) { (void)target; }
    // Starts the clock of a source without a "started" line; its next record carries the time.
    virtual void openPendingStart(const std::string& source) { (void)source; }
};

} // namespace qel
