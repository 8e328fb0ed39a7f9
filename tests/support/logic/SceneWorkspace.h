#pragma once
// The workspace as the simulated scene sees it: the frontmost application is the scene's, so that a
// click, "AXFrontmost" or the user's timeline moves both at once. Everything else is the simulated
// workspace's.

#include "support/SimulatedWorkspace.h"
#include "support/sim/SimulatedUiScene.h"

namespace qel::test::logic {

class SceneWorkspace final : public platform::Workspace {
public:
    SceneWorkspace(SimulatedWorkspace& workspace, sim::SimulatedUiScene& scene)
        : workspace_(workspace), scene_(scene) {}

    std::vector<platform::RunningApp> running(std::optional<std::string_view> bundleID) const override {
        return workspace_.running(bundleID);
    }
    std::optional<platform::Pid> frontmost() const override { return scene_.frontmost(); }
    Subscription observe(Observer observer) override { return workspace_.observe(std::move(observer)); }
    bool activate(platform::Pid pid) override {
        scene_.bringToFront(pid);
        return workspace_.activate(pid);
    }
    bool yieldActivation(platform::Pid pid) override { return workspace_.yieldActivation(pid); }
    bool terminate(platform::Pid pid) override { return workspace_.terminate(pid); }
    void launch(std::string bundlePath, platform::LaunchOptions options,
                LaunchCompletion completion) override {
        workspace_.launch(std::move(bundlePath), std::move(options), std::move(completion));
    }
    bool open(std::vector<std::string> files, std::optional<std::string> appBundle) override {
        return workspace_.open(std::move(files), std::move(appBundle));
    }
    platform::OwnApp& self() override { return workspace_.self(); }

private:
    SimulatedWorkspace& workspace_;
    sim::SimulatedUiScene& scene_;
};

} // namespace qel::test::logic
