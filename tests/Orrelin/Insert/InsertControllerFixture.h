#pragma once
// The insert controller over the scripted bridge, a simulated workspace and virtual time, with the
// log, toasts and guides recorded.

#include "Orrelin/Insert/DAWInsertController.h"
#include "Orrelin/Support/CancellationError.h"
#include "Orrelin/TestSupport/VirtualScheduler.h"
#include "support/SimulatedClock.h"
#include "support/SimulatedWorkspace.h"
#include "tests/Orrelin/Insert/ScriptedInsertBridge.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace qel::test {

class RecordingInsertFeedback final : public DAWInsertFeedback {
public:
    struct Record {
        Outcome outcome;
        std::string source;
        std::optional<std::string> plugin;
        std::optional<DAWTarget> target;
        std::string message;
    };
    struct Toast {
        std::string text;
        ToastKind kind;
        std::optional<double> seconds;
        std::vector<ProToolsInsertSlot> offered;
        std::function<void(ProToolsInsertSlot)> pick;
    };

    void record(Outcome outcome, const std::string& source, const std::optional<std::string>& plugin,
                std::optional<DAWTarget> target, const std::string& message) override {
        records.push_back({outcome, source, plugin, target, message});
    }
    void showToast(const std::string& text, ToastKind kind, std::optional<double> seconds,
                   std::optional<SlotChoice> choice) override {
        toasts.push_back({text, kind, seconds, choice ? choice->offered : std::vector<ProToolsInsertSlot>{},
                          choice ? choice->pick : nullptr});
    }
    void showToastIfInBackground(const std::string& text, ToastKind kind,
                                 std::optional<SlotChoice> choice) override {
        if (inBackground)
            showToast(text, kind, std::nullopt, std::move(choice));
    }
    void showPermissionGuide(DAWPermissionGuide guide, bool autoOpenSettings) override {
        guides.push_back({guide, autoOpenSettings});
    }

    bool inBackground = true;
    std::vector<Record> records;
    std::vector<Toast> toasts;
    std::vector<std::pair<DAWPermissionGuide, bool>> guides;
};

inline Plugin testPlugin(std::vector<PluginFormat> formats, std::string name, std::string maker = "Acme") {
    Plugin plugin;
    plugin.id = Plugin::identity(name, maker);
    plugin.name = std::move(name);
    plugin.manufacturer = std::move(maker);
    int n = 0;
    for (auto format : formats)
        plugin.installations.push_back(Installation("/Plug-Ins/" + plugin.name + std::to_string(n++), format,
                                                    "1.0", "com.acme.fx", {"arm64"}));
    return plugin;
}

class InsertControllerTest : public ::testing::Test {
public:
    InsertControllerTest() { make(); }

    void make() {
        controller.reset();
        bridge = std::make_shared<ScriptedInsertBridge>(scheduler);
        DAWInsertController::Context context{workspace, clock, scheduler, feedback};
        context.accessibilityTrusted = [this] { return trusted; };
        context.screenCapturePreflight = [this] { return screenRecording; };
        context.connectReaper = [this](std::stop_token cancel) -> QCoro::Task<> {
            ++reaperConnections;
            if (!co_await scheduler.sleep(std::chrono::seconds(2), cancel) && cancel.stop_requested())
                throw CancellationError();
            if (reaperFailure)
                throw DAWInsertError::unavailable(*reaperFailure);
        };
        context.discardSteinbergOffer = [this](const SteinbergEndOffer& offer) {
            discarded.push_back(offer);
        };
        controller = std::make_unique<DAWInsertController>(std::move(context), bridge);
        controller->setOnUse([this](const std::vector<std::string>& ids, bool inserted) {
            uses.push_back({ids.front(), inserted});
        });
    }

    // A DAW running in the background; its pid.
    Pid run(DAWTarget target) { return workspace.start(daw::bundleID(target), daw::title(target)); }
    // Lets the started task run; bridge delays pass only with `advance`.
    void settle() { scheduler.advance(Scheduler::Duration::zero()); }
    void advance(std::chrono::nanoseconds time) { scheduler.advance(time); }

    void insert(const Plugin& plugin, DAWTarget target, DAWInsertController::Options options = {},
                std::vector<std::string> categories = {"EQ"}) {
        controller->insert(plugin, std::move(categories), target, std::move(options));
    }

    const RecordingInsertFeedback::Record& lastRecord() const { return feedback.records.back(); }

    SimulatedClock clock;
    SimulatedWorkspace workspace;
    VirtualScheduler scheduler;
    RecordingInsertFeedback feedback;
    std::shared_ptr<ScriptedInsertBridge> bridge;
    std::unique_ptr<DAWInsertController> controller;
    bool trusted = true;
    bool screenRecording = true;
    int reaperConnections = 0;
    std::optional<std::string> reaperFailure;
    std::vector<SteinbergEndOffer> discarded;
    std::vector<std::pair<std::string, bool>> uses;

    const Plugin aaxEQ = testPlugin({PluginFormat::aax, PluginFormat::au, PluginFormat::vst3}, "Tape Echo");
    const Plugin auOnly = testPlugin({PluginFormat::au}, "Pure AU");
    const Plugin vst3EQ = [] {
        Plugin plugin = testPlugin({PluginFormat::vst3, PluginFormat::au}, "Clean EQ");
        plugin.installations[0].processorCID = "0123456789ABCDEF0123456789ABCDEF"; // Bitwig needs one
        return plugin;
    }();
};

} // namespace qel::test
