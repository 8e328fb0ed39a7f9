#include "support/SimulatedSoftwareUpdater.h"

#include <map>

namespace qel::test {

struct SimulatedSoftwareUpdater::Observers {
    std::mutex mutex;
    int next = 0;
    std::map<int, std::function<void(bool)>> callbacks;
};

namespace {

class EndingObservation final : public platform::SoftwareUpdater::Observation {
public:
    explicit EndingObservation(std::function<void()> end) : end_(std::move(end)) {}
    ~EndingObservation() override { end_(); }

private:
    std::function<void()> end_;
};

} // namespace

void SimulatedSoftwareUpdater::offerUpdate() {
    auto held = std::make_shared<int>(0);
    installAction_ = held;
    auto install = [this, held] {
        std::lock_guard lock(mutex_);
        relaunches_.push_back(clock_.now());
    };
    Delegate* asked = delegate();
    if (!asked || !asked->shouldPostponeRelaunch(install))
        install();
}

void SimulatedSoftwareUpdater::setCanCheck(bool canCheck) {
    {
        std::lock_guard lock(mutex_);
        canCheck_ = canCheck;
    }
    std::vector<std::function<void(bool)>> callbacks;
    if (observers_) {
        std::lock_guard lock(observers_->mutex);
        for (auto& [id, callback] : observers_->callbacks)
            callbacks.push_back(callback);
    }
    for (auto& callback : callbacks)
        callback(canCheck);
}

int SimulatedSoftwareUpdater::starts() const {
    std::lock_guard lock(mutex_);
    return starts_;
}

int SimulatedSoftwareUpdater::userChecks() const {
    std::lock_guard lock(mutex_);
    return userChecks_;
}

std::vector<platform::Clock::MonotonicTime> SimulatedSoftwareUpdater::relaunches() const {
    std::lock_guard lock(mutex_);
    return relaunches_;
}

std::vector<bool> SimulatedSoftwareUpdater::storedAutomaticChecks() const {
    std::lock_guard lock(mutex_);
    return written_;
}

platform::SoftwareUpdater::Delegate* SimulatedSoftwareUpdater::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_;
}

void SimulatedSoftwareUpdater::setDelegate(Delegate* delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = delegate;
}

bool SimulatedSoftwareUpdater::automaticallyChecksForUpdates() const {
    std::lock_guard lock(mutex_);
    return automaticChecks;
}

void SimulatedSoftwareUpdater::setAutomaticallyChecksForUpdates(bool automatic) {
    std::lock_guard lock(mutex_);
    automaticChecks = automatic;
    written_.push_back(automatic);
}

std::unique_ptr<platform::SoftwareUpdater::Observation>
SimulatedSoftwareUpdater::observeCanCheck(std::function<void(bool canCheck)> onChange) {
    if (!observers_)
        observers_ = std::make_shared<Observers>();
    int id;
    {
        std::lock_guard lock(observers_->mutex);
        id = observers_->next++;
        observers_->callbacks[id] = onChange;
    }
    bool current;
    {
        std::lock_guard lock(mutex_);
        current = canCheck_;
    }
    onChange(current);
    return std::make_unique<EndingObservation>([observers = observers_, id] {
        std::lock_guard lock(observers->mutex);
        observers->callbacks.erase(id);
    });
}

void SimulatedSoftwareUpdater::start() {
    std::lock_guard lock(mutex_);
    ++starts_;
}

void SimulatedSoftwareUpdater::checkForUpdates() {
    std::lock_guard lock(mutex_);
    ++userChecks_;
}

} // namespace qel::test
