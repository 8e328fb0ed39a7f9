#pragma once
// An updater with a feed that the test controls: it can report an update ready to install, which
// asks the delegate first, and records every relaunch.

#include "Platform/Clock.h"
#include "Platform/SoftwareUpdater.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace qel::test {

class SimulatedSoftwareUpdater final : public platform::SoftwareUpdater {
public:
    explicit SimulatedSoftwareUpdater(const platform::Clock& clock) : clock_(clock) {}

    // A downloaded update is ready: the delegate is asked, and unless it postpones, the updater
    // installs and relaunches at once.
    void offerUpdate();
    // Changes the can-check state and tells the observers.
    void setCanCheck(bool canCheck);

    int starts() const;
    int userChecks() const;
    // When each relaunch happened, on the clock.
    std::vector<platform::Clock::MonotonicTime> relaunches() const;
    std::vector<bool> storedAutomaticChecks() const; // every value written, in order
    Delegate* delegate() const;
    // Whether anyone still holds the install action of the last update offered.
    bool installActionHeld() const { return !installAction_.expired(); }

    std::optional<std::string> unavailableReason() const override { return unavailable; }
    void setDelegate(Delegate* delegate) override;
    bool automaticallyChecksForUpdates() const override;
    void setAutomaticallyChecksForUpdates(bool automatic) override;
    std::unique_ptr<Observation> observeCanCheck(std::function<void(bool canCheck)> onChange) override;
    void start() override;
    void checkForUpdates() override;

    bool automaticChecks = true;
    // Set: an updater without a feed, which says why.
    std::optional<std::string> unavailable;

private:
    struct Observers;
    const platform::Clock& clock_;
    mutable std::mutex mutex_;
    Delegate* delegate_ = nullptr;
    bool canCheck_ = true;
    int starts_ = 0;
    int userChecks_ = 0;
    std::vector<platform::Clock::MonotonicTime> relaunches_;
    std::vector<bool> written_;
    std::shared_ptr<Observers> observers_;
    std::weak_ptr<int> installAction_;
};

} // namespace qel::test
