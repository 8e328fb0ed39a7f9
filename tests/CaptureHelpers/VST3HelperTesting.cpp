#include "CaptureHelpers/VST3HelperTesting.h"

#include "Platform/Linux/SystemClock.h"
#include "Platform/Linux/SystemProcesses.h"

#include <csignal>
#include <gtest/gtest.h>

namespace qel::test {

namespace fs = std::filesystem;

namespace {

void noteStage(const fs::path& folder, std::vector<CaptureStage>& seen) {
    if (auto stage = readCaptureStage(folder); stage && (seen.empty() || seen.back() != *stage))
        seen.push_back(*stage);
}

} // namespace

fs::path testBundle(const std::string& name) {
    return fs::path(QEL_TEST_VST3_DIR) / (name + ".vst3");
}

AUCaptureRequest vst3Request(const std::string& bundle, const std::string& componentName) {
    AUCaptureRequest request;
    request.pluginID = "test-" + bundle;
    request.name = componentName;
    request.bundlePath = testBundle(bundle).string();
    request.componentName = componentName;
    request.format = PluginFormat::vst3;
    request.allowWindowCapture = true;
    request.maximumWaitSeconds = 30;
    return request;
}

HelperRun runVST3Helper(const fs::path& folder, const std::map<std::string, std::string>& environment) {
    return runVST3Helper({folder.string()}, environment, folder);
}

HelperRun runVST3Helper(const std::vector<std::string>& arguments,
                        const std::map<std::string, std::string>& environment, const fs::path& folder) {
    platform::linux_impl::SystemClock clock;
    platform::linux_impl::SystemProcesses processes(clock);
    std::vector<std::string> argv{vst3CaptureHelper.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::string error;
    auto child = processes.spawn(argv, {.inherit = false, .set = environment, .unset = {}}, {}, &error);
    HelperRun run;
    if (!child) {
        ADD_FAILURE() << "cannot start the helper: " << error;
        return run;
    }
    // Generous: only a helper whose own watchdog failed to end it reaches this.
    const auto limit = clock.now() + std::chrono::seconds(120);
    for (;;) {
        noteStage(folder, run.stagesSeen);
        if (auto status = child->wait(clock.now() + std::chrono::milliseconds(5))) {
            run.status = *status;
            break;
        }
        if (clock.now() > limit) {
            child->kill(SIGKILL);
            ADD_FAILURE() << "the helper never ended";
            run.status = child->wait(clock.now() + std::chrono::seconds(10)).value_or(platform::ExitStatus{});
            break;
        }
    }
    noteStage(folder, run.stagesSeen);
    run.output = child->standardOutput();
    return run;
}

} // namespace qel::test
