#pragma once
// The application's side of the software updater: started once the library window is on screen,
// it mirrors whether a check can start and the automatic-check setting, offers the user's check,
// and holds back the relaunch that installs a downloaded update while a library job or a DAW
// insert runs.

#include "Platform/Clock.h"
#include "Platform/SoftwareUpdater.h"

#include <QCoroTask>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

namespace qel {

class DirectUpdater final : public QObject, private platform::SoftwareUpdater::Delegate {
    Q_OBJECT
    Q_PROPERTY(bool canCheck READ canCheck NOTIFY canCheckChanged)
    Q_PROPERTY(bool waitingForWork READ waitingForWork NOTIFY waitingForWorkChanged)
    Q_PROPERTY(
        bool automaticChecks READ automaticChecks WRITE setAutomaticChecks NOTIFY automaticChecksChanged)

public:
    // What the updater asks of the application's store: whether work runs that a relaunch would cut off.
    class Work {
    public:
        virtual ~Work() = default;
        virtual bool scanBusy() const = 0;
        // Gallery images are being exported or imported.
        virtual bool artworkTransferBusy() const = 0;
        // The store's DAW insert controller is inserting into a DAW.
        virtual bool insertBusy() const = 0;
    };

    static constexpr std::chrono::milliseconds workPollInterval{300};

    // Becomes the updater's delegate at once; the updater is started by `start`.
    DirectUpdater(platform::SoftwareUpdater& controller, platform::Clock& clock, QObject* parent = nullptr);
    ~DirectUpdater() override;

    bool canCheck() const { return canCheck_; }
    bool waitingForWork() const { return waitingForWork_; }
    bool automaticChecks() const { return automaticChecks_; }
    // Shows the new value, then writes it to the updater.
    void setAutomaticChecks(bool automatic);

    // Called once the library window is on screen; the store is held weakly. Later calls only
    // replace the store.
    void start(std::weak_ptr<const Work> store);
    // The user's check; the updater shows its own progress and dialogs.
    void checkForUpdates();
    // Why there are no updates to look for here; absent where there is an update feed.
    std::optional<std::string> unavailableReason() const;

signals:
    void canCheckChanged(bool canCheck);
    void waitingForWorkChanged(bool waiting);
    void automaticChecksChanged(bool automatic);

private:
    bool shouldPostponeRelaunch(std::function<void()> install) override;
    QCoro::Task<> holdRelaunch(std::function<void()> install);
    static bool workRunning(const Work& store);
    void setCanCheck(bool canCheck);
    void setWaitingForWork(bool waiting);

    bool canCheck_ = false;
    bool waitingForWork_ = false;
    bool automaticChecks_ = false;
    platform::SoftwareUpdater& controller_;
    std::weak_ptr<const Work> store_;
    bool started_ = false;
    platform::Clock& clock_;
    std::unique_ptr<platform::SoftwareUpdater::Observation> canCheckObservation_;
    std::stop_source stop_;
};

} // namespace qel
