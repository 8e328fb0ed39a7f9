#include "CaptureHelpers/VST3HelperTesting.h"

namespace qel::test {

namespace fs = std::filesystem;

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
    return runHelperProgram(vst3CaptureHelper, arguments, environment, folder);
}

} // namespace qel::test
