#pragma once
// The running bundle applications of this user (see ProcApplications.h) and this program. News of
// launches and quits come from a process descriptor per known application and a slow scan of /proc
// paced by the clock; activations from the window manager's active window, or, without one, from
// this program's own windows. Everything is delivered on the UI thread. The watch starts with the
// first observer, so the command-line modes start no threads.

#include "Platform/Clock.h"
#include "Platform/Workspace.h"

#include <chrono>
#include <memory>
#include <string>

namespace qel::platform::linux_impl {

class SystemWorkspace final : public Workspace {
public:
    // The identifier this program is listed with; the scan's pause between two looks at /proc.
    explicit SystemWorkspace(Clock& clock, std::string ownBundleID = {},
                             Clock::Duration scanInterval = std::chrono::seconds(2));
    ~SystemWorkspace() override;
    SystemWorkspace(const SystemWorkspace&) = delete;
    SystemWorkspace& operator=(const SystemWorkspace&) = delete;

    std::vector<RunningApp> running(std::optional<std::string_view> bundleID = std::nullopt) const override;
    std::optional<Pid> frontmost() const override;
    Subscription observe(Observer observer) override;
    bool activate(Pid pid) override;
    bool yieldActivation(Pid pid) override;
    bool terminate(Pid pid) override;
    void launch(std::string bundlePath, LaunchOptions options, LaunchCompletion completion) override;
    bool open(std::vector<std::string> files, std::optional<std::string> appBundle) override;
    OwnApp& self() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace qel::platform::linux_impl
