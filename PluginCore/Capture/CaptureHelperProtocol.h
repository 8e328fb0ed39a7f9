#pragma once
// What the application and a capture helper agree on besides the work folder: where a helper
// lies, its command line and environment, its time limits and its permission switches.

#include "PluginCore/Capture/AUCaptureRequest.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct CaptureHelperProtocol {
    static constexpr const char* audioUnitHelper = "QELAUCapture";
    static constexpr const char* vst3Helper = "QELVST3Capture";

    static constexpr const char* permissionStatusSwitch = "--window-capture-permission-status";
    static constexpr const char* permissionRequestSwitch = "--request-window-capture-permission";
    static constexpr const char* allowedAnswer = "allowed";
    static constexpr const char* notAllowedAnswer = "not-allowed";

    // Exit codes of a capture run.
    static constexpr int savedCode = 0;
    static constexpr int failedCode = 1;
    static constexpr int watchdogCode = 124;

    // QELVST3Capture for a VST3 request, QELAUCapture for every other.
    static const char* helperName(const AUCaptureRequest& request);
    // "Contents/Helpers/<name>.app/Contents/MacOS/<name>" inside the application bundle.
    static std::filesystem::path executable(const std::filesystem::path& bundle, std::string_view name);

    // The application's deadline: the request's limit (30 s when absent) kept within 5 to 600 s.
    static double deadlineSeconds(const AUCaptureRequest& request);
    // The helper's watchdog, 2 s after that deadline; 30 s when the request could not be read.
    static double watchdogSeconds(const std::optional<AUCaptureRequest>& request);

    // The permission answer a helper printed: exactly "allowed" once blanks and line breaks at
    // both ends are gone; invalid UTF-8 never matches.
    static bool permissionGranted(std::string_view output);
    // The switch a helper obeys, before any capture: the request wins over the status query.
    static std::optional<std::string> permissionSwitch(const std::vector<std::string>& arguments);

    // The architecture the helper must run as for the plug-in's recorded architectures: none to
    // start it as it is. Throws AUCaptureError::failed when the plug-in cannot run here.
    static std::optional<std::string> workerArchitecture(const std::vector<std::string>& plugin,
                                                         const std::vector<std::string>& worker,
                                                         const std::string& native);
    // The architecture name of this build ("x86_64", "arm64").
    static std::string nativeArchitecture();

    struct User {
        std::string home, name, temporary;
        // The display session a helper with a window needs on Linux; absent ones are left out.
        std::map<std::string, std::string> display;
    };
    // The helper's whole environment: the seven fixed variables plus the display session.
    static std::map<std::string, std::string> workerEnvironment(const User& user);
    // The display variables of this process worth handing on.
    static std::map<std::string, std::string> displaySession();
};

} // namespace qel
