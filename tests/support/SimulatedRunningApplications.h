#pragma once
// Running applications in virtual time: each answers the quit request by ending some time after
// it (or never), and may end on its own at a given instant of the clock.

#include "Platform/Clock.h"
#include "Platform/RunningApplications.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qel::test {

class SimulatedApplication final : public platform::RunningApplication {
public:
    struct Facts {
        int processIdentifier = 0;
        std::optional<std::string> bundleIdentifier;
        std::optional<std::filesystem::path> bundleLocation;
        std::optional<std::filesystem::path> executableLocation;
    };

    SimulatedApplication(const platform::Clock& clock, Facts facts)
        : clock_(clock), facts_(std::move(facts)) {}

    // Ends this long after the first quit request; never, when absent. At once by default.
    void quitsAfter(std::optional<platform::Clock::Duration> delay);
    void endsAt(platform::Clock::MonotonicTime instant);
    int quitRequests() const;

    int processIdentifier() const override { return facts_.processIdentifier; }
    std::optional<std::string> bundleIdentifier() const override { return facts_.bundleIdentifier; }
    std::optional<std::filesystem::path> bundleLocation() const override { return facts_.bundleLocation; }
    std::optional<std::filesystem::path> executableLocation() const override {
        return facts_.executableLocation;
    }
    bool isTerminated() const override;
    bool terminate() override;

private:
    const platform::Clock& clock_;
    const Facts facts_;
    mutable std::mutex mutex_;
    std::optional<platform::Clock::Duration> quitsAfter_ = platform::Clock::Duration::zero();
    std::optional<platform::Clock::MonotonicTime> endsAt_;
    int quitRequests_ = 0;
};

class SimulatedRunningApplications final : public platform::RunningApplications {
public:
    explicit SimulatedRunningApplications(const platform::Clock& clock) : clock_(clock) {}

    std::shared_ptr<SimulatedApplication> add(SimulatedApplication::Facts facts);
    // An instance of the program: the bundle with "Contents/MacOS/QELOrrelin" as its executable.
    std::shared_ptr<SimulatedApplication> addProgram(int processIdentifier,
                                                     const std::string& bundleIdentifier,
                                                     const std::filesystem::path& bundle);
    // How often the list was taken.
    int listings() const;

    int currentProcessIdentifier() const override { return currentPid; }
    std::vector<std::shared_ptr<platform::RunningApplication>> list() const override;

    int currentPid = 1000;

private:
    const platform::Clock& clock_;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<SimulatedApplication>> applications_;
    mutable int listings_ = 0;
};

} // namespace qel::test
