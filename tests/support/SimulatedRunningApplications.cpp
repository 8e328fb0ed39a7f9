#include "support/SimulatedRunningApplications.h"

namespace qel::test {

void SimulatedApplication::quitsAfter(std::optional<platform::Clock::Duration> delay) {
    std::lock_guard lock(mutex_);
    quitsAfter_ = delay;
}

void SimulatedApplication::endsAt(platform::Clock::MonotonicTime instant) {
    std::lock_guard lock(mutex_);
    endsAt_ = instant;
}

int SimulatedApplication::quitRequests() const {
    std::lock_guard lock(mutex_);
    return quitRequests_;
}

bool SimulatedApplication::isTerminated() const {
    std::lock_guard lock(mutex_);
    return endsAt_ && clock_.now() >= *endsAt_;
}

bool SimulatedApplication::terminate() {
    std::lock_guard lock(mutex_);
    ++quitRequests_;
    if (quitRequests_ == 1 && quitsAfter_) {
        auto end = clock_.now() + *quitsAfter_;
        if (!endsAt_ || end < *endsAt_)
            endsAt_ = end;
    }
    return true;
}

std::shared_ptr<SimulatedApplication> SimulatedRunningApplications::add(SimulatedApplication::Facts facts) {
    auto application = std::make_shared<SimulatedApplication>(clock_, std::move(facts));
    std::lock_guard lock(mutex_);
    applications_.push_back(application);
    return application;
}

std::shared_ptr<SimulatedApplication>
SimulatedRunningApplications::addProgram(int processIdentifier, const std::string& bundleIdentifier,
                                         const std::filesystem::path& bundle) {
    return add({processIdentifier, bundleIdentifier, bundle, bundle / "Contents/MacOS/QELOrrelin"});
}

int SimulatedRunningApplications::listings() const {
    std::lock_guard lock(mutex_);
    return listings_;
}

std::vector<std::shared_ptr<platform::RunningApplication>> SimulatedRunningApplications::list() const {
    std::lock_guard lock(mutex_);
    ++listings_;
    return {applications_.begin(), applications_.end()};
}

} // namespace qel::test
