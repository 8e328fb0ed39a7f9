#include "Orrelin/Insert/DAWApplicationWatch.h"

#include "PluginCore/Insert/DAWApplicationRefresh.h"

namespace qel {

DAWApplicationWatch::DAWApplicationWatch(platform::Workspace& workspace, Scheduler& scheduler, Hooks hooks)
    : workspace_(workspace), scheduler_(scheduler), hooks_(std::move(hooks)) {
    refreshApplications(std::nullopt);
    DAWApplicationWatch* self = this;
    const std::stop_token alive = lifetime_.token();
    Scheduler* scheduler_ptr = &scheduler_;
    subscription_ = workspace_.observe(
        [self, alive, scheduler_ptr](platform::AppEvent event, const platform::RunningApp& app) {
            std::optional<std::string> activated;
            if (event == platform::AppEvent::activated)
                activated = app.bundleID;
            scheduler_ptr->schedule(Scheduler::Duration::zero(), [self, alive, activated](bool fired) {
                if (!fired)
                    return;
                if (!alive.stop_requested())
                    self->refreshApplications(activated);
            });
        });
}

DAWApplicationWatch::~DAWApplicationWatch() {
    subscription_.reset();
    lifetime_.end();
}

void DAWApplicationWatch::refreshApplications(const std::optional<std::string>& activatedBundleID) {
    const auto running = workspace_.running();
    std::optional<std::string> frontBundleID;
    if (!activatedBundleID)
        if (const auto front = workspace_.frontmost())
            for (const auto& app : running)
                if (app.pid == *front) {
                    frontBundleID = app.bundleID;
                    break;
                }
    const DAWApplicationRefresh refresh =
        refreshDAWApplications(availability_, running, activatedBundleID, frontBundleID);
    for (DAWTarget target : refresh.stoppedConnections)
        if (hooks_.stopConnection)
            hooks_.stopConnection(target);
    if (refresh.prepareFLStudio && hooks_.prepareFLStudio)
        hooks_.prepareFLStudio();
    if (!refresh.changed)
        return;
    availability_ = refresh.availability;
    if (hooks_.publish)
        hooks_.publish(availability_);
}

} // namespace qel
