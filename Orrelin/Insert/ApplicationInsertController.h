#pragma once
// The application's insert controller: a DAWInsertController over a DAWHostInsertBridge, with the
// platform's workspace and permissions. The toast, the permission guides and the insert log are
// reached through the outlets below; one left unset shows or writes nothing.

#include "Orrelin/Insert/DAWInsertController.h"
#include "Platform/Platform.h"

#include <functional>
#include <memory>

namespace qel {

class ApplicationInsertFeedback final : public DAWInsertFeedback {
public:
    std::function<void(Outcome, const std::string&, const std::optional<std::string>&,
                       std::optional<DAWTarget>, const std::string&)>
        recordLine;
    std::function<void(const std::string&, ToastKind, std::optional<double>, std::optional<SlotChoice>,
                       bool always)>
        toast;
    std::function<void(DAWPermissionGuide, bool)> guide;
    std::function<void(DAWTarget)> setupGuide;
    std::function<void(const std::string&)> pendingStart;

    void record(Outcome outcome, const std::string& source, const std::optional<std::string>& plugin,
                std::optional<DAWTarget> target, const std::string& message) override {
        if (recordLine)
            recordLine(outcome, source, plugin, target, message);
    }
    void showToast(const std::string& text, ToastKind kind, std::optional<double> seconds,
                   std::optional<SlotChoice> choice) override {
        if (toast)
            toast(text, kind, seconds, std::move(choice), true);
    }
    void showToastIfInBackground(const std::string& text, ToastKind kind,
                                 std::optional<SlotChoice> choice) override {
        if (toast)
            toast(text, kind, std::nullopt, std::move(choice), false);
    }
    void showPermissionGuide(DAWPermissionGuide which, bool autoOpenSettings) override {
        if (guide)
            guide(which, autoOpenSettings);
    }
    void openSetupGuide(DAWTarget target) override {
        if (setupGuide)
            setupGuide(target);
    }
    void openPendingStart(const std::string& source) override {
        if (pendingStart)
            pendingStart(source);
    }
};

std::unique_ptr<DAWInsertController> makeApplicationInsertController(const platform::Platform& platform,
                                                                     Scheduler& scheduler,
                                                                     DAWInsertFeedback& feedback);

} // namespace qel
