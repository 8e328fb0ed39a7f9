#pragma once
// The software-update mechanism: its automatic-check setting, whether a check can start now, the
// user's check, and the question before it relaunches the application to install an update.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qel::platform {

class SoftwareUpdater {
public:
    class Delegate {
    public:
        virtual ~Delegate() = default;
        // Asked on the UI thread before relaunching to install a downloaded update. True postpones
        // the relaunch: the delegate then calls `install` once, when the time has come.
        virtual bool shouldPostponeRelaunch(std::function<void()> install) = 0;
    };
    // Ends the observation when destroyed.
    class Observation {
    public:
        virtual ~Observation() = default;
    };

    virtual ~SoftwareUpdater() = default;

    // Why there are no updates to look for here; absent where there is an update feed.
    virtual std::optional<std::string> unavailableReason() const = 0;
    // The updater asks the delegate (or nobody, when null) before relaunching.
    virtual void setDelegate(Delegate* delegate) = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool automatic) = 0;
    // Reports whether a check can start now: the current value at once, then every change,
    // possibly on another thread.
    virtual std::unique_ptr<Observation> observeCanCheck(std::function<void(bool canCheck)> onChange) = 0;
    // From then on the updater checks on its own schedule while automatic checks are on.
    virtual void start() = 0;
    // A check the user asked for; the updater shows its own progress and dialogs.
    virtual void checkForUpdates() = 0;
};

} // namespace qel::platform
