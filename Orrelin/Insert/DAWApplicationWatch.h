#pragma once
// Keeps the insert views informed of the running DAWs and the one the user works in: computes the
// availability once, then again after every launch, quit and activation the workspace reports, and
// keeps the Cubase, Nuendo and FL Studio connections in step with their applications. A refresh
// never runs inside the workspace's callout: it is scheduled on the UI thread, one after another.

#include "Orrelin/Support/Lifetime.h"
#include "Orrelin/Support/Scheduler.h"
#include "Platform/Workspace.h"
#include "PluginCore/Insert/DAWInsertAvailability.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qel {

class DAWApplicationWatch {
public:
    struct Hooks {
        // The new availability, only when the running set or the preferred DAW changed.
        std::function<void(const DAWInsertAvailability&)> publish;
        // Cubase or Nuendo quit.
        std::function<void(DAWTarget)> stopConnection;
        // FL Studio started.
        std::function<void()> prepareFLStudio;
    };

    DAWApplicationWatch(platform::Workspace& workspace, Scheduler& scheduler, Hooks hooks);
    ~DAWApplicationWatch();
    DAWApplicationWatch(const DAWApplicationWatch&) = delete;
    DAWApplicationWatch& operator=(const DAWApplicationWatch&) = delete;

    const DAWInsertAvailability& availability() const { return availability_; }
    void refreshApplications(const std::optional<std::string>& activatedBundleID);

private:
    platform::Workspace& workspace_;
    Scheduler& scheduler_;
    Hooks hooks_;
    DAWInsertAvailability availability_;
    Lifetime lifetime_;
    platform::Workspace::Subscription subscription_;
};

} // namespace qel
