#pragma once
// Test builds lie side by side in a folder named "qa" with a library folder of their own, and two
// test instances of one folder must never run at once. A test instance that starts asks the older
// ones of its folder to quit and waits up to five seconds for them; a normal build passes through
// without looking at other processes.

#include "Platform/Platform.h"

#include <QCoroTask>
#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <stop_token>

namespace qel {

class QAInstanceLifecycle {
public:
    static constexpr const char* testingLibraryKey = "QELTestingLibraryDirectory";
    static constexpr std::chrono::milliseconds pollInterval{100};
    static constexpr int maximumPauses = 50;
    static constexpr const char* refusal = "Die vorherige Orrelin-Testinstanz muss zuerst beendet werden. "
                                           "Keine weitere Testoberfläche gestartet.\n";

    // The refusal goes to `err`. A stop request cuts a pause short and ends the launch quietly.
    QAInstanceLifecycle(const platform::Platform& platform, std::ostream& err, std::stop_token stop = {});

    // True: the launch goes on. False: the process ends without a window. Runs on the UI thread;
    // the object must outlive the flow.
    QCoro::Task<bool> prepare();

    // The test folder (the "qa" folder that holds the bundle) when this process is a test build.
    static std::optional<std::filesystem::path> testFolder(const platform::MainBundle& bundle);
    // Whether the application is an older instance from the test folder (links resolved).
    static bool isOlderTestInstance(const platform::RunningApplication& application, int currentProcess,
                                    const std::filesystem::path& resolvedTestFolder);

private:
    platform::Clock& clock_;
    const platform::MainBundle& mainBundle_;
    platform::RunningApplications& runningApplications_;
    std::ostream& err_;
    std::stop_token stop_;
};

} // namespace qel
