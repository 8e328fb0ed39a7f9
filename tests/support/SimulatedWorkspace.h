#pragma once
// A workspace made of a process table the test scripts: launches, quits and activations, each
// reported to the observers at once (the test runs on the UI thread). The requests of the code under
// test are recorded; by default they take effect as the real workspace would make them.

#include "Platform/Workspace.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qel::test {

class SimulatedOwnApp final : public platform::OwnApp {
public:
    platform::Pid pid() const override { return pid_; }
    bool isActive() const override { return active; }
    bool isHidden() const override { return hidden; }
    void hide() override { hidden = true, active = false; }
    void unhide() override { hidden = false; }
    bool keyWindowIsPanel() const override { return keyWindowPanel; }
    platform::ActivationPolicy activationPolicy() const override { return policy; }
    bool setActivationPolicy(platform::ActivationPolicy value) override { return policy = value, true; }

    bool active = true;
    bool hidden = false;
    bool keyWindowPanel = false;
    platform::ActivationPolicy policy = platform::ActivationPolicy::regular;

private:
    friend class SimulatedWorkspace;
    platform::Pid pid_ = 100;
};

class SimulatedWorkspace final : public platform::Workspace {
public:
    // This application is listed first, active and in front.
    explicit SimulatedWorkspace(std::string ownBundleID = "ch.qelmedia.orrelin.qa");

    std::vector<platform::RunningApp>
    running(std::optional<std::string_view> bundleID = std::nullopt) const override;
    std::optional<platform::Pid> frontmost() const override;
    Subscription observe(Observer observer) override;
    bool activate(platform::Pid pid) override;
    bool yieldActivation(platform::Pid pid) override;
    bool terminate(platform::Pid pid) override;
    void launch(std::string bundlePath, platform::LaunchOptions options,
                LaunchCompletion completion) override;
    bool open(std::vector<std::string> files, std::optional<std::string> appBundle) override;
    SimulatedOwnApp& self() override { return self_; }

    // Script: an application starts (reported as launched) and, unless told otherwise, comes to the
    // front (reported as activated). Returns its pid.
    platform::Pid start(std::optional<std::string> bundleID, std::string name, bool toFront = false,
                        std::optional<std::string> bundlePath = std::nullopt);
    // Script: a process the test runs itself starts as this application (its pid, its executable).
    platform::Pid start(platform::RunningApp app, bool toFront = false);
    // Script: the application ends and leaves the list; with `keepListed` it stays listed as terminated.
    void quit(platform::Pid pid, bool keepListed = false);
    // Script: the application comes to the front.
    void bringToFront(platform::Pid pid);
    // Script: nothing is in front (the window server cannot tell).
    void clearFront() { front_.reset(); }

    // Answers of the requests; a request that fails changes nothing.
    bool activationSucceeds = true;
    bool terminationQuits = true;
    // Decides a launch: the German error, or none to start the bundle. The default starts any
    // bundle, named by its folder, with the bundle id registered for it by `install`.
    std::function<std::optional<std::string>(const std::string& bundlePath, const platform::LaunchOptions&)>
        launchHandler;
    void install(std::string bundlePath, std::string bundleID) {
        installed_[std::move(bundlePath)] = std::move(bundleID);
    }

    // The requests made.
    std::vector<platform::Pid> activations, yields, terminations;
    std::vector<std::string> launches;
    std::vector<std::pair<std::vector<std::string>, std::optional<std::string>>> opened;
    std::size_t observerCount() const { return observers_->size(); }

private:
    void report(platform::AppEvent event, const platform::RunningApp& app);
    platform::RunningApp* find(platform::Pid pid);

    using Map = std::map<int, Observer>;
    std::shared_ptr<Map> observers_ = std::make_shared<Map>();
    int nextObserver_ = 0;
    std::vector<platform::RunningApp> apps_;
    std::optional<platform::Pid> front_;
    std::map<std::string, std::string> installed_;
    platform::Pid nextPid_ = 200;
    SimulatedOwnApp self_;
};

} // namespace qel::test
